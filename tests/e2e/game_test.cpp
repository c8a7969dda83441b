// Journals of the real game: each case plays a copy of build/game/tessara in a
// folder of its own (game_<name>/ in this build folder, where its screenshots,
// log and config.yml stay) and checks what its screenshots and log show: the
// start-up pictures, the menus, a game won by automatic play and its
// celebration, the keys of play, full screen, the German screens and the
// language of a first start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/Scores.h"
#include "platform/Image.h"
#include "shell/Streams.h"
#include "support/GameCopy.h"

namespace {

const std::string kOutput = TESSARA_E2E_OUTPUT;
const std::string kGameDir = TESSARA_GAME_DIR;

// Windows virtual-key codes, as journals write them.
constexpr int kTab = 9, kEnter = 13, kEscape = 27, kF1 = 112, kF2 = 113, kF6 = 117, kF8 = 119, kF10 = 121;

// A journal written line by line: times in milliseconds of the replay clock.
// Turns are 40 ms apart (the game's frames step at most 40 ms), so that the
// long stretches of automatic play take few frames.
struct Journal {
    std::ostringstream text;
    Journal() { text << "step 40\n0 start\n"; }
    Journal& key(int at, int code) {
        text << at << " key_down " << code << "\n" << at + 40 << " key_up " << code << "\n";
        return *this;
    }
    Journal& click(int at, int x, int y) {
        text << at << " mouse_down 1 " << x << " " << y << "\n" << at + 40 << " mouse_up 1 " << x << " " << y << "\n";
        return *this;
    }
    Journal& shot(int at, const std::string& file) {
        text << at << " screenshot " << file << "\n";
        return *this;
    }
    Journal& type(int at, const std::string& text) {
        for (unsigned char c : text) text_(at += 40, c);
        return *this;
    }
    void text_(int at, unsigned char c) { text << at << " char " << static_cast<int>(c) << "\n"; }
    Journal& idle(int at) {
        text << at << " idle\n";
        return *this;
    }
};

// The game's settings as the player's config.yml holds them: the shipped
// defaults (without their start-up pictures) with a few values replaced.
std::string playerConfig(const std::string& layout, const std::string& language, bool fullscreen) {
    const std::string shipped = e2e::readText(kGameDir + "/configs.yml");
    std::string out;
    std::istringstream in(shipped);
    for (std::string line; std::getline(in, line);)
        if (line.find("<splash") == std::string::npos) out += line + "\n";
    out = std::regex_replace(out, std::regex("(<game [^>]*layout=)\"default\""), "$1\"" + layout + "\"");
    out = std::regex_replace(out, std::regex("language=\"english\""), "language=\"" + language + "\"");
    if (fullscreen) out = std::regex_replace(out, std::regex("fullscreen=\"0\""), "fullscreen=\"1\"");
    return out;
}

// The game in a folder of its own (game_<name>/) with a config.yml of the
// player's: the layout and language given, in a window.
struct GameCopy : e2e::GameCopy {
    explicit GameCopy(const std::string& name, const std::string& layout = "default",
                      const std::string& language = "english")
        : e2e::GameCopy(kOutput + "/game_" + name, kOutput + "/game_runtime_" + name) {
        writeConfig(playerConfig(layout, language, false));
    }

    void writeConfig(const std::string& text) const { std::ofstream(folder + "config.yml") << text; }

    // Ten results without hints for a layout: a game won with automatic play
    // does not rank there, so the celebration ends on the end menu.
    void fillScores(const std::string& layoutKey) const {
        ScoreGroups groups;
        groups[layoutKey].assign(10, ScoreEntry{"Best", 1, 0, 0});
        const std::vector<uint8_t> bytes = ScoreTable::encode(groups);
        std::ofstream(folder + "scores.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    int replay(const Journal& journal) const { return e2e::GameCopy::replay(journal.text.str()); }
};

// A rectangle in fractions of the picture, so that it holds in any window size.
struct Area {
    float left, top, right, bottom;
};

// The band of a centred menu's items, and of a centred screen's title.
const Area kMenuBand{0.3f, 0.40f, 0.7f, 0.72f};
// The information panel along the bottom edge of the board view.
const Area kPanel{0.35f, 0.96f, 1, 1};
// The heap in the middle of the board view.
const Area kHeap{0.25f, 0.1f, 0.75f, 0.88f};

template <class Test>
int countPixels(const Image& image, const Area& area, Test test) {
    int count = 0;
    if (image.pixels.empty()) return 0;
    const int x0 = static_cast<int>(area.left * image.width), x1 = static_cast<int>(area.right * image.width);
    const int y0 = static_cast<int>(area.top * image.height), y1 = static_cast<int>(area.bottom * image.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Pixels close to a colour (the screens' text colours).
int colourPixels(const Image& image, const Area& area, int r, int g, int b, int tolerance = 24) {
    return countPixels(image, area, [&](const uint8_t* p) {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
    });
}

// Pixels that differ between two pictures of one size.
int differentPixels(const Image& a, const Image& b, const Area& area) {
    if (a.width != b.width || a.height != b.height) return -1;
    const int x0 = static_cast<int>(area.left * a.width), x1 = static_cast<int>(area.right * a.width);
    const int y0 = static_cast<int>(area.top * a.height), y1 = static_cast<int>(area.bottom * a.height);
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t *p = a.pixel(x, y), *q = b.pixel(x, y);
            count += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24 ? 1 : 0;
        }
    return count;
}

// The menus' item colour (ffe8b0) and the titles' colour (ffd060).
int menuText(const Image& image) { return colourPixels(image, kMenuBand, 0xff, 0xe8, 0xb0, 16); }
int titleText(const Image& image, const Area& area) { return colourPixels(image, area, 0xff, 0xd0, 0x60, 20); }
// The congratulation's bright yellow and orange letters in the middle band.
int congratulationText(const Image& image) {
    return countPixels(image, Area{0.15f, 0.38f, 0.85f, 0.58f},
                       [](const uint8_t* p) { return p[0] > 230 && p[1] > 150 && p[2] < 120; });
}

// Escape during the start-up pictures, then Enter twice: the main menu's
// "New game" and the new-game screen's "Start" begin a game of the configured
// layout at 1.3 s.
Journal startAGame() {
    Journal j;
    j.shot(60, "startup.png").key(100, kEscape).shot(600, "menu.png");
    j.key(700, kEnter).shot(1200, "newgame.png").key(1300, kEnter);
    return j;
}

// The smallest shipped layout (36 tiles) is won by automatic play, switched on
// at 2.3 s once the tiles have landed: a pair every 0.75 s, the last at about
// 15.8 s, when the celebration begins.
constexpr int kAutoPlayAt = 2300;
constexpr int kWonAt = 15850;

TEST(Game, StartUpPicturesEndOnEscapeAtTheMainMenu) {
    GameCopy game("startup");
    Journal j;
    j.shot(60, "startup.png").key(100, kEscape).shot(600, "menu.png").key(700, kF1).shot(800, "menu_after.png");
    ASSERT_EQ(game.replay(j), 0) << game.log();
    const Image startup = game.shot("startup.png"), menu = game.shot("menu.png");
    ASSERT_EQ(menu.width, 1024);
    ASSERT_EQ(menu.height, 768);
    EXPECT_LT(menuText(startup), 50) << "the first picture shows no menu";
    EXPECT_GT(menuText(menu), 3000) << "the main menu's items are shown";
    EXPECT_NE(game.log().find("First frame drawn"), std::string::npos);
}

TEST(Game, TheSmallestLayoutWonByAutomaticPlayCelebratesAndReachesTheEndMenu) {
    GameCopy game("won", "cubelet");
    game.fillScores("Cubelet");
    Journal j = startAGame();
    j.shot(2200, "play.png").key(kAutoPlayAt, kF6);
    j.shot(kWonAt + 2200, "celebration.png").shot(kWonAt + 5500, "still_celebrating.png");
    j.shot(kWonAt + 7500, "end.png");
    ASSERT_EQ(game.replay(j), 0) << game.log();
    const Image play = game.shot("play.png"), celebration = game.shot("celebration.png");
    const Image still = game.shot("still_celebrating.png"), end = game.shot("end.png");
    EXPECT_LT(congratulationText(play), 200);
    EXPECT_GT(congratulationText(celebration), 4000) << "the congratulation is shown";
    EXPECT_LT(menuText(still), 300) << "the end menu waits for the celebration";
    EXPECT_GT(titleText(end, Area{0.25f, 0.25f, 0.75f, 0.35f}), 2000) << "the end menu's title";
    EXPECT_GT(menuText(end), 3000) << "the end menu's items";
    EXPECT_NE(game.log().find("Parse layout ui\\english\\emenu.yml"), std::string::npos);
}

TEST(Game, AClickInTheCelebrationsFirstSecondDoesNothingAndLaterSkipsToTheEnd) {
    GameCopy game("celebration_click", "cubelet");
    game.fillScores("Cubelet");
    Journal j = startAGame();
    j.key(kAutoPlayAt, kF6);
    // Away from every tile, so that a click on the board would take nothing either.
    j.click(kWonAt + 600, 20, 20).shot(kWonAt + 2000, "after_early_click.png");
    j.click(kWonAt + 2200, 20, 20).shot(kWonAt + 2700, "after_late_click.png");
    ASSERT_EQ(game.replay(j), 0) << game.log();
    const Image early = game.shot("after_early_click.png"), late = game.shot("after_late_click.png");
    EXPECT_GT(congratulationText(early), 4000) << "the celebration goes on after the early click";
    EXPECT_LT(menuText(early), 300);
    EXPECT_GT(menuText(late), 3000) << "the late click shows the end menu at once";
}

// Winnable games, as shipped: the default layout's number is one with a found
// line, the panel's verdict is known once the tiles have landed, the deal is
// logged with it, and automatic play from the start follows the line to an
// empty heap (144 tiles, a pair every 0.75 s: won by about 57 s).
TEST(Game, WinnableGamesOnTheDefaultLayoutAreClearedByAutomaticPlay) {
    GameCopy game("winnable");
    game.fillScores("Default");
    Journal j = startAGame();
    j.shot(2200, "landed.png").key(kAutoPlayAt, kF6).shot(kAutoPlayAt + 4000, "following.png");
    constexpr int kDefaultWonAt = kAutoPlayAt + 72 * 750 + 500;
    j.click(kDefaultWonAt + 1200, 20, 20).shot(kDefaultWonAt + 1700, "end.png");
    ASSERT_EQ(game.replay(j), 0) << game.log();
    const std::string log = game.log();
    EXPECT_NE(log.find("Deal: layout default, game "), std::string::npos) << log;
    EXPECT_NE(log.find(", winnable\n"), std::string::npos) << log;
    EXPECT_GT(menuText(game.shot("end.png")), 3000) << "the end menu after the won game";
}

// A game left and continued: the first sitting plays a few pairs of the
// cubelet by automatic play and quits with F10; the second starts the program
// again, whose main menu now offers the kept game first and with the focus,
// continues it with Enter and finishes it by automatic play. The best result
// holds the game's number and the time of both sittings.
TEST(Game, AGameQuitWithF10IsContinuedAtTheNextStartAndItsResultCountsBothSittings) {
    GameCopy game("continue", "cubelet");
    Journal first = startAGame();
    first.key(kAutoPlayAt, kF6).key(kAutoPlayAt + 2600, kF6).shot(kAutoPlayAt + 3000, "first.png");
    first.key(kAutoPlayAt + 3500, kF10);
    ASSERT_EQ(game.replay(first), 0) << game.log();
    std::smatch dealt;
    const std::string firstLog = game.log();
    ASSERT_TRUE(std::regex_search(firstLog, dealt, std::regex("Deal: layout cubelet, game ([0-9]+), winnable")))
        << firstLog;
    const std::string number = dealt[1];
    ASSERT_TRUE(std::ifstream(game.folder + "unfinished.dat").good()) << "F10 keeps the game";

    Journal second;
    second.shot(60, "startup.png").key(100, kEscape).shot(600, "menu.png").key(700, kEnter);
    second.shot(900, "continued.png").key(1000, kF6);
    // At most 17 pairs left, one every 0.75 s: won by 14 s; a click ends the celebration.
    second.click(15000, 20, 20).shot(15600, "after.png").key(16000, kF10);
    ASSERT_EQ(game.replay(second), 0) << game.log();
    const std::string log = game.log();
    std::smatch continued;
    ASSERT_TRUE(std::regex_search(
        log, continued,
        std::regex("Continue: layout cubelet, game " + number + ", ([0-9]+) tiles left, [0-9]+ hints, ([0-9]+) s")))
        << log;
    const int tilesLeft = std::stoi(continued[1]), firstSeconds = std::stoi(continued[2]);
    EXPECT_GT(tilesLeft, 0);
    EXPECT_LT(tilesLeft, 36) << "the first sitting took pairs";
    EXPECT_GE(firstSeconds, 2) << "the first sitting played for seconds";
    EXPECT_GT(differentPixels(game.shot("menu.png"), game.shot("continued.png"), kHeap), 1000)
        << "Enter on the main menu's first item shows the board";
    EXPECT_FALSE(std::ifstream(game.folder + "unfinished.dat").good()) << "a won game leaves nothing to continue";

    // The result: the game's number, and both sittings' time.
    ScoreGroups groups;
    std::string why;
    const std::string bytes = e2e::readText(game.folder + "scores.dat");
    InMemStream in(bytes.data(), bytes.size());
    ASSERT_TRUE(ScoreTable::decode(in, groups, why)) << why;
    const ScoreEntry* found = nullptr;
    for (const auto& [key, entries] : groups)
        for (const ScoreEntry& entry : entries)
            if (std::to_string(static_cast<uint32_t>(entry.gameNumber)) == number) found = &entry;
    ASSERT_NE(found, nullptr) << "the won game's result";
    const int secondSeconds = (tilesLeft / 2 - 1) * 3 / 4;
    EXPECT_GE(found->seconds, firstSeconds + secondSeconds);
    EXPECT_LE(found->seconds, firstSeconds + 16);
}

// One journal played twice, with and without F1 and F2 pressed in the main
// menu, the new-game screen and the in-game menu: those screens are the same
// to the byte, and the game after them has taken no pair back; in play, F1
// shows a pair and F2 takes back the pair that automatic play took. Escape
// opens the in-game menu and closes it again. The default layout: its hinted
// pairs face the viewer.
TEST(Game, F1AndF2ActWhilePlayingOnlyAndEscapeOpensAndClosesTheInGameMenu) {
    auto journal = [](bool pressed) {
        Journal j;
        j.key(100, kEscape);
        if (pressed) j.key(300, kF1).key(400, kF2);
        j.shot(600, "menu.png").key(700, kEnter);
        if (pressed) j.key(900, kF1).key(1000, kF2);
        j.shot(1200, "newgame.png").key(1300, kEnter);
        // Once the tiles have landed, automatic play takes one pair and stops.
        j.key(2800, kF6).key(3700, kF6).shot(3900, "taken.png");
        j.key(4000, kEscape);
        if (pressed) j.key(4200, kF1).key(4300, kF2);
        j.shot(4500, "paused.png").key(4600, kEscape).shot(4800, "resumed.png");
        if (pressed) j.key(4900, kF1);
        j.shot(5300, "hint.png");
        if (pressed) j.key(5400, kF1).key(5500, kF2);
        j.shot(6100, "undone.png");
        return j;
    };
    GameCopy keys("keys"), plain("keys_control");
    ASSERT_EQ(keys.replay(journal(true)), 0) << keys.log();
    ASSERT_EQ(plain.replay(journal(false)), 0) << plain.log();

    EXPECT_EQ(keys.shot("menu.png").pixels, plain.shot("menu.png").pixels) << "F1 or F2 acted in the main menu";
    // The new-game screen's choices (its turning preview is left out).
    EXPECT_EQ(differentPixels(keys.shot("newgame.png"), plain.shot("newgame.png"), Area{0, 0, 0.42f, 1}), 0);
    EXPECT_LT(differentPixels(keys.shot("paused.png"), plain.shot("paused.png"), kMenuBand), 300);
    EXPECT_EQ(differentPixels(keys.shot("resumed.png"), plain.shot("resumed.png"), kPanel), 0)
        << "F2 in the in-game menu took a pair back";

    const Image taken = keys.shot("taken.png"), paused = keys.shot("paused.png"), resumed = keys.shot("resumed.png");
    const Area pausedTitle{0.3f, 0.15f, 0.7f, 0.3f};
    EXPECT_GT(titleText(paused, pausedTitle), 1500) << "Escape shows the in-game menu";
    EXPECT_GT(menuText(paused), 3000);
    EXPECT_LT(titleText(resumed, pausedTitle), 100) << "Escape again closes it";
    EXPECT_LT(menuText(resumed), 300);
    EXPECT_GT(differentPixels(taken, plain.shot("menu.png"), kPanel), 1000) << "the board view shows its panel";

    const Image hint = keys.shot("hint.png"), noHint = plain.shot("hint.png");
    EXPECT_GT(differentPixels(hint, noHint, kHeap), 300) << "F1 marks a pair";
    // The pair's faces glow in the hint's blue, plain to see on the heap.
    auto glowing = [](const Image& image) {
        return countPixels(image, kHeap, [](const uint8_t* p) { return p[2] > 200 && p[1] > 120 && p[0] < 150; });
    };
    EXPECT_GT(glowing(hint) - glowing(noHint), 2000) << glowing(hint) << " against " << glowing(noHint);
    EXPECT_EQ(differentPixels(hint, noHint, kPanel), 0) << "a hint takes no tiles";
    const Image undone = keys.shot("undone.png"), notUndone = plain.shot("undone.png");
    EXPECT_GT(differentPixels(undone, notUndone, kPanel), 50) << "F2 brings the pair back (the tiles count)";
}

// F8 turns the window into full screen and config.yml records it; started
// again in full screen, F8 turns it back into the window of 1024 x 768.
TEST(Game, F8SwitchesToFullScreenAndBackAndTheConfigurationRecordsIt) {
    GameCopy game("fullscreen");
    Journal toFull;
    toFull.key(100, kEscape).shot(500, "window.png").key(600, kF8).shot(1200, "full.png");
    ASSERT_EQ(game.replay(toFull), 0) << game.log();
    EXPECT_NE(game.config().find("fullscreen=\"1\""), std::string::npos) << game.config();
    const Image window = game.shot("window.png"), full = game.shot("full.png");
    EXPECT_EQ(window.width, 1024);
    EXPECT_EQ(window.height, 768);
    // The virtual screen is 1280 x 1024.
    EXPECT_EQ(full.width, 1280);
    EXPECT_EQ(full.height, 1024);
    EXPECT_GT(menuText(full), 3000) << "the main menu is shown in full screen";

    Journal back;
    back.key(100, kEscape).shot(500, "full_again.png").key(600, kF8).shot(1200, "window_again.png");
    ASSERT_EQ(game.replay(back), 0) << game.log();
    EXPECT_NE(game.config().find("fullscreen=\"0\""), std::string::npos) << game.config();
    EXPECT_EQ(game.shot("full_again.png").width, 1280);
    const Image again = game.shot("window_again.png");
    EXPECT_EQ(again.width, 1024);
    EXPECT_EQ(again.height, 768);
    EXPECT_GT(menuText(again), 3000);
}

// The same journal in English and in German: the German screens are read,
// and the menus' texts differ from the English ones where the pictures are
// otherwise the same.
TEST(Game, TheGermanScreensShowGermanTexts) {
    auto journal = [] {
        Journal j;
        j.key(100, kEscape).shot(600, "menu.png").key(700, kEnter).shot(1200, "newgame.png");
        j.key(1300, kEnter).key(2300, kEscape).shot(2700, "paused.png");
        return j;
    };
    GameCopy english("english", "cubelet", "english"), german("german", "cubelet", "german");
    ASSERT_EQ(english.replay(journal()), 0) << english.log();
    ASSERT_EQ(german.replay(journal()), 0) << german.log();
    const std::string log = german.log();
    for (const char* screen : {"mainmenu", "newgame", "cmenu", "emenu", "options"}) {
        EXPECT_NE(log.find(std::string("Parse layout ui\\german\\") + screen + ".yml"), std::string::npos) << log;
        EXPECT_EQ(log.find(std::string("Parse layout ui\\english\\") + screen + ".yml"), std::string::npos);
    }
    // The new-game screen's texts stand in a column at the left.
    const std::pair<const char*, Area> texts[] = {
        {"menu.png", kMenuBand}, {"newgame.png", Area{0, 0.3f, 0.45f, 1}}, {"paused.png", kMenuBand}};
    for (const auto& [file, area] : texts)
        EXPECT_GT(differentPixels(german.shot(file), english.shot(file), area), 2000) << file << " shows English text";
    EXPECT_GT(menuText(german.shot("menu.png")), 3000) << "the German main menu is shown";
}

// Without a config.yml the desktop's locale chooses the language, for the game
// and for the editor: a German one (LC_ALL and LC_MESSAGES empty count as
// unset) starts in German, "C" in English, and the saved config.yml keeps it.
TEST(Game, AFirstStartSpeaksTheDesktopsLanguage) {
    Journal j;
    j.key(100, kEscape).shot(600, "menu.png").key(700, kF10);
    GameCopy german("first_start_de"), plain("first_start_c"), editor("first_start_editor_de");
    for (const GameCopy* copy : {&german, &plain, &editor}) std::filesystem::remove(copy->folder + "config.yml");
    german.locale = editor.locale = e2e::LocaleVariables{"", "", "de_DE.UTF-8"};
    ASSERT_EQ(german.replay(j), 0) << german.log();
    ASSERT_EQ(plain.replay(j), 0) << plain.log();
    Journal e;
    e.shot(500, "editor.png").key(600, kF10);
    ASSERT_EQ(editor.e2e::GameCopy::replay(e.text.str(), {"-e"}), 0) << editor.log();

    EXPECT_NE(german.log().find("Parse layout ui\\german\\mainmenu.yml"), std::string::npos) << german.log();
    EXPECT_NE(plain.log().find("Parse layout ui\\english\\mainmenu.yml"), std::string::npos) << plain.log();
    EXPECT_NE(editor.log().find("Parse layout ui\\german\\editor.yml"), std::string::npos) << editor.log();
    EXPECT_NE(german.config().find("<ui language=\"german\">"), std::string::npos) << german.config();
    EXPECT_NE(plain.config().find("<ui language=\"english\">"), std::string::npos) << plain.config();
    EXPECT_NE(editor.config().find("<ui language=\"german\">"), std::string::npos) << editor.config();
    EXPECT_GT(differentPixels(german.shot("menu.png"), plain.shot("menu.png"), kMenuBand), 2000)
        << "the German first start shows English text";
    EXPECT_GT(menuText(german.shot("menu.png")), 3000) << "the German main menu is shown";
    editor.shot("editor.png");
}

}  // namespace

// A first win on a layout ranks: the name entry opens at 9.5 s, the name typed
// there is confirmed with Enter, and after a restart the view-scores screen
// (the main menu's second item) lists it; the file holds it.
TEST(Game, ANamedResultSurvivesARestartAndIsShownOnTheBestResults) {
    GameCopy game("scores", "cubelet");
    Journal j = startAGame();
    j.key(kAutoPlayAt, kF6).shot(kWonAt + 10000, "name_entry.png");
    j.type(kWonAt + 10200, "Zoe");
    j.key(kWonAt + 10600, kEnter).shot(kWonAt + 11000, "named.png").key(kWonAt + 11200, kF10);
    ASSERT_EQ(game.replay(j), 0) << game.log();
    ScoreTable table;
    ASSERT_TRUE(table.load(game.folder + "scores.dat")) << game.log();
    ASSERT_EQ(table.groups().count("Cubelet"), 1u);
    ASSERT_EQ(table.groups().at("Cubelet").size(), 1u);
    EXPECT_EQ(table.groups().at("Cubelet")[0].name, "Zoe");
    EXPECT_GT(table.groups().at("Cubelet")[0].hintsUsed, 0) << "automatic play counts as hints";

    // Started again: Escape, then Tab to "Best results" and Enter.
    Journal again;
    again.key(100, kEscape).key(700, kTab).key(800, kEnter).shot(1500, "view_scores.png").key(1600, kF10);
    ASSERT_EQ(game.replay(again), 0) << game.log();
    const Image view = game.shot("view_scores.png");
    EXPECT_GT(titleText(view, Area{0.3f, 0.1f, 0.7f, 0.25f}), 500) << "the best-results screen's title";
    EXPECT_NE(game.log().find("Parse layout ui\\english\\viewScores.yml"), std::string::npos);
}

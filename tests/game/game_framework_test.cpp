// The game framework headless: start-up, keys by state, the commands that
// start games, the win timeline, the deal with retries, undealable layouts,
// the typed game number and quitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "GameFrameworkFixture.h"
#include "game/InfoPanel.h"
#include "ui/UITextControls.h"

namespace {

TEST_F(GameFrameworkTest, StartsWithThePicturesAndEscapeLeadsToTheMainMenu) {
    EXPECT_EQ(game().gameState(), kStateStartup);
    EXPECT_EQ(game().shownScreen(), kScreenNone);
    toMainMenu();
}

// A click cuts the current start-up picture short, as a key does; F10 quits
// while they show, as it does everywhere.
TEST_F(GameFrameworkTest, AClickAdvancesTheStartUpPicturesAndF10Quits) {
    frame(20);
    const SplashPlayer* pictures = game().startupPictures();
    ASSERT_NE(pictures, nullptr);
    ASSERT_FALSE(pictures->ended()) << "the shipped configuration's pictures";
    ASSERT_EQ(pictures->index(), 0u);
    ASSERT_EQ(pictures->phase(), SplashPlayer::kFadingIn);
    game().onMouseDown(1, 100, 100);
    game().onMouseUp(1, 100, 100);
    EXPECT_EQ(pictures->phase(), SplashPlayer::kFadingOut);
    // Faded out, the next picture comes; the pictures go on (a click is not Escape).
    for (int i = 0; i < 200 && pictures->index() == 0; ++i) frame(20);
    EXPECT_EQ(pictures->index(), 1u);
    EXPECT_EQ(game().gameState(), kStateStartup);

    game().running = true;
    game().onKeyDown(vk::F10);
    EXPECT_TRUE(std::filesystem::exists("config.yml")) << "quitting saves the configuration";
    // No music plays: the fade is over at the next frame.
    frame(20);
    EXPECT_FALSE(game().running);
}

TEST_F(GameFrameworkTest, FunctionKeysActOnlyWhilePlaying) {
    newGameOn("default");
    ASSERT_EQ(game().gameState(), kStatePlaying);
    Board& board = game().board();
    board.placeAllTiles();
    ASSERT_GE(board.autoMove(), 0);
    const size_t taken = board.undoHistory().size();
    const int played = game().gamesPlayed();

    // In the main menu, the new-game screen and the in-game menu no key touches the game.
    struct Menu {
        const char* name;
        int screen;
    };
    for (const Menu& menu : {Menu{"main menu", kScreenMainMenu}, Menu{"new game", kScreenNewGame},
                             Menu{"in-game menu", kScreenInGameMenu}}) {
        game().showScreen(menu.screen);
        for (int key : {vk::F1, vk::F2, vk::F5, vk::F6}) game().onKeyDown(key);
        EXPECT_EQ(game().gameState(), kStateMenus) << menu.name;
        EXPECT_FALSE(board.hintOn()) << menu.name;
        EXPECT_FALSE(board.autoplayOn()) << menu.name;
        EXPECT_EQ(board.undoHistory().size(), taken) << menu.name;
        EXPECT_EQ(game().gamesPlayed(), played) << menu.name;
    }

    game().resume();
    game().onKeyDown(vk::F1);
    EXPECT_TRUE(board.hintOn());
    game().onKeyDown(vk::F2);
    EXPECT_EQ(board.undoHistory().size(), taken - 1);
    game().onKeyDown(vk::F6);
    EXPECT_TRUE(board.autoplayOn());
    game().onKeyDown(vk::F5);
    EXPECT_EQ(game().gameState(), kStateNewDeal);
}

TEST_F(GameFrameworkTest, EscapeOpensTheInGameMenuAndEscapeReturns) {
    newGameOn("default");
    game().onKeyDown(vk::Escape);
    EXPECT_EQ(game().gameState(), kStateMenus);
    EXPECT_EQ(game().shownScreen(), kScreenInGameMenu);
    game().onKeyDown(vk::Escape);
    EXPECT_EQ(game().gameState(), kStatePlaying);
    EXPECT_EQ(game().shownScreen(), kScreenNone);
    // Escape in another menu leads to the main menu, not to the game.
    game().showScreen(kScreenInfo1);
    game().onKeyDown(vk::Escape);
    EXPECT_EQ(game().gameState(), kStateMenus);
    EXPECT_EQ(game().shownScreen(), kScreenMainMenu);
}

TEST_F(GameFrameworkTest, NewGameDealsTheTypedNumberAndPlaysAtOnce) {
    toMainMenu();
    chooseLayout("default");
    ASSERT_TRUE(game().command("onNewGameMenu"));
    EXPECT_EQ(game().shownScreen(), kScreenNewGame);
    numberField()->setText("4242");
    ASSERT_TRUE(game().command("onNewGame"));
    EXPECT_EQ(game().gameState(), kStatePlaying);
    EXPECT_EQ(game().shownScreen(), kScreenNone);
    EXPECT_EQ(game().gamesPlayed(), 1);
    EXPECT_EQ(game().gameNumber(), 4242);
    EXPECT_EQ(game().board().tilesLeft(), 144);
    EXPECT_EQ(game().elapsedMs(), 0);
}

TEST_F(GameFrameworkTest, RestartWaitsForTheClearingThenDealsANewGame) {
    newGameOn("default");
    game().board().placeAllTiles();
    frame(20);
    const int32_t before = game().gameNumber();
    ASSERT_TRUE(game().command("onRestart"));
    EXPECT_EQ(game().gameState(), kStateNewDeal);
    EXPECT_EQ(game().board().tilesOnBoard(), 0);
    // The clearing flashes live until frames update them: the deal waits.
    for (int i = 0; i < 10; ++i) game().advance(0.04f, 40);
    EXPECT_EQ(game().gameState(), kStateNewDeal);
    EXPECT_EQ(game().gamesPlayed(), 1);
    ASSERT_TRUE(framesUntilState(kStatePlaying));
    EXPECT_EQ(game().gamesPlayed(), 2);
    EXPECT_NE(game().gameNumber(), before);
    EXPECT_EQ(game().board().tileCount(), 144);
}

TEST_F(GameFrameworkTest, ScoresNewGameDealsTheSameNumberAgain) {
    newGameOn("default");
    const int32_t number = game().gameNumber();
    game().showScreen(kScreenEndMenu);
    ASSERT_TRUE(game().command("onScoresNewGame"));
    EXPECT_EQ(game().gameState(), kStatePlaying);
    EXPECT_EQ(game().gameNumber(), number);
    EXPECT_EQ(game().gamesPlayed(), 2);
}

TEST(WinStage, TheFirstMarkInTheStepFires) {
    struct Case {
        float t0, t1;
        int stage;
    };
    const Case cases[] = {
        {0.0f, 0.04f, -1},  {0.96f, 1.0f, -1}, {1.0f, 1.04f, 0},  {0.98f, 1.02f, 0}, {3.99f, 4.03f, 1},
        {4.0f, 4.0f, -1},   {6.46f, 6.5f, -1}, {6.5f, 6.54f, 2},  {9.5f, 9.54f, 3},  {59.99f, 60.0f, -1},
        {60.0f, 60.04f, 4}, {60.04f, 61, -1},  {0.0f, 100.0f, 0}, {1.2f, 60.5f, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(winStage(c.t0, c.t1), c.stage) << c.t0 << " -> " << c.t1;
}

TEST_F(GameFrameworkTest, AWonGameRunsTheTimelineToTheEndMenu) {
    newGameOn("zz_pair");
    ASSERT_EQ(game().gameState(), kStatePlaying);
    ASSERT_TRUE(winByHand());
    game().advance(0.04f, 40);
    ASSERT_EQ(game().gameState(), kStateWon);
    EXPECT_FLOAT_EQ(game().winTimer(), 0.0f);
    // Steps of half a second: a mark fires in the step that passes it.
    struct Step {
        float after;
        int fireworks, state, screen;  // fireworks -1: not checked (their pace is random)
    };
    const Step steps[] = {
        {0.5f, 0, kStateWon, kScreenNone},  {1.0f, 0, kStateWon, kScreenNone},  {1.5f, 3, kStateWon, kScreenNone},
        {4.0f, -1, kStateWon, kScreenNone}, {6.5f, -1, kStateWon, kScreenNone}, {7.0f, -1, kStateMenus, kScreenEndMenu},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(support::stepUntil([&] { return game().winTimer() >= s.after - 0.25f; },
                                       [&] { game().advance(0.5f, 500); }, 20, "the step's time"))
            << "at " << s.after;
        EXPECT_FLOAT_EQ(game().winTimer(), s.after);
        EXPECT_FALSE(game().qualified());
        if (s.fireworks >= 0) {
            EXPECT_EQ(game().fireworksLeft(), s.fireworks) << "at " << s.after;
        }
        EXPECT_EQ(game().gameState(), s.state) << "at " << s.after;
        EXPECT_EQ(game().shownScreen(), s.screen) << "at " << s.after;
    }
}

TEST_F(GameFrameworkTest, ARankedWinOpensTheNameEntryAndQuittingKeepsTheNameTyped) {
    newGameOn("zz_rank");
    ASSERT_TRUE(winByHand());
    game().advance(0.04f, 40);
    ASSERT_EQ(game().gameState(), kStateWon);
    ASSERT_TRUE(support::stepUntil([&] { return game().winTimer() >= 10.0f; }, [&] { game().advance(0.5f, 500); }, 40,
                                   "10 s of the win timeline"));
    EXPECT_TRUE(game().qualified());
    ASSERT_EQ(game().shownScreen(), kScreenScores) << "the name entry at 9.5 s";
    for (char c : std::string("Ann")) game().onChar(static_cast<unsigned char>(c));
    // Quit before the name is confirmed: the result is kept with what was typed.
    game().quit();
    ScoreTable saved;
    ASSERT_TRUE(saved.load("scores.dat"));
    ASSERT_EQ(saved.groups().count("Zz_rank"), 1u);
    ASSERT_EQ(saved.groups().at("Zz_rank").size(), 1u);
    EXPECT_EQ(saved.groups().at("Zz_rank")[0].name, "Ann");
    EXPECT_EQ(saved.groups().at("Zz_pair").size(), 10u) << "the other tables are kept";
}

TEST_F(GameFrameworkTest, SkippingTheCelebrationWorksOnlyAfterItsFirstMoments) {
    enum Input { kClick, kSpace, kEscape };
    for (Input input : {kClick, kSpace, kEscape}) {
        SCOPED_TRACE(input);
        if (game().gameState() == kStateStartup) toMainMenu();
        chooseLayout("zz_pair");
        ASSERT_TRUE(game().command("onNewGameMenu"));
        ASSERT_TRUE(game().command("onNewGame"));
        ASSERT_TRUE(winByHand());
        game().advance(0.04f, 40);
        ASSERT_EQ(game().gameState(), kStateWon);
        auto give = [&] {
            if (input == kClick)
                game().onMouseDown(1, 100, 100);
            else
                game().onKeyDown(input == kSpace ? vk::Space : vk::Escape);
        };
        for (int i = 0; i < 27; ++i) game().advance(0.04f, 40);
        ASSERT_LE(game().winTimer(), 1.1f);
        const float early = game().winTimer();
        give();
        EXPECT_FLOAT_EQ(game().winTimer(), early) << "before 1.1 s nothing happens";
        game().advance(0.04f, 40);
        game().advance(0.04f, 40);
        ASSERT_GT(game().winTimer(), 1.1f);
        give();
        EXPECT_FLOAT_EQ(game().winTimer(), 60.0f);
        EXPECT_EQ(game().gameState(), kStateWon);
        game().advance(0.04f, 40);
        EXPECT_EQ(game().gameState(), kStateMenus);
        EXPECT_EQ(game().shownScreen(), kScreenEndMenu);
    }
}

TEST_F(GameFrameworkTest, PlayingTimeGrowsAtMostHalfASecondAFrame) {
    newGameOn("default");
    frame(20);
    struct Case {
        uint32_t ms;
        int32_t counted;
    };
    for (const Case& c : {Case{100, 100}, Case{500, 500}, Case{501, 500}, Case{60000, 500}, Case{16, 16}}) {
        const int32_t before = game().elapsedMs();
        frame(c.ms);
        EXPECT_EQ(game().elapsedMs() - before, c.counted) << c.ms << " ms";
    }
}

TEST_F(GameFrameworkTest, ALostDealIsDealtAgainWithANewNumberAndAWinnableOneIsKept) {
    // The retries are those of games not restricted to winnable deals.
    gInit().winnable = false;
    toMainMenu();
    chooseLayout("zz_cube");
    ASSERT_TRUE(game().command("onNewGameMenu"));
    // The rule, on a board of the test's own: deal; while the verdict is a proven
    // loss and fewer than five retries were made, a new number from the
    // generator the deal seeded, and deal again.
    const int faces = std::max(1, game().faceCount());
    auto dealsOf = [&](uint32_t first, uint32_t& last) {
        Random random;
        Board board(random);
        board.loadLayout(gInit().layoutPath(), 0);
        last = first;
        board.deal(last, 1, 6, faces);
        int deals = 1;
        while (deals < 6 && board.verdict() == kVerdictLost) {
            last = static_cast<uint32_t>(random.draw());
            board.deal(last, 1, 6, faces);
            ++deals;
        }
        return deals;
    };
    // One number whose first deal is winnable, and one whose first deal is lost
    // (shipped-like layouts lose seldom: no layout of a few tiles loses six deals
    // in a row, so the cap itself is checked only as part of the rule).
    uint32_t kept = 0, lost = 0, lostLast = 0, last = 0;
    int longest = 0;
    bool foundKept = false;
    for (uint32_t n = 1; n < 20000 && (!foundKept || longest < 2); ++n) {
        const int deals = dealsOf(n, last);
        if (deals == 1 && !foundKept) kept = n, foundKept = true;
        if (deals > longest) longest = deals, lost = n, lostLast = last;
    }
    ASSERT_TRUE(foundKept);
    ASSERT_GE(longest, 2) << "no lost deal found on the cube";

    struct Case {
        uint32_t typed, dealt;
    };
    UISelect* list = game().screen(kScreenNewGame)->findControlAs<UISelect>("gameLayout");
    ASSERT_NE(list, nullptr);
    for (const Case& c : {Case{kept, kept}, Case{lost, lostLast}}) {
        numberField()->setText(std::to_string(c.typed));
        game().onEvent(kEventSelectionChanged, list);
        EXPECT_EQ(static_cast<uint32_t>(game().gameNumber()), c.dealt) << "typed " << c.typed;
        EXPECT_EQ(numberField()->text(), std::to_string(c.dealt)) << "the field shows the number dealt";
    }
}

TEST_F(GameFrameworkTest, ADealProvenLostIsRetriedFiveTimesAtMost) {
    // The retries are those of games not restricted to winnable deals.
    gInit().winnable = false;
    toMainMenu();
    chooseLayout("zz_lost");
    ASSERT_TRUE(game().command("onNewGameMenu"));
    // The numbers the rule deals on a board of the test's own: the first, then
    // a new one from the generator the deal seeded, while the deal is lost.
    const int faces = std::max(1, game().faceCount());
    const uint32_t typed = 4321;
    std::vector<uint32_t> dealt{typed};
    Random random;
    Board board(random);
    ASSERT_TRUE(board.loadLayout(gInit().layoutPath(), 0));
    board.deal(typed, 1, 6, faces);
    for (int retry = 0; retry < 7; ++retry) {
        ASSERT_EQ(board.verdict(), kVerdictLost) << "every deal of the layout is lost";
        dealt.push_back(static_cast<uint32_t>(random.draw()));
        board.deal(dealt.back(), 1, 6, faces);
    }
    // Six deals are made, the last of them kept: the sixth number, not a later one.
    numberField()->setText(std::to_string(typed));
    game().onEvent(kEventSelectionChanged, game().screen(kScreenNewGame)->findControlAs<UISelect>("gameLayout"));
    EXPECT_EQ(static_cast<uint32_t>(game().gameNumber()), dealt[5]);
    EXPECT_EQ(game().board().verdict(), kVerdictLost);
}

TEST_F(GameFrameworkTest, NextLayoutFromTheInGameMenuAndTheEndMenuDealsTheNextLayout) {
    struct Case {
        const char* from;
        int screen;
    };
    for (const Case& c : {Case{"in-game menu", kScreenInGameMenu}, Case{"end menu", kScreenEndMenu}}) {
        SCOPED_TRACE(c.from);
        newGameOn("default");
        const int index = gInit().layoutIndex;
        const int played = game().gamesPlayed();
        game().showScreen(c.screen);
        // The menu's own item, as a click on it fires it.
        UIControl* item = game().screen(c.screen)->findControl("onNextGame");
        ASSERT_NE(item, nullptr);
        game().onEvent(kEventActivated, item);
        EXPECT_EQ(game().gameState(), kStateNewDeal);
        ASSERT_TRUE(framesUntilState(kStatePlaying));
        const int next = (index + 1) % gInit().layouts.count();
        EXPECT_EQ(gInit().layoutIndex, next);
        Board reference(gRandom());
        ASSERT_TRUE(reference.loadLayout(gInit().layouts.path(next), 0));
        EXPECT_EQ(game().board().tileCount(), reference.tileCount());
        EXPECT_EQ(game().gamesPlayed(), played + 1);
        ASSERT_TRUE(game().command("onMainMenu"));
    }
}

TEST_F(GameFrameworkTest, F1TogglesTheHintAndOnlySwitchingItOnCountsAHint) {
    newGameOn("default");
    Board& board = game().board();
    board.placeAllTiles();
    ASSERT_EQ(board.hintsUsed(), 0);
    game().onKeyDown(vk::F1);
    EXPECT_TRUE(board.hintOn());
    EXPECT_EQ(board.hintsUsed(), 1);
    game().onKeyDown(vk::F1);
    EXPECT_FALSE(board.hintOn());
    EXPECT_EQ(board.hintsUsed(), 1) << "switching the hint off counts none";
    // The menu's "Show a pair" switches it on and moves it on; each counts.
    ASSERT_TRUE(game().command("onHint"));
    EXPECT_TRUE(board.hintOn());
    EXPECT_EQ(board.hintsUsed(), 2);
}

TEST_F(GameFrameworkTest, AMaximisedWindowKeepsTheSizeItHadBeforeInTheConfiguration) {
    toMainMenu();
    game().maximized = false;
    game().onResize(900, 700);
    EXPECT_EQ(gInit().windowWidth, 900);
    EXPECT_EQ(gInit().windowHeight, 700);
    EXPECT_FALSE(gInit().maximize);
    game().maximized = true;
    game().onResize(1600, 1000);
    EXPECT_TRUE(gInit().maximize);
    EXPECT_EQ(gInit().windowWidth, 900) << "the size to go back to";
    EXPECT_EQ(gInit().windowHeight, 700);
    game().maximized = false;
    game().onResize(900, 700);
    EXPECT_FALSE(gInit().maximize);
}

// The information panel is drawn in the UI's screen units, its bottom right
// corner in the window's and its shape the same in a window of any shape.
TEST_F(GameFrameworkTest, TheInformationPanelKeepsItsShapeAndTheWindowsBottomRightCorner) {
    newGameOn("default");
    struct Window {
        int width, height;
    };
    for (const Window& w : {Window{800, 600}, Window{1024, 768}, Window{1920, 1080}, Window{1000, 1000}}) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        game().width = w.width;
        game().height = w.height;
        game().onResize(w.width, w.height);
        auto& gpu = static_cast<gpu::NullDevice&>(game().device()->gpu());
        gpu.reset();
        frame(20);
        const gpu::DrawRecord* strip = nullptr;
        for (const gpu::DrawRecord& d : gpu.draws)
            if (d.primitive == gpu::Primitive::TriangleStrip && d.vertices.size() == 6 * sizeof(InfoPanel::Vertex))
                strip = &d;
        ASSERT_NE(strip, nullptr) << "the panel's backdrop";
        InfoPanel::Vertex corners[6];
        std::memcpy(corners, strip->vertices.data(), sizeof corners);
        // Window pixels of a panel point.
        auto pixel = [&](const InfoPanel::Vertex& v) {
            const Vec3 p = strip->projection.transformPoint(Vec3(v.x, v.y, 0));
            return Vec3((p.x + 1) / 2 * static_cast<float>(w.width), (1 - p.y) / 2 * static_cast<float>(w.height), 0);
        };
        // Corners 4 and 5 are the right edge, 0 and 1 the left; even ones the bottom.
        const Vec3 bottomRight = pixel(corners[4]), topRight = pixel(corners[5]), bottomLeft = pixel(corners[0]);
        EXPECT_NEAR(bottomRight.x, static_cast<float>(w.width), 0.01f);
        EXPECT_NEAR(bottomRight.y, static_cast<float>(w.height), 0.01f);
        // One scale for both axes: the panel's width to height as in its own units.
        const float unitsWide = corners[4].x - corners[0].x, unitsHigh = corners[4].y - corners[5].y;
        ASSERT_GT(unitsHigh, 0);
        const float pixelsWide = bottomRight.x - bottomLeft.x, pixelsHigh = bottomRight.y - topRight.y;
        EXPECT_NEAR(pixelsWide / pixelsHigh, unitsWide / unitsHigh, 0.01f);
        // The screens' scale: the 800 x 600 box fits the window.
        const float scale = std::min(static_cast<float>(w.width) / 800.0f, static_cast<float>(w.height) / 600.0f);
        EXPECT_NEAR(pixelsHigh, unitsHigh * scale, 0.01f);
    }
}

TEST_F(GameFrameworkTest, ArrowKeysTurnTheHeapAboutTheScreensAxesWhateverItsTurn) {
    newGameOn("default");
    game().onResize(800, 600);
    // A quarter turn by dragging with the right button, from the window's centre
    // to its right edge: the heap's right side now faces away.
    game().onMouseDown(2, 400, 300);
    game().onMouseMove(800, 300);
    game().onMouseUp(2, 800, 300);
    const Vec3 screenX(1, 0, 0), screenY(0, 1, 0);
    struct Case {
        int key;
        const char* axis;
        Vec3 kept, moved;
    };
    for (const Case& c : {Case{vk::Up, "horizontal", screenX, screenY}, Case{vk::Left, "vertical", screenY, screenX}}) {
        const Mat4 before = game().scene().world();
        game().onKeyDown(c.key);
        const Mat4 after = game().scene().world();
        // Where the heap's direction that pointed along a screen axis points now.
        auto follow = [&](const Vec3& screen) {
            return normalize(after.transformVector(normalize(before.inverse().transformVector(screen))));
        };
        EXPECT_NEAR(dot(follow(c.kept), c.kept), 1.0f, 1e-4f) << "turns about the screen's " << c.axis << " axis";
        EXPECT_LT(dot(follow(c.moved), c.moved), 0.9999f) << "and does turn";
    }
}

TEST_F(GameFrameworkTest, AnUndealableLayoutIsNeverStarted) {
    toMainMenu();
    struct Case {
        const char* layout;
        const char* command;
        const char* tiles;
    };
    const Case cases[] = {{"zz_odd", "onNewGame", "3"},
                          {"zz_empty", "onNewGame", "0"},
                          {"zz_odd", "onRestart", "3"},
                          {"zz_empty", "onRestart", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.command);
        game().showScreen(kScreenMainMenu);
        chooseLayout(c.layout);
        ASSERT_TRUE(game().command("onNewGameMenu"));
        const int played = game().gamesPlayed();
        ASSERT_TRUE(game().command(c.command));
        for (int i = 0; i < 300 && game().gameState() == kStateNewDeal; ++i) frame(20);
        EXPECT_EQ(game().gameState(), kStateMenus);
        EXPECT_EQ(game().gamesPlayed(), played);
        // The new-game screen stays and says why, with the layout's tile count.
        EXPECT_EQ(game().shownScreen(), kScreenNewGame);
        auto* message = game().screen(kScreenNewGame)->findControlAs<UINamedText>("message");
        ASSERT_NE(message, nullptr);
        EXPECT_NE(message->text().find(std::string("holds ") + c.tiles + " tiles"), std::string::npos)
            << message->text();
        for (int i = 0; i < 5; ++i) frame(20);
        EXPECT_NE(game().gameState(), kStateWon) << "an undealt board never counts as won";
    }
}

// A tileset document that names no face picture leaves no faces: the game
// refuses to deal (every two free tiles would match), and the new-game
// screen says why.
TEST_F(GameFrameworkTest, ATilesetWithoutAPictureIsNeverDealt) {
    toMainMenu();
    // The tilesets folder of the test's own: the shipped files, with Buddy's
    // document replaced by one without a picture.
    namespace fs = std::filesystem;
    const fs::path shipped = fs::read_symlink("tilesets");
    fs::remove("tilesets");
    fs::create_directory("tilesets");
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "buddy.yml")
            fs::create_symlink(entry.path(), fs::path("tilesets") / entry.path().filename());
    std::ofstream("tilesets/buddy.yml") << "<tileset>\n  <thumbnail filename=\"buddy_thumb.tga\"/>\n</tileset>\n";

    chooseLayout("zz_pair");
    ASSERT_TRUE(game().command("onNewGameMenu"));
    auto* tilesets = game().screen(kScreenNewGame)->findControlAs<UISelect>("gameTileset");
    ASSERT_NE(tilesets, nullptr);
    const int buddy = gInit().tilesets.find("buddy", -1), other = gInit().tilesets.find("celestial", -1);
    ASSERT_GE(buddy, 0);
    ASSERT_GE(other, 0);
    // Another tileset first, so that choosing Buddy reads its document again.
    for (int chosen : {other, buddy}) {
        tilesets->setIndex(chosen);
        game().onEvent(kEventSelectionChanged, tilesets);
    }
    ASSERT_EQ(gInit().tilesetIndex, buddy);
    EXPECT_EQ(game().faceCount(), 0);

    auto* message = game().screen(kScreenNewGame)->findControlAs<UINamedText>("message");
    ASSERT_NE(message, nullptr);
    const std::string why = gLocale().str("no_tileset_faces");
    ASSERT_FALSE(why.empty()) << "the locale names it";
    for (const char* command : {"onNewGame", "onRestart"}) {
        SCOPED_TRACE(command);
        const int played = game().gamesPlayed();
        message->setText("");
        ASSERT_TRUE(game().command(command));
        for (int i = 0; i < 300 && game().gameState() == kStateNewDeal; ++i) frame(20);
        EXPECT_EQ(game().gameState(), kStateMenus);
        EXPECT_EQ(game().gamesPlayed(), played);
        EXPECT_EQ(game().shownScreen(), kScreenNewGame);
        EXPECT_EQ(message->text(), why);
    }
    // The preview of the new-game screen says so too.
    message->setText("");
    ASSERT_TRUE(game().command("randomSeed"));
    EXPECT_EQ(message->text(), why);

    // Another tileset deals again.
    tilesets->setIndex(other);
    game().onEvent(kEventSelectionChanged, tilesets);
    ASSERT_TRUE(game().command("onNewGame"));
    EXPECT_EQ(game().gameState(), kStatePlaying);
    EXPECT_GT(game().faceCount(), 1);
}

TEST_F(GameFrameworkTest, TheTypedGameNumberIsAnUnsignedNumberOfDigitsOnly) {
    toMainMenu();
    ASSERT_TRUE(game().command("onNewGameMenu"));
    struct Case {
        const char* text;
        uint32_t number;
    };
    const Case cases[] = {
        {"4294967295", 4294967295u},
        {"0", 0},
        {"4294967296", 7},
        {"12x", 7},
        {"", 7},
        {"-1", 7},
        {" 12", 7},
        {"+5", 7},
        {"99999999999", 7},
        {"0012", 12},
    };
    for (const Case& c : cases) {
        numberField()->setText("7");
        ASSERT_TRUE(game().command("gameNumber"));
        ASSERT_EQ(game().gameNumber(), 7);
        numberField()->setText(c.text);
        ASSERT_TRUE(game().command("gameNumber"));
        EXPECT_EQ(static_cast<uint32_t>(game().gameNumber()), c.number) << '"' << c.text << '"';
    }
}

TEST_F(GameFrameworkTest, QuitSavesTheConfigurationAndEndsAfterTheMusicFade) {
    toMainMenu();
    game().running = true;
    gInit().windowWidth = 1000;
    game().quit();
    ASSERT_TRUE(std::filesystem::exists("config.yml"));
    EXPECT_TRUE(game().running) << "the loop waits for the fade";
    Init saved;
    saved.load("config.yml");
    EXPECT_EQ(saved.windowWidth, 1000);
    // No music plays: the fade is over at the next frame.
    frame(20);
    EXPECT_FALSE(game().running);

    // A second request ends at once.
    game().running = true;
    game().quit();
    EXPECT_FALSE(game().running);
}

// Minimised or hidden, no frames are drawn to finish a fade: a quit (the
// window system's close, say) saves and ends at once.
TEST_F(GameFrameworkTest, AQuitWhileTheWindowIsHiddenEndsAtOnce) {
    toMainMenu();
    game().onMessage(InputEvent::make(EventKind::Activate, 0));
    game().running = true;
    gInit().windowWidth = 1000;
    game().quit();
    EXPECT_FALSE(game().running);
    Init saved;
    saved.load("config.yml");
    EXPECT_EQ(saved.windowWidth, 1000);
}

}  // namespace

// A language chosen on the options screen takes effect after the event that
// asked for it: the screens are read again in the new language, and the
// options screen shows again, filled.
TEST_F(GameFrameworkTest, ALanguageSwitchRebuildsTheScreensInTheNewLanguage) {
    toMainMenu();
    ASSERT_TRUE(game().command("onOptions"));
    UILayout* before = game().screen(kScreenOptions);
    auto* list = before->findControlAs<UISelect>("language");
    ASSERT_NE(list, nullptr);
    const int german = gInit().languages.find("german", -1);
    ASSERT_GE(german, 0);
    list->setIndex(german);
    ASSERT_TRUE(game().command("onOptionsApply"));
    EXPECT_EQ(game().screen(kScreenOptions), before) << "the screen that sent the event still stands";
    frame(20);
    EXPECT_NE(game().screen(kScreenOptions), before) << "rebuilt after the event";
    EXPECT_EQ(game().shownScreen(), kScreenOptions);
    EXPECT_EQ(gInit().languageIndex, german);
    EXPECT_EQ(gLocale().str("congratulation"),
              "Gl\xfc"
              "ckwunsch!");
    auto* again = game().screen(kScreenOptions)->findControlAs<UISelect>("language");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->selectedIndex(), german) << "the options screen is filled again";
}

// The new-game screen describes a shipped layout in the player's language; a
// layout of the player's own keeps the description its file holds.
TEST_F(GameFrameworkTest, TheNewGameScreenDescribesAShippedLayoutInThePlayersLanguage) {
    toMainMenu();
    ASSERT_TRUE(game().command("onOptions"));
    auto* language = game().screen(kScreenOptions)->findControlAs<UISelect>("language");
    ASSERT_NE(language, nullptr);
    language->setIndex(gInit().languages.find("german", -1));
    ASSERT_TRUE(game().command("onOptionsApply"));
    frame(20);
    ASSERT_EQ(gLocale().str("i_game"), "Spiel: ");

    auto description = [this] {
        auto* text = game().screen(kScreenNewGame)->findControlAs<UINamedText>("descr");
        return text ? text->text() : std::string("(no description)");
    };
    chooseLayout("default");
    ASSERT_TRUE(game().command("onNewGameMenu"));
    const std::string german = gLocale().str("layout_default");
    EXPECT_FALSE(german.empty());
    EXPECT_EQ(description(), german);
    EXPECT_NE(description(), game().board().description()) << "the file's text is English";

    game().showScreen(kScreenMainMenu);
    chooseLayout("zz_cube");
    ASSERT_TRUE(game().command("onNewGameMenu"));
    EXPECT_EQ(description(), game().board().description());
}

// A board that was cleared for a new deal has no tiles left, yet playing on
// it (here: resumed while the new deal still waits) is no win.
TEST_F(GameFrameworkTest, PlayingABoardThatWasNotDealtIsNeverAWin) {
    newGameOn("zz_pair");
    ASSERT_EQ(game().gameState(), kStatePlaying);
    ASSERT_TRUE(game().command("onRestart"));
    ASSERT_EQ(game().gameState(), kStateNewDeal);
    ASSERT_TRUE(game().board().won()) << "a cleared board has no tiles left";
    ASSERT_TRUE(game().command("onContinue"));
    ASSERT_EQ(game().gameState(), kStatePlaying);
    for (int i = 0; i < 5; ++i) game().advance(0.04f, 40);
    EXPECT_EQ(game().gameState(), kStatePlaying) << "no celebration for a board nobody played";
}

// Automatic games on every shipped layout, drawn frame by frame on the null
// backends, as the soak script plays them for an hour; in the sanitizer build
// (which borrows the main build's content) they also show that a game leaves
// nothing behind.
// What a frame asks to hear starts in that frame: a pair taken in play (the
// take and the flight), and the click of a command on a menu.
TEST_F(GameFrameworkTest, SoundsStartInTheFrameThatAsksForThem) {
    newGameOn("zz_pair");
    ASSERT_EQ(game().gameState(), kStatePlaying);
    auto audio = std::dynamic_pointer_cast<NullAudioDevice>(sound.device());
    ASSERT_NE(audio, nullptr);
    auto plays = [&] {
        int count = 0;
        for (const NullAudioDevice::VoiceState& voice : audio->voices()) count += voice.plays;
        return count;
    };
    game().board().placeAllTiles();
    frame(20);
    const int before = plays();
    ASSERT_GE(game().board().autoMove(), 0);
    frame(20);
    EXPECT_GT(plays(), before) << "the pair's sounds were queued but never played";

    ASSERT_TRUE(game().command("onMainMenu"));
    frame(20);
    const int onMenu = plays();
    ASSERT_TRUE(ui.clickSound);
    ui.clickSound();
    frame(20);
    EXPECT_EQ(plays(), onMenu + 1) << "the click";
}

TEST_F(GameFrameworkTest, AutomaticGamesOnEveryShippedLayout) {
    toMainMenu();
    int played = 0;
    for (int i = 0; i < gInit().layouts.count(); ++i) {
        if (gInit().layouts.name(i).rfind("zz_", 0) == 0) continue;  // the test's own layouts
        SCOPED_TRACE(gInit().layouts.name(i));
        gInit().layoutIndex = i;
        ASSERT_TRUE(game().command("onNewGameMenu"));
        ASSERT_TRUE(game().command("onNewGame"));
        ASSERT_EQ(game().gameState(), kStatePlaying);
        game().board().placeAllTiles();
        game().onKeyDown(vk::F6);
        // A frame's step is at most 0.04 s: 19 frames a move.
        for (int f = 0; f < 5000 && game().gameState() == kStatePlaying && game().board().autoplayOn(); ++f)
            longRunFrame(40);
        EXPECT_TRUE(game().gameState() == kStateWon || !game().board().autoplayOn())
            << "automatic play ends: won, or no pair left";
        EXPECT_LT(game().board().tilesLeft(), game().board().tileCount());
        ++played;
        ASSERT_TRUE(game().command("onMainMenu"));
    }
    EXPECT_EQ(played, 10);
    // Sounds that have ended give their sources to the next ones: the effects'
    // pools hold what plays at once, not one source for every sound played.
    auto audio = std::dynamic_pointer_cast<NullAudioDevice>(sound.device());
    ASSERT_NE(audio, nullptr);
    EXPECT_LT(audio->voices().size(), 100u);
}

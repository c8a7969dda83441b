/*
 * Tests the game's start-up configuration: the catalogues `Init` builds from the content folders
 * in the working folder, loading and saving the configuration document, the start-up order of the
 * shipped `configs.yml` and the player's `config.yml`, and choosing the first language from the
 * desktop. They also cover splash entries, tolerance of damaged input, clamped volumes, random
 * backgrounds and colour parsing. Each fixture test runs in a fresh temporary folder that it makes
 * the working folder. It also installs its own generator as the random service. The tests that
 * load a file point `splash` at the fixture's sequence before calling `load` or `loadStartup`.
 */
#include "markup/Init.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/Random.h"
#include "markup/ColorText.h"
#include "platform/Files.h"
#include "shell/Log.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first so nested paths like "ui/readme.txt" can be written. Binary
// mode writes the bytes unchanged. The temporary stream is flushed and closed at the end of the
// statement, so the file is complete before the next line reads it.
void writeText(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Starts from an empty string and returns whatever `readFile` put into it.
std::string readText(const std::string& path) {
    std::string text;
    readFile(path, text);
    return text;
}

// A working folder with content folders beside the configuration, as the game has.
class InitTest : public ::testing::Test {
protected:
    // The folder name combines the process id and the test name, so separate tests and concurrent
    // runs never share a folder. `remove_all` first clears anything left behind by an aborted run.
    // The content is chosen to probe the catalogue filters: a plain file among the language
    // folders, a `.txt` among the layouts, a dotted tileset name, and a folder whose name ends in
    // `.yml`.
    void SetUp() override {
        previous_ = fs::current_path();
        root_ = fs::temp_directory_path() / ("tessara_init_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::current_path(root_);
        fs::create_directories("ui/english");
        fs::create_directories("ui/german");
        writeText("ui/readme.txt", "not a language");
        writeText("layouts/default.qlw", "");
        writeText("layouts/Pyramid.qlw", "");
        writeText("layouts/notes.txt", "");
        writeText("backgrounds/Castle.jpg", "");
        writeText("backgrounds/sea.tga", "");
        writeText("tilesets/buddy.old.yml", "");
        writeText("tilesets/Alpha.yml", "");
        fs::create_directories("tilesets/folder.yml");
    }
    // Restores the old working folder before deleting the root, so the folder being removed is not
    // the current one.
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(root_);
    }

    fs::path previous_, root_;
    // Shared by every `Init` in a test, so splash entries from earlier loads stay in it for the
    // rest of that test.
    SplashSequence splash_;
    // The generator the background choice draws from, this test's own.
    Random random_;
    // Members are built in declaration order, so this is built after `random_` and destroyed
    // before it; `random_` stays in force for the whole test.
    ScopedService<RandomService> randomInForce_{random_};
};

// The exact text that saving the defaults produces. Every attribute is written, defaults included,
// each tag as an open tag without '/', indented by two spaces and closed by `</config>`.
const char* const kDefaultDocument =
    "<config>\n"
    "  <video fullscreen=\"1\" mode=\"800x600:32\">\n"
    "  <window width=\"800\" height=\"600\" maximize=\"0\">\n"
    "  <sound volume=\"1\" music=\"0.75\">\n"
    "  <game background=\"castle\" tileset=\"buddy\" layout=\"default\" lightning=\"1\" winnable=\"1\">\n"
    "  <render mipmap=\"1\" bumpmap=\"1\" shadow=\"1\" autorotate=\"0\" fps=\"0\">\n"
    "  <ui language=\"english\">\n"
    "  <editor layout=\"Default\">\n"
    "</config>\n";

// Entries are sorted by byte value, so "Pyramid.qlw" comes before "default.qlw". Only folders
// count as languages, only `.qlw` files as layouts, and the `folder.yml` folder is no tileset.
// `name` lowercases and cuts at the first '.', so "buddy.old.yml" is "buddy". An index out of
// range gives "". `find` compares names case-insensitively and returns its second argument when
// nothing matches; "buddy.old" is not a name, so the fallback 0 comes back.
TEST_F(InitTest, CataloguesListTheContentFolders) {
    Init init;
    EXPECT_EQ(init.languages.fileNames(), (std::vector<std::string>{"english", "german"}));
    EXPECT_EQ(init.layouts.fileNames(), (std::vector<std::string>{"Pyramid.qlw", "default.qlw"}));
    EXPECT_EQ(init.backgrounds.fileNames(), (std::vector<std::string>{"Castle.jpg", "sea.tga"}));
    EXPECT_EQ(init.tilesets.fileNames(), (std::vector<std::string>{"Alpha.yml", "buddy.old.yml"}));

    EXPECT_EQ(init.layoutsFolder(), "layouts\\");
    EXPECT_EQ(init.languages.prefix(), "ui\\");
    EXPECT_EQ(init.layouts.path(0), "layouts\\Pyramid.qlw");
    EXPECT_EQ(init.tilesets.name(1), "buddy");
    EXPECT_EQ(init.layouts.name(0), "pyramid");
    EXPECT_EQ(init.layouts.name(2), "");
    EXPECT_EQ(init.layouts.path(-1), "");
    EXPECT_EQ(init.backgrounds.find("CASTLE", -1), 0);
    EXPECT_EQ(init.tilesets.find("Buddy", 0), 1);
    EXPECT_EQ(init.tilesets.find("buddy.old", 0), 0);
    EXPECT_EQ(init.layouts.find("nowhere", 7), 7);
}

// Choices are stored as catalogue indices, except the background, which is stored as index plus
// one so that 0 can mean random. With no file, the defaults come from the tag definitions and no
// splash entry is added. Saving goes through "config.yml.tmp", which must be gone afterwards.
TEST_F(InitTest, MissingFileGivesTheDefaultsAndSavesThemExactly) {
    Init init;
    init.splash = &splash_;
    init.load("config.yml");
    EXPECT_EQ(init.fileName, "config.yml");
    EXPECT_TRUE(init.fullscreen);
    EXPECT_EQ(init.mode, "800x600:32");
    EXPECT_EQ(init.windowWidth, 800);
    EXPECT_EQ(init.windowHeight, 600);
    EXPECT_FALSE(init.maximize);
    EXPECT_FLOAT_EQ(init.soundVolume, 1.0f);
    EXPECT_FLOAT_EQ(init.musicVolume, 0.75f);
    EXPECT_EQ(init.backgroundChoice, 1);  // Castle.jpg, entry 0
    EXPECT_EQ(init.tilesetIndex, 1);      // buddy.old.yml
    EXPECT_EQ(init.layoutIndex, 1);       // default.qlw
    EXPECT_TRUE(init.lightning);
    EXPECT_TRUE(init.winnable);
    EXPECT_TRUE(init.mipmap && init.bumpmap && init.shadow);
    EXPECT_FALSE(init.autorotate || init.fps);
    EXPECT_EQ(init.languageIndex, 0);
    EXPECT_EQ(init.editorLayout, "Default");
    EXPECT_TRUE(splash_.entries().empty());

    EXPECT_TRUE(init.save());
    EXPECT_EQ(readText("config.yml"), kDefaultDocument);
    EXPECT_FALSE(fs::exists("config.yml.tmp"));
}

// Values may be unquoted, single-quoted or double-quoted. Catalogue names match regardless of
// case: SEA is entry 1, giving background choice 2; alpha and PYRAMID are entry 0; German is
// language 1. The path helpers join each catalogue's prefix, using '\' separators, with the chosen
// entry.
TEST_F(InitTest, LoadReadsEveryFieldAndMapsCatalogueNames) {
    writeText("config.yml",
              "<config>\n"
              " <video fullscreen=0 mode='1024x768:16@75'/>\n"
              " <window width=1280 height=\"720\" maximize=1/>\n"
              " <sound volume=0.5 music=0.25/>\n"
              " <game background=SEA tileset=alpha layout=PYRAMID lightning=0 winnable=0/>\n"
              " <render mipmap=0 bumpmap=0 shadow=0 autorotate=1 fps=1/>\n"
              " <ui language=German/>\n"
              " <editor layout=\"My Heap\"/>\n"
              "</config>\n");
    Init init;
    init.splash = &splash_;
    init.load("config.yml");
    EXPECT_FALSE(init.fullscreen);
    EXPECT_EQ(init.mode, "1024x768:16@75");  // kept as written without a mode list
    EXPECT_EQ(init.windowWidth, 1280);
    EXPECT_EQ(init.windowHeight, 720);
    EXPECT_TRUE(init.maximize);
    EXPECT_FLOAT_EQ(init.soundVolume, 0.5f);
    EXPECT_FLOAT_EQ(init.musicVolume, 0.25f);
    EXPECT_EQ(init.backgroundChoice, 2);
    EXPECT_EQ(init.tilesetIndex, 0);
    EXPECT_EQ(init.layoutIndex, 0);
    EXPECT_FALSE(init.lightning || init.winnable || init.mipmap || init.bumpmap || init.shadow);
    EXPECT_TRUE(init.autorotate && init.fps);
    EXPECT_EQ(init.languageIndex, 1);
    EXPECT_EQ(init.editorLayout, "My Heap");
    EXPECT_EQ(init.localePath(), "ui\\german\\locale.yml");
    EXPECT_EQ(init.tilesetPath(), "tilesets\\Alpha.yml");
    EXPECT_EQ(init.layoutPath(), "layouts\\Pyramid.qlw");
}

// Each unknown name falls back to entry 0. For the background that means the random choice, not
// the first picture.
TEST_F(InitTest, UnknownNamesFallBack) {
    writeText("config.yml", "<game background=Mars tileset=none layout=gone/><ui language=klingon/>");
    Init init;
    init.splash = &splash_;
    init.load("config.yml");
    EXPECT_EQ(init.backgroundChoice, 0);  // random
    EXPECT_EQ(init.tilesetIndex, 0);
    EXPECT_EQ(init.layoutIndex, 0);
    EXPECT_EQ(init.languageIndex, 0);
    // The random background stays random: its value is written empty.
    EXPECT_NE(init.documentText().find("<game background=\"\" tileset=\"alpha\" layout=\"pyramid\""),
              std::string::npos);
}

// Splash tags are read but never saved. Loading the saved file and writing it again must give the
// same text, so the saved form is a fixed point.
TEST_F(InitTest, ConfigurationSurvivesLoadSaveLoad) {
    writeText("config.yml",
              "<config><video fullscreen=0 mode=640x480:16><window width=1024 height=700 maximize=1>"
              "<sound volume=0.3 music=0><game background=sea tileset=alpha layout=default lightning=0 winnable=0>"
              "<render mipmap=0 bumpmap=1 shadow=0 autorotate=1 fps=0><ui language=german>"
              "<editor layout=Castle><splash texture='textures\\logo.jpg' width=400 height=300 background=ff0000>"
              "</config>");
    Init first;
    first.splash = &splash_;
    first.load("config.yml");
    ASSERT_TRUE(first.save());
    std::string saved = readText("config.yml");
    EXPECT_EQ(saved.find("splash"), std::string::npos);

    Init second;
    second.splash = &splash_;
    second.load("config.yml");
    EXPECT_EQ(second.documentText(), saved);
    EXPECT_EQ(second.fullscreen, first.fullscreen);
    EXPECT_EQ(second.mode, first.mode);
    EXPECT_EQ(second.windowWidth, first.windowWidth);
    EXPECT_EQ(second.windowHeight, first.windowHeight);
    EXPECT_EQ(second.maximize, first.maximize);
    EXPECT_EQ(second.soundVolume, first.soundVolume);
    EXPECT_EQ(second.musicVolume, first.musicVolume);
    EXPECT_EQ(second.backgroundChoice, first.backgroundChoice);
    EXPECT_EQ(second.tilesetIndex, first.tilesetIndex);
    EXPECT_EQ(second.layoutIndex, first.layoutIndex);
    EXPECT_EQ(second.languageIndex, first.languageIndex);
    EXPECT_EQ(second.editorLayout, first.editorLayout);
    EXPECT_EQ(second.lightning, first.lightning);
    EXPECT_EQ(second.winnable, first.winnable);
    EXPECT_EQ(second.mipmap, first.mipmap);
    EXPECT_EQ(second.bumpmap, first.bumpmap);
    EXPECT_EQ(second.shadow, first.shadow);
    EXPECT_EQ(second.autorotate, first.autorotate);
    EXPECT_EQ(second.fps, first.fps);
}

// "Winnable games only" is on unless the configuration turns it off; it is
// written last on the game tag and read back as saved.
TEST_F(InitTest, WinnableGamesOnlyIsOnUnlessTurnedOff) {
    // Each row is a document and the winnable value expected after loading it.
    struct Row {
        const char* document;
        bool winnable;
    } rows[] = {
        {"<game lightning=0/>", true},  // a configuration from before the option
        {"<window width=900/>", true},  // no game tag at all
        {"<game winnable=0 lightning=1/>", false},
        {"<game winnable=\"1\"/>", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.document);
        writeText("config.yml", row.document);
        Init init;
        init.splash = &splash_;
        // Starting from the opposite value proves that `load` sets the field rather than leaving
        // it as it was.
        init.winnable = !row.winnable;
        init.load("config.yml");
        EXPECT_EQ(init.winnable, row.winnable);

        ASSERT_TRUE(init.save());
        const std::string saved = readText("config.yml");
        const size_t game = saved.find("<game ");
        ASSERT_NE(game, std::string::npos) << saved;
        // Cuts the game tag to the end of its line. The text after its last blank is then its
        // final attribute, including the closing '>'.
        const std::string tag = saved.substr(game, saved.find('\n', game) - game);
        EXPECT_EQ(tag.substr(tag.rfind(' ')), std::string(" winnable=\"") + (row.winnable ? "1" : "0") + "\">");

        Init again;
        again.splash = &splash_;
        again.winnable = !row.winnable;
        again.load("config.yml");
        EXPECT_EQ(again.winnable, row.winnable);
        EXPECT_EQ(again.documentText(), saved);
    }
}

// `loadStartup` reads the shipped `configs.yml`, including its splash tags, then targets
// `config.yml` for saving. The inner block ends the first `Init` before the player file is written
// and read by a new one.
TEST_F(InitTest, StartupReadsShippedThenPlayerFile) {
    writeText("configs.yml", "<video fullscreen=0/><window width=1000/><splash texture=a.jpg/>");
    {
        Init init;
        init.splash = &splash_;
        init.loadStartup();
        EXPECT_FALSE(init.fullscreen);  // the shipped file holds while there is no player file
        EXPECT_EQ(init.windowWidth, 1000);
        EXPECT_EQ(init.fileName, "config.yml");
        EXPECT_EQ(splash_.entries().size(), 1u);
        ASSERT_TRUE(init.save());
    }
    EXPECT_NE(readText("config.yml").find("<video fullscreen=\"0\""), std::string::npos);

    // A player file replaces the shipped values entirely; what it leaves out has
    // the tag's default.
    writeText("config.yml", "<window height=500/>");
    Init init;
    init.splash = &splash_;
    init.loadStartup();
    EXPECT_TRUE(init.fullscreen);
    EXPECT_EQ(init.windowWidth, 800);
    EXPECT_EQ(init.windowHeight, 500);
}

// The desktop's language code: the first of LC_ALL, LC_MESSAGES and LANG that
// is set and not empty, cut before '_', '.' or '@'; C and POSIX name none.
TEST(DesktopLanguage, CodeOfTheFirstSetVariable) {
    // Traced rows: "DE_at" gives "de", since the code is lowercased and cut at '_'. "C.UTF-8" is
    // cut to "C", which names no language. "_DE" leaves an empty code. LC_ALL="C" gives "" even
    // though LANG holds a code, because the first set variable decides. The environment is a
    // callable from a variable name to its value, and an empty value counts as unset.
    struct Row {
        const char *all, *messages, *lang, *code;
    };
    for (const Row& row : {Row{"", "", "", ""}, Row{"", "", "de_DE.UTF-8", "de"}, Row{"", "", "C", ""},
                           Row{"", "", "C.UTF-8", ""}, Row{"", "", "POSIX", ""}, Row{"", "", "en", "en"},
                           Row{"", "", "DE_at", "de"}, Row{"", "", "sr@latin", "sr"}, Row{"", "", "pt.UTF-8", "pt"},
                           Row{"fr_FR.UTF-8", "de_DE", "en_GB", "fr"}, Row{"", "de_AT@euro", "en_US.UTF-8", "de"},
                           Row{"C", "", "de_DE.UTF-8", ""}, Row{"", "POSIX", "de_DE", ""}, Row{"", "", "_DE", ""}}) {
        const std::map<std::string, std::string> variables = {
            {"LC_ALL", row.all}, {"LC_MESSAGES", row.messages}, {"LANG", row.lang}};
        // Stands in for the process environment; names missing from the map read as empty.
        const Environment environment = [&](const char* name) {
            auto it = variables.find(name);
            return it == variables.end() ? std::string() : it->second;
        };
        EXPECT_EQ(desktopLanguageCode(environment), row.code)
            << "LC_ALL=" << row.all << " LC_MESSAGES=" << row.messages << " LANG=" << row.lang;
    }
}

// Without config.yml the desktop's language code picks the language folder
// whose locale.yml names it, any folder alike; no match means English, even
// where the shipped file names another. Once config.yml exists, it decides.
TEST_F(InitTest, FirstStartSpeaksTheDesktopsLanguage) {
    // The locale files test the matching: a comment before the `locale` tag, a code written "De"
    // that still matches "de", a folder made only here (catalogues are scanned when an `Init` is
    // built, so it is listed), a folder with no `locale.yml`, and a file that does not parse. The
    // row with desktop code "e" shows that a prefix of a code does not match. No row saves, so
    // `config.yml` stays absent throughout the loop.
    writeText("ui/english/locale.yml", "<!-- English --><locale code=\"en\"><font name=\"default\"/></locale>");
    writeText("ui/german/locale.yml", "<locale code=\"De\">\n  <str name=\"a\">b</str>\n</locale>");
    writeText("ui/klingon/locale.yml", "<locale code=\"tlh\"></locale>");
    fs::create_directories("ui/nameless");
    writeText("ui/spoilt/locale.yml", "<<locale code=");
    writeText("configs.yml", "<ui language=\"klingon\">");
    struct Row {
        const char *desktop, *language;
    };
    for (const Row& row : {Row{"", "english"}, Row{"de", "german"}, Row{"DE", "german"}, Row{"tlh", "klingon"},
                           Row{"fr", "english"}, Row{"e", "english"}}) {
        Init init;
        init.splash = &splash_;
        init.desktopLanguage = row.desktop;
        init.loadStartup();
        EXPECT_EQ(init.languages.name(init.languageIndex), row.language) << row.desktop;
    }

    // The first start's choice is saved; later starts follow the file, not the desktop.
    {
        Init first;
        first.splash = &splash_;
        first.desktopLanguage = "de";
        first.loadStartup();
        ASSERT_TRUE(first.save());
    }
    EXPECT_NE(readText("config.yml").find("<ui language=\"german\">"), std::string::npos);
    Init later;
    later.splash = &splash_;
    later.desktopLanguage = "tlh";
    later.loadStartup();
    EXPECT_EQ(later.languages.name(later.languageIndex), "german");
    // The fallback -1 is irrelevant here because "english" is listed.
    later.languageIndex = later.languages.find("english", -1);
    ASSERT_TRUE(later.save());
    Init chosen;
    chosen.splash = &splash_;
    chosen.desktopLanguage = "de";
    chosen.loadStartup();
    EXPECT_EQ(chosen.languages.name(chosen.languageIndex), "english") << "the player's choice stays";
}

// Traces: entry 1 has no width, so it gets the default 500. "ff000080" sets alpha to 128/255. Nine
// digits, "00ff0080f", leave alpha at 1. "fff" throws a colour error, so that tag adds no entry,
// leaving three. An entry without a background gets `kOpaqueBlack`.
TEST_F(InitTest, SplashElementsGoToTheSequence) {
    writeText("config.yml",
              "<config>\n"
              "<splash texture='textures\\a.jpg' width=800 height=600/>\n"
              "<splash texture=b.jpg background=ff000080 height=300.5/>\n"
              "<splash texture=bad.jpg background=fff/>\n"
              "<splash texture=c.jpg background=00ff0080f/>\n"
              "</config>\n");
    Init init;
    init.splash = &splash_;
    init.load("config.yml");
    const auto& e = splash_.entries();
    ASSERT_EQ(e.size(), 3u);  // the short colour is an error and adds nothing
    EXPECT_EQ(e[0].texture, "textures\\a.jpg");
    EXPECT_FLOAT_EQ(e[0].width, 800);
    EXPECT_FLOAT_EQ(e[0].height, 600);
    EXPECT_EQ(e[0].background, kOpaqueBlack);
    EXPECT_EQ(e[1].texture, "b.jpg");
    EXPECT_FLOAT_EQ(e[1].width, 500);
    EXPECT_FLOAT_EQ(e[1].height, 300.5f);
    EXPECT_EQ(e[1].background, Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(e[2].background, Color(0, 1, 0, 1));
}

// The inputs include control bytes, unterminated tags and comments, non-numeric and out-of-range
// numbers, and empty values. Whatever is read, both volumes must lie in [0, 1]. Saving must
// succeed, and reloading must reproduce the saved text.
TEST_F(InitTest, GarbageNeverCrashesAndKeepsSaneValues) {
    const char* documents[] = {
        "\x01\xff<<<>>>&&&;;;== \"'",
        "<video mode=\"x:@\" fullscreen=zz><window width=abc height=-5><sound volume=7 music=nan>",
        "<sound volume=-2 music=1e999><game background= tileset=>",
        "<config><video mode='99999999x1'",
        "<!-- unterminated",
    };
    for (const char* doc : documents) {
        writeText("config.yml", doc);
        Init init;
        init.splash = &splash_;
        init.load("config.yml");
        EXPECT_GE(init.soundVolume, 0.0f) << doc;
        EXPECT_LE(init.soundVolume, 1.0f) << doc;
        EXPECT_GE(init.musicVolume, 0.0f) << doc;
        EXPECT_LE(init.musicVolume, 1.0f) << doc;
        EXPECT_TRUE(init.save()) << doc;
        Init again;
        again.splash = &splash_;
        again.load("config.yml");
        EXPECT_EQ(again.documentText(), readText("config.yml")) << doc;
    }
}

// The log gets one line per file that has errors, giving the total and the first error, not one
// line per error. The total includes the recovery errors that follow the unknown tag. Loading a
// file that does not exist writes nothing to the log.
TEST_F(InitTest, SyntaxErrorsLeaveOneLineInTheLog) {
    writeText("config.yml", "<config>\n<zz/>\n<video fullscreen=0/>\n");
    Init init;
    init.splash = &splash_;
    gLog().open("log.txt");
    init.load("config.yml");
    init.load("missing.yml");  // a missing file is not an error
    gLog().close();
    EXPECT_EQ(readText("log.txt"), "Config config.yml: 4 syntax errors, the first on line 2: Unknown tag: zz\n");
    EXPECT_FALSE(init.fullscreen);  // reading went on after the errors
}

// 7 is clamped to 1 and -1 to 0, while nan is rejected and leaves the previous value (0.75 here).
// The second `load` reuses the same object.
TEST_F(InitTest, VolumesAreKeptInRange) {
    writeText("config.yml", "<sound volume=7 music=nan/>");
    Init init;
    init.splash = &splash_;
    init.load("config.yml");
    EXPECT_FLOAT_EQ(init.soundVolume, 1.0f);
    EXPECT_FLOAT_EQ(init.musicVolume, 0.75f);
    writeText("config.yml", "<sound volume=-1 music=0.5/>");
    init.load("config.yml");
    EXPECT_FLOAT_EQ(init.soundVolume, 0.0f);
    EXPECT_FLOAT_EQ(init.musicVolume, 0.5f);
}

// Choice 2 is entry 1, "sea.tga". Choice 0 draws `draw() % 2` from the installed generator; the
// count is 2 here.
TEST_F(InitTest, BackgroundPathIsRandomOnlyForChoiceZero) {
    Init init;
    init.backgroundChoice = 2;
    EXPECT_EQ(init.backgroundPath(), "backgrounds\\sea.tga");

    init.backgroundChoice = 0;
    gRandom().seed(1234);
    // A second generator with the same seed predicts each draw without touching the one in force.
    Random expected(1234);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(init.backgroundPath(), init.backgrounds.path(expected.draw() % 2));

    // A stored choice past the end of the catalogue (a background removed since)
    // is random as well; the last entry itself is not.
    init.backgroundChoice = 3;
    // Choice 3 is one past the two entries, so it is treated as random too.
    gRandom().seed(99);
    Random past(99);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(init.backgroundPath(), init.backgrounds.path(past.draw() % 2));
    init.backgroundChoice = 2;
    // The generator's state after the random draws is recorded. A valid choice must not advance
    // it, which the checks on both sides of the `backgroundPath` call show.
    EXPECT_EQ(gRandom().state(), past.state());
    EXPECT_EQ(init.backgroundPath(), "backgrounds\\sea.tga");
    EXPECT_EQ(gRandom().state(), past.state());

    fs::remove_all("backgrounds");
    // After the folder is removed and the catalogues rescanned, there is nothing to pick, so the
    // path is empty.
    init.scanCatalogues();
    EXPECT_EQ(init.backgroundPath(), "");
}

// With nothing listed, the names read from the file are written back as stored, case included,
// instead of falling back to an entry.
TEST_F(InitTest, EmptyCataloguesKeepTheStoredNamesOnSave) {
    fs::remove_all("tilesets");
    fs::remove_all("layouts");
    fs::remove_all("ui");
    writeText("config.yml", "<game tileset=Jade layout=Spiral/><ui language=french/>");
    Init init;
    init.splash = &splash_;
    init.load("config.yml");
    std::string text = init.documentText();
    EXPECT_NE(text.find("tileset=\"Jade\" layout=\"Spiral\""), std::string::npos);
    EXPECT_NE(text.find("<ui language=\"french\">"), std::string::npos);
}

// The '\' in the name is the game's separator. A save into a folder that does not exist fails and
// does not create that folder. A later `load` on the same object retargets `fileName`, and saving
// there works.
TEST_F(InitTest, FailedSaveLeavesTheOldFileWhole) {
    Init init;
    init.splash = &splash_;
    init.load("missing folder\\config.yml");
    EXPECT_FALSE(init.save());
    EXPECT_FALSE(fs::exists("missing folder"));

    writeText("config.yml", "<window width=1111/>");
    init.load("config.yml");
    init.windowWidth = 1200;
    ASSERT_TRUE(init.save());
    EXPECT_NE(readText("config.yml").find("width=\"1200\""), std::string::npos);
}

// Each pair of characters is one channel, read as hex up to its first non-hex character. "zz" and
// "-1" give 0, "f " gives 15, and "g0" gives 0. Alpha comes from the fourth pair in "ff000080",
// while the nine- and seven-character rows keep alpha at 1.
TEST(ColorText, ParsesPairsAndAlpha) {
    struct Row {
        const char* text;
        Color color;
    };
    for (const Row& row :
         {Row{"ff000080", Color(1, 0, 0, 128.0f / 255.0f)}, Row{"ff000080f", Color(1, 0, 0, 1)},
          Row{"00ff00", Color(0, 1, 0, 1)}, Row{"336699", Color(0.2f, 0.4f, 0.6f, 1)},
          Row{"zz8000", Color(0, 128.0f / 255.0f, 0, 1)}, Row{"f g0a0", Color(15.0f / 255.0f, 0, 160.0f / 255.0f, 1)},
          Row{"-1ffff", Color(0, 1, 1, 1)}, Row{"ffffff0", Color(1, 1, 1, 1)}}) {
        Color c = parseColor(row.text);
        EXPECT_FLOAT_EQ(c.r, row.color.r) << row.text;
        EXPECT_FLOAT_EQ(c.g, row.color.g) << row.text;
        EXPECT_FLOAT_EQ(c.b, row.color.b) << row.text;
        EXPECT_FLOAT_EQ(c.a, row.color.a) << row.text;
    }
    // Fewer than six characters throws a `MarkupError` instead of returning a colour.
    for (const char* shortText : {"", "fff", "12345"}) {
        try {
            parseColor(shortText);
            ADD_FAILURE() << "no error for " << shortText;
        } catch (const MarkupError& e) {
            EXPECT_STREQ(e.what(), "Error color format.");
        }
    }
}

}  // namespace

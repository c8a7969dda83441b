// The layout editor on the null platform: its start, the cursor keys in a
// plain and a turned view, Space on empty, filled and partly filled blocks,
// the even-count rule of saving, hostile layout names, the longest author, and
// files with tiles the cube cannot hold.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

#include "EditorFixture.h"
#include "board/Arcball.h"
#include "platform/Files.h"
#include "ui/UITextControls.h"

namespace fs = std::filesystem;

namespace {

constexpr float kQuarterTurn = 3.14159265f / 2;

TEST_F(EditorTest, StartsOnTheConfiguredLayoutSilently) {
    start();
    EXPECT_EQ(box("layout")->text(), "default");
    EXPECT_EQ(editor().cursor()[0], 10);
    EXPECT_EQ(editor().cursor()[1], 10);
    EXPECT_EQ(editor().cursor()[2], 10);
    EXPECT_EQ(editor().board().tileCount(), 144) << "the default layout opens whole";
    EXPECT_EQ(editor().board().droppedTiles(), 0);
    EXPECT_EQ(editor().tileCountText(), "144");
    EXPECT_FALSE(editor().helpText().empty());
    EXPECT_EQ(editor().statusText(), editor().helpText()) << "a silent load leaves the help on the status line";
    EXPECT_EQ(editor().board().gridSize()[0], 20);
}

TEST_F(EditorTest, AMissingConfiguredLayoutStartsEmptyAndSilent) {
    start([](Init& config) { config.editorLayout = "nowhere"; });
    EXPECT_EQ(editor().board().tileCount(), 0);
    EXPECT_EQ(editor().statusText(), editor().helpText());
    key(vk::F3);
    EXPECT_EQ(editor().statusText(), text("e_notfound", "nowhere"));
    key(vk::F1);
    EXPECT_EQ(editor().statusText(), editor().helpText());
}

// Pressing a key again and again stops the cursor at the cube's edge.
TEST_F(EditorTest, TheCursorStopsAtTheEdgesOfTheCube) {
    start();
    const struct {
        int key, back, axis, end;
    } cases[] = {
        {vk::Right, vk::Left, 0, 18}, {vk::Left, vk::Right, 0, 0}, {vk::Up, vk::Down, 1, 18},
        {vk::Down, vk::Up, 1, 0},     {vk::Prior, vk::End, 2, 18}, {vk::Home, vk::Next, 2, 18},
        {vk::Next, vk::Home, 2, 0},   {vk::End, vk::Prior, 2, 0},
    };
    for (const auto& c : cases) {
        key(c.key, 25);
        EXPECT_EQ(editor().cursor()[c.axis], c.end) << "key " << c.key;
        for (int a = 0; a < 3; ++a) {
            if (a != c.axis) {
                EXPECT_EQ(editor().cursor()[a], 10) << "key " << c.key << " moved axis " << a;
            }
        }
        key(c.back, c.end == 18 ? 8 : 10);
        EXPECT_EQ(editor().cursor()[c.axis], 10) << "key " << c.back;
    }
}

// The key moves the cursor along the board axis that looks most like the
// key's screen direction.
TEST(ScreenAxis, FollowsTheTurnedView) {
    const struct {
        Mat4 view;
        Vec3 direction;
        int step[3];
    } cases[] = {
        {Mat4(), Vec3(1, 0, 0), {1, 0, 0}},
        {Mat4(), Vec3(-1, 0, 0), {-1, 0, 0}},
        {Mat4(), Vec3(0, 1, 0), {0, 1, 0}},
        {Mat4(), Vec3(0, 0, -1), {0, 0, -1}},
        // A quarter turn about the vertical: the board's depth lies across the screen.
        {Mat4::rotationY(kQuarterTurn), Vec3(1, 0, 0), {0, 0, 1}},
        {Mat4::rotationY(-kQuarterTurn), Vec3(1, 0, 0), {0, 0, -1}},
        {Mat4::rotationY(kQuarterTurn), Vec3(0, 0, 1), {-1, 0, 0}},
        // Turned by 45 degrees, +x and -z look equally right: the first wins.
        {Mat4::rotationY(kQuarterTurn / 2), Vec3(1, 0, 0), {1, 0, 0}},
        // No direction at all: +x.
        {Mat4(), Vec3(0, 0, 0), {1, 0, 0}},
    };
    for (const auto& c : cases) {
        int step[3];
        screenAxis(c.view, c.direction, step);
        EXPECT_EQ(step[0], c.step[0]);
        EXPECT_EQ(step[1], c.step[1]);
        EXPECT_EQ(step[2], c.step[2]);
    }
}

TEST_F(EditorTest, AfterAQuarterTurnRightMovesAlongTheDepth) {
    start();
    editor().arcball().turnBy(Mat4::rotationY(kQuarterTurn));
    key(vk::Right);
    EXPECT_EQ(editor().cursor()[0], 10);
    EXPECT_EQ(editor().cursor()[1], 10);
    EXPECT_NE(editor().cursor()[2], 10);
    // Page Up now moves across the screen's depth: along the board's x.
    key(vk::Prior);
    EXPECT_NE(editor().cursor()[0], 10);
    EXPECT_EQ(editor().cursor()[1], 10);
}

// Space adds a tile on an empty block, removes it again, and leaves a partly
// filled block alone; the marker's state and the tile count follow.
TEST_F(EditorTest, SpaceAddsRemovesOrLeavesAlone) {
    start();
    key(vk::F4);
    ASSERT_EQ(editor().board().tileCount(), 0);
    EXPECT_EQ(editor().tileCountText(), "0");
    const struct {
        int x, y, z;
        int state, tiles;
    } steps[] = {
        {4, 4, 4, 2, 1},  // empty block: a tile is added (blue)
        {4, 4, 4, 1, 0},  // the tile sitting there: removed (green)
        {4, 4, 4, 2, 1},  // and added again
        {5, 4, 4, 0, 1},  // half of the block is that tile: nothing (red)
        {3, 5, 3, 0, 1},  // one cell of it: nothing
        {6, 4, 4, 2, 2},  // just beside it: added
    };
    for (const auto& s : steps) {
        cursorTo(s.x, s.y, s.z);
        key(vk::Space);
        EXPECT_EQ(editor().cursorState(), s.state) << s.x << " " << s.y << " " << s.z;
        EXPECT_EQ(editor().board().tileCount(), s.tiles);
        EXPECT_EQ(editor().tileCountText(), std::to_string(s.tiles));
    }
    // Moving onto the tile shows it can be removed (2); beside it, half of it (0).
    cursorTo(4, 4, 4);
    EXPECT_EQ(editor().cursorState(), 2);
    key(vk::Right);
    EXPECT_EQ(editor().cursorState(), 0);
}

TEST_F(EditorTest, CtrlMovesTheLayoutNotTheCursor) {
    writeLayout("pair", {{0, 0, 0}, {4, 0, 0}});
    start([](Init& config) { config.editorLayout = "pair"; });
    ctrlKey(vk::Right);
    EXPECT_EQ(editor().board().tile(0).x, 1);
    EXPECT_EQ(editor().board().tile(1).x, 5);
    EXPECT_EQ(editor().cursor()[0], 10);
    ctrlKey(vk::Left);
    ctrlKey(vk::Left);
    EXPECT_EQ(editor().board().tile(0).x, 0) << "the layout stays inside the cube";
    ctrlKey(vk::Prior);
    EXPECT_EQ(editor().board().tile(0).z, 1);
    EXPECT_EQ(editor().cursor()[2], 10);
}

// An odd count is refused and writes nothing; an even one is written.
TEST_F(EditorTest, SavingNeedsAnEvenTileCount) {
    const struct {
        int tiles;
        bool saved;
    } cases[] = {{143, false}, {144, true}, {1, false}, {0, true}};
    for (const auto& c : cases) {
        const std::string name = "count" + std::to_string(c.tiles);
        writeLayout(name, spreadTiles(c.tiles));
        const std::string before = fileBytes("layouts/" + name + ".qlw");
        start([&](Init& config) { config.editorLayout = name; });
        ASSERT_EQ(editor().board().tilesLeft(), c.tiles);
        box("author")->setText("Designer");
        EXPECT_EQ(editor().save(), c.saved) << c.tiles;
        if (c.saved) {
            EXPECT_EQ(editor().statusText(), text("e_saved", name));
            EXPECT_NE(fileBytes("layouts/" + name + ".qlw"), before);
            Board check(gRandom());
            ASSERT_TRUE(check.loadLayout("layouts/" + name + ".qlw", 20));
            EXPECT_EQ(check.tileCount(), c.tiles);
            EXPECT_EQ(check.author(), "Designer");
        } else {
            EXPECT_EQ(editor().statusText(), text("e_parity", name));
            EXPECT_EQ(fileBytes("layouts/" + name + ".qlw"), before) << "nothing is written";
        }
    }
}

TEST_F(EditorTest, TheSaveButtonAndF2SaveTheLayoutShown) {
    start();
    key(vk::F4);
    cursorTo(0, 0, 0);
    key(vk::Space);
    key(vk::Right, 2);
    key(vk::Space);
    box("layout")->setText("fresh");
    box("descr")->setText("Two tiles");
    UIControl* button = editor().screen()->findControl("onSave");
    ASSERT_NE(button, nullptr);
    editor().onEvent(kEventActivated, button);
    EXPECT_EQ(editor().statusText(), text("e_saved", "fresh"));
    EXPECT_EQ(gInit().editorLayout, "fresh");
    Board check(gRandom());
    ASSERT_TRUE(check.loadLayout("layouts/fresh.qlw", 20));
    EXPECT_EQ(check.tileCount(), 2);
    EXPECT_EQ(check.description(), "Two tiles");
    // Loading it again by the Load button shows what was saved.
    key(vk::F4);
    editor().onEvent(kEventActivated, editor().screen()->findControl("onLoad"));
    EXPECT_EQ(editor().statusText(), text("e_loaded", "fresh"));
    EXPECT_EQ(editor().board().tileCount(), 2);
    EXPECT_EQ(box("descr")->text(), "Two tiles");
    // Saving "Default" replaces the shipped default, whatever the case.
    box("layout")->setText("Default");
    key(vk::F2);
    EXPECT_FALSE(fs::exists("layouts/Default.qlw"));
    ASSERT_TRUE(check.loadLayout("layouts/default.qlw", 20));
    EXPECT_EQ(check.tileCount(), 2);
}

// An installed copy: saving a shipped layout writes the player's copy, and
// from then on loading the name opens that copy, so the next save adds to the
// player's work rather than to the shipped original.
TEST_F(EditorTest, AnInstalledCopyLoadsThePlayersCopyAfterASave) {
    struct Locations {
        explicit Locations(const std::string& data) {
            FileLocations player;
            player.data = data;
            setFileLocations(player);
        }
        ~Locations() { setFileLocations({}); }
    } locations(folder.path() + "/data/");
    const std::string mine = fileLocations().data + "layouts\\default.qlw";
    start();
    ASSERT_EQ(editor().board().tileCount(), 144) << "the shipped default";
    Board check(gRandom());
    auto tilesIn = [&check](const std::string& path) { return check.loadLayout(path, 20) ? check.tileCount() : -1; };

    key(vk::F4);
    cursorTo(0, 0, 0);
    key(vk::Space);
    key(vk::Right, 2);
    key(vk::Space);
    key(vk::F2);
    ASSERT_EQ(editor().statusText(), text("e_saved", "default"));
    EXPECT_EQ(tilesIn(mine), 2);
    EXPECT_EQ(tilesIn("layouts\\default.qlw"), 144) << "the shipped file is never written";
    EXPECT_EQ(gInit().layouts.path(gInit().layouts.find("default", -1)), mine) << "the list knows the saved file";

    key(vk::F4);
    key(vk::F3);
    EXPECT_EQ(editor().statusText(), text("e_loaded", "default"));
    EXPECT_EQ(editor().board().tileCount(), 2) << "the player's copy is loaded";
    key(vk::Right, 2);
    key(vk::Space);
    key(vk::Right, 2);
    key(vk::Space);
    key(vk::F2);
    EXPECT_EQ(tilesIn(mine), 4) << "the second save adds to the player's work";
    EXPECT_EQ(tilesIn("layouts\\default.qlw"), 144);
}

// Names that would lead out of the layouts folder: the load finds nothing, the
// save refuses, and no file appears anywhere.
TEST_F(EditorTest, HostileNamesNeverLeaveTheLayoutsFolder) {
    fs::create_directories("outside");
    writeLayout("../outside/bait", {{0, 0, 0}, {4, 0, 0}});
    start();
    const std::string names[] = {
        "../outside/bait", "..\\outside\\bait",        "..", "sub/name", "sub\\name", "C:name", "c:\\name", "/tmp/name",
        "tab\tname",       std::string("nul\x01name"), "",   "a..b"};
    auto filesNow = [] {
        std::vector<std::string> files;
        for (auto it = fs::recursive_directory_iterator("."); it != fs::recursive_directory_iterator(); ++it)
            files.push_back(it->path().string());
        return files;
    };
    for (const std::string& name : names) {
        EXPECT_FALSE(isSafeLayoutName(name)) << name;
        box("layout")->setText(name);
        key(vk::F3);
        EXPECT_EQ(editor().statusText(), text("e_notfound", name)) << name;
        EXPECT_EQ(editor().board().tileCount(), 0) << name;
        cursorTo(0, 0, 0);
        key(vk::Space);
        key(vk::Right, 2);
        key(vk::Space);
        const std::vector<std::string> before = filesNow();
        EXPECT_FALSE(editor().save()) << name;
        EXPECT_EQ(editor().statusText(), text("e_badname", name)) << name;
        EXPECT_EQ(filesNow(), before) << name;
    }
    EXPECT_EQ(gInit().editorLayout, "default") << "a refused name is not kept";
    EXPECT_TRUE(isSafeLayoutName("My layout 2"));
}

TEST_F(EditorTest, ANameWithAnyControlCharacterIsRefused) {
    start();
    cursorTo(0, 0, 0);
    key(vk::Space);
    key(vk::Right, 2);
    key(vk::Space);
    std::vector<int> controls;
    for (int c = 0x01; c <= 0x1F; ++c) controls.push_back(c);
    controls.push_back(0x7F);
    for (const int c : controls) {
        const std::string name = std::string("made") + static_cast<char>(c) + "here";
        EXPECT_FALSE(isSafeLayoutName(name)) << "character " << c;
        box("layout")->setText(name);
        EXPECT_FALSE(editor().save()) << "character " << c;
        EXPECT_EQ(editor().statusText(), text("e_badname", name)) << "character " << c;
    }
    EXPECT_TRUE(isSafeLayoutName("made here~"));
    EXPECT_EQ(gInit().editorLayout, "default") << "a refused name is not kept";
}

TEST_F(EditorTest, AMaximisedWindowKeepsTheSizeItHadBefore) {
    start();
    editor().onResize(1000, 700);
    editor().maximized = true;
    editor().onResize(1600, 1000);
    EXPECT_EQ(gInit().windowWidth, 1000) << "the size to go back to";
    EXPECT_EQ(gInit().windowHeight, 700);
}

// The locale's texts are formats read from a file: only the first "%s" (and
// "%d") is filled, nothing else is read, and the name is never read as one.
TEST(FillStatus, FillsTheFirstPlaceholdersOnly) {
    EXPECT_EQ(fillStatus("Layout \"%s\" saved.", "tower"), "Layout \"tower\" saved.");
    EXPECT_EQ(fillStatus("%n %s %s %x %d %d", "a%sb%n", 3), "%n a%sb%n %s %x 3 %d");
    EXPECT_EQ(fillStatus("no placeholder", "x"), "no placeholder");
    EXPECT_EQ(fillStatus("trailing %", "x"), "trailing %");
}

TEST_F(EditorTest, AHostileLocaleTextDoesNoHarm) {
    start();
    // Read from a file: "%n" and a second "%s" must reach printf nowhere.
    std::ofstream("hostile.yml") << "<locale><str name=\"e_saved\">%n%s%s%s%n</str></locale>";
    gLocale().load("hostile.yml");
    box("layout")->setText("pctn%n");
    key(vk::F2);
    EXPECT_EQ(editor().statusText(), "%npctn%n%s%s%n");
    EXPECT_TRUE(fs::exists("layouts/pctn%n.qlw"));
}

TEST_F(EditorTest, TheAuthorAndDescriptionHoldWhatTheFileCan) {
    // The longest texts a layout file can hold come in whole and go out whole.
    const std::string author(32767, 'a'), description(32767, 'd');
    {
        const std::vector<uint8_t> bytes = layoutBytes({{0, 0, 0}, {4, 0, 0}}, 2, author, description);
        std::ofstream("layouts/long.qlw", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    start([](Init& config) { config.editorLayout = "long"; });
    for (const char* name : {"author", "descr"}) {
        UIEdit* edit = box(name);
        EXPECT_EQ(edit->maxLength(), 32767) << name;
        EXPECT_EQ(edit->length(), 32767) << name;
        EXPECT_FALSE(edit->typeChar('c')) << name << " takes no byte past 32767";
    }
    ASSERT_TRUE(editor().save()) << editor().statusText();
    Board check(gRandom());
    ASSERT_TRUE(check.loadLayout("layouts/long.qlw", 20));
    EXPECT_EQ(check.author(), author);
    EXPECT_EQ(check.description(), description);
}

// A file from elsewhere with tiles outside the cube or on other tiles: the
// status line counts them, nothing is written until F2, and F2 saves what the
// editor shows.
TEST_F(EditorTest, TilesTheCubeCannotHoldAreCountedAndSavedOnlyOnF2) {
    writeLayout("foreign", {{0, 0, 0}, {-2, 0, 0}, {19, 0, 0}, {1, 0, 0}, {4, 0, 0}, {0, 30, 0}});
    const std::string before = fileBytes("layouts/foreign.qlw");
    start([](Init& config) { config.editorLayout = "foreign"; });
    EXPECT_EQ(editor().board().tileCount(), 2);
    EXPECT_EQ(editor().statusText(), text("e_dropped", "foreign", 4)) << "even a silent start says so";
    EXPECT_NE(editor().statusText().find('4'), std::string::npos);
    key(vk::F3);
    EXPECT_EQ(editor().statusText(), text("e_dropped", "foreign", 4));
    for (int i = 0; i < 5; ++i) editor().onFrame();
    EXPECT_EQ(fileBytes("layouts/foreign.qlw"), before) << "nothing is written before F2";
    key(vk::F2);
    EXPECT_EQ(editor().statusText(), text("e_saved", "foreign"));
    Board check(gRandom());
    ASSERT_TRUE(check.loadLayout("layouts/foreign.qlw", 20));
    EXPECT_EQ(check.tileCount(), 2);
    EXPECT_EQ(check.droppedTiles(), 0);
}

TEST_F(EditorTest, AFailedWriteIsNotReportedAsSaved) {
    start();
    // A folder where the file should be: the write fails.
    fs::create_directories("layouts/blocked.qlw");
    box("layout")->setText("blocked");
    EXPECT_FALSE(editor().save());
    EXPECT_EQ(editor().statusText(), text("e_notsaved", "blocked"));
}

TEST_F(EditorTest, TheWindowSizeIsKeptAndFramesSpinThePointer) {
    start();
    editor().onResize(1000, 700);
    EXPECT_EQ(gInit().windowWidth, 1000);
    EXPECT_EQ(gInit().windowHeight, 700);
    editor().fullscreen = true;
    editor().onResize(640, 480);
    EXPECT_EQ(gInit().windowWidth, 1000) << "a full-screen size is not the window's";
    editor().fullscreen = false;

    editor().onFrame();
    const float angle = editor().spinAngle();
    platform.clock += 20;
    editor().onFrame();
    EXPECT_NEAR(editor().spinAngle(), angle + 2.0f, 1e-3f);
    platform.clock += 1000;
    editor().onFrame();
    EXPECT_NEAR(editor().spinAngle(), angle + 6.0f, 1e-3f) << "a frame counts at most 0.04 s";
    for (int i = 0; i < 100; ++i) {
        platform.clock += 40;
        editor().onFrame();
    }
    EXPECT_GE(editor().spinAngle(), 0.0f);
    EXPECT_LE(editor().spinAngle(), 360.0f);
}

TEST_F(EditorTest, F10AndExitQuitAfterSavingTheConfiguration) {
    start();
    box("layout")->setText("tower");
    key(vk::F3);
    editor().onEvent(kEventActivated, editor().screen()->findControl("onExit"));
    Init saved;
    saved.loadStartup();
    EXPECT_EQ(saved.editorLayout, "tower");
}

// The name box has the focus from the start: Backspace and letters edit it.
TEST_F(EditorTest, TypingGoesToTheNameBox) {
    start();
    key(vk::Back, 7);
    for (char c : std::string("made")) editor().onChar(c);
    EXPECT_EQ(box("layout")->text(), "made");
}

// The desktop sends a Space press as a key and as a character. In the name
// box (which has the focus from the start) it toggles a tile and types
// nothing; in the author and description boxes it types a space and leaves
// the layout alone.
TEST_F(EditorTest, SpaceTogglesATileUnlessItIsTypedIntoAFreeText) {
    start();
    key(vk::F4);
    auto press = [&](char c) {
        editor().onKeyDown(c == ' ' ? vk::Space : std::toupper(static_cast<unsigned char>(c)));
        editor().onChar(c);
    };
    const std::string name = box("layout")->text();
    press(' ');
    EXPECT_EQ(editor().board().tileCount(), 1);
    EXPECT_EQ(box("layout")->text(), name) << "no space typed into the name";
    for (const char* free : {"author", "descr"}) {
        box(free)->setFocus();
        box(free)->setText("");
        for (char c : std::string("a tall tower")) press(c);
        EXPECT_EQ(box(free)->text(), "a tall tower") << free;
        EXPECT_EQ(editor().board().tileCount(), 1) << "typing in " << free << " changed the layout";
    }
    box("layout")->setFocus();
    press(' ');
    EXPECT_EQ(editor().board().tileCount(), 0);
}

// A description longer than its box is typed whole and shows its end inside
// the box; the arrows still move the cursor and leave the text alone.
TEST_F(EditorTest, LongTextsScrollInTheirBoxesAndTheArrowsMoveTheCursor) {
    start();
    for (const char* name : {"layout", "author", "descr"}) {
        UIEdit* edit = box(name);
        edit->setFocus();
        edit->setText("");
        const std::string typed = "a_rather_long_text_about_a_tower_of_many_floors_" + std::string(name);
        for (char c : typed) editor().onChar(c);
        EXPECT_EQ(edit->text(), typed) << name;
        const size_t from = edit->shownFrom();
        EXPECT_GT(from, 0u) << name << ": the box is narrower than the text";
        EXPECT_LE(scaledTextWidth(edit->font(), edit->text().substr(from) + '|', edit->fontSize()),
                  edit->width() - 2 * edit->textInset())
            << name;

        cursorTo(4, 4, 4);
        const int before[3] = {editor().cursor()[0], editor().cursor()[1], editor().cursor()[2]};
        key(vk::Left);
        EXPECT_EQ(editor().cursor()[0], before[0] - 1) << name;
        EXPECT_EQ(before[1], editor().cursor()[1]);
        EXPECT_EQ(edit->text(), typed) << name << ": Left takes nothing from the box";
    }
}

// The help line fits the screens' 800-unit box (all of a 1024 x 768 window)
// in every language, wrapped onto lines no wider than the line's own width.
TEST_F(EditorTest, TheHelpLineFitsTheWindowInEveryLanguage) {
    for (const char* language : {"english", "german"}) {
        start([&](Init& config) { config.languageIndex = config.languages.find(language, -1); });
        auto* help = editor().screen()->findControlAs<UINamedText>("statusStr");
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->text(), editor().helpText());
        float left = 0;
        for (const UIControl* c = help; c; c = c->parent()) left += c->x();
        EXPECT_LE(left + help->width(), 800) << language;
        EXPECT_GE(help->lines().size(), 2u) << language << ": too long for one line";
        for (const std::string& line : help->lines())
            EXPECT_LE(scaledTextWidth(help->font(), line, help->fontSize()), help->width()) << language << line;
    }
}

// Both shipped languages give the editor its whole screen and every text.
TEST_F(EditorTest, EveryLanguageHasTheScreenAndTheTexts) {
    std::set<std::string> helpTexts;
    for (const char* language : {"english", "german"}) {
        start([&](Init& config) { config.languageIndex = config.languages.find(language, -1); });
        ASSERT_NE(editor().screen(), nullptr);
        for (const char* name :
             {"layout", "author", "descr", "tileCount", "statusStr", "onLoad", "onSave", "onClear", "onExit"})
            EXPECT_NE(editor().screen()->findControl(name), nullptr) << language << " " << name;
        EXPECT_EQ(gInit().languages.name(gInit().languageIndex), language);
        EXPECT_FALSE(editor().helpText().empty()) << language;
        helpTexts.insert(editor().helpText());
        for (const char* key : {"e_loaded", "e_notfound", "e_saved", "e_parity", "e_badname", "e_notsaved"})
            EXPECT_NE(gLocale().str(key).find("%s"), std::string::npos) << language << " " << key;
        EXPECT_NE(gLocale().str("e_dropped").find("%d"), std::string::npos) << language;
    }
    EXPECT_EQ(helpTexts.size(), 2u) << "each language has its own help";
}

}  // namespace

// Minimised or hidden, no frame would come to wait for the music's fade: a
// quit then ends the editor at once.
TEST_F(EditorTest, AQuitWhileTheWindowIsHiddenEndsAtOnce) {
    start();
    editor().onMessage(InputEvent::make(EventKind::Activate, 0));
    editor().running = true;
    editor().quit();
    EXPECT_FALSE(editor().running);
}

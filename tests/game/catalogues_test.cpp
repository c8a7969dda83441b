// The catalogues as the player sees them: display names, the selection lists of
// the screens, tileset documents and the faces built from them, the new-game
// screen's thumbnail and layout information.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/HeapView.h"
#include "core/Random.h"
#include "game/Catalogues.h"
#include "markup/Init.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "render/Locale.h"
#include "support/BoardFixtures.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "support/UITestSupport.h"
#include "ui/UIImage.h"
#include "ui/UILayout.h"
#include "ui/UIManager.h"
#include "ui/UISelect.h"
#include "ui/UITextControls.h"

namespace {

// Writes a file of the working folder, making its folders.
void put(const std::string& path, const std::string& text) {
    // The path is taken apart so that its folder part can be made before the file is opened.
    std::filesystem::path file(path);
    // A bare name such as "x.qlw" has no parent path and makes no folder; folders that already
    // exist are left as they are.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the "\n" of the tileset documents as one byte, and the temporary stream
    // closes at the end of the statement, so the file is complete and replaces any earlier
    // contents before put returns.
    std::ofstream(file, std::ios::binary) << text;
}

// Each case traces the rule: "BUDDY.Old.yml" is cut to "BUDDY" and everything after the first
// letter is lowered to give "Buddy"; ".hidden.yml" is cut at its first byte and leaves nothing;
// "3d" keeps its digit; the last case expects only its ASCII capital to be lowered while the other
// bytes stay as they are.
TEST(DisplayName, CutsAtTheFirstDotAndCapitalisesTheFirstLetterOnly) {
    struct Case {
        const char* fileName;
        const char* shown;
    } cases[] = {
        {"castle.qlw", "Castle"},
        {"BUDDY.Old.yml", "Buddy"},
        {"ab.cd.qlw", "Ab"},
        {"english", "English"},
        {"", ""},
        {".hidden.yml", ""},
        {"3d.qlw", "3d"},
        {"\xe9T\xc9.jpg", "\xe9t\xc9"},
    };
    // The file name is streamed after each check so that a failure names its case.
    for (const Case& c : cases) EXPECT_EQ(displayName(c.fileName), c.shown) << c.fileName;
}

// A content folder with two languages, three layouts, two backgrounds and two
// tilesets, screens built from documents in memory, and a display device on the
// null platform (the faces load their pictures through it).
class CataloguesTest : public support::NullDeviceTest {
protected:
    // The fixed font is set and the temporary folder entered before anything else, so every
    // relative path below lands in the scratch folder and the screens measure text the same way on
    // each run.
    CataloguesTest() {
        uitest::useFixedFont();
        folder.enter();
        // The two language catalogues are listed from empty folders, so a language needs only its
        // folder to appear.
        std::filesystem::create_directories("ui/english");
        std::filesystem::create_directories("ui/german");
        // The contents of these files do not matter to the lists, which go by file name;
        // "pyramid.old.qlw" checks that the shown name is cut at the first dot.
        for (const char* name : {"layouts/default.qlw", "layouts/Castle.qlw", "layouts/pyramid.old.qlw",
                                 "backgrounds/castle.jpg", "backgrounds/SEA.jpg"})
            put(name, "x");
        // buddy asks for a 4 x 2 grid with 3 faces, and first="1" skips cell 0, so its faces are
        // cells 1, 2 and 3.
        put("tilesets/buddy.yml",
            "<tileset>\n  <texture filename=\"buddy.png\" width=\"4\" height=\"2\" count=\"3\" first=\"1\"/>\n"
            "  <thumbnail filename=\"buddy_thumb.tga\"/>\n</tileset>\n");
        // celestial asks for a 2 x 2 grid with 4 faces and skips nothing, and it is written on one
        // line with no line breaks.
        put("tilesets/celestial.yml",
            "<tileset><texture filename=\"celestial.png\" width=\"2\" height=\"2\" count=\"4\"/>"
            "<thumbnail filename=\"celestial_thumb.tga\"/></tileset>");
        Image picture;
        picture.width = 8;
        picture.height = 4;
        // An 8 x 4 picture at four bytes a pixel takes 128 bytes; cut into buddy's 4 x 2 grid,
        // each cell is 2 x 2 pixels.
        picture.pixels.assign(8 * 4 * 4, 200);
        writePng("tilesets/buddy.png", picture);
        writePng("tilesets/celestial.png", picture);
        // "CASTLE" in the locale matches the shown names "Castle" of the layouts and the
        // backgrounds, so the mapping ignores case; "german" has no mapping and shows as "German".
        locale.parse(
            "<locale><str name=\"random_bg\">Random</str><map incoming=\"CASTLE\">Burg</map>"
            "<map incoming=\"english\">Englisch</map></locale>");
    }

    // The faces go while the device they were made on still exists.
    void TearDown() override {
        // Loading an empty picture name with a zero grid empties the faces, which releases their
        // textures before the base class takes the device down.
        faces.load({}, 0, 0, 0, false);
        NullDeviceTest::TearDown();
    }

    // Lists the content folder.
    Init& scan() {
        // Each scan builds a new configuration, so files written since the last scan are listed; a
        // reference from an earlier scan is left dangling once the old configuration is replaced.
        config = std::make_unique<Init>();
        return *config;
    }
    std::unique_ptr<UILayout> screen(const std::string& document) {
        auto layout = std::make_unique<UILayout>();
        layout->loadLayoutText("screen", document, false);
        return layout;
    }
    static std::vector<std::string> optionsOf(const UILayout& screen, const std::string& name) {
        // An empty vector comes back when the screen has no list of that name, including when a
        // control of another type holds the name.
        auto* list = screen.findControlAs<UISelect>(name);
        return list ? list->options() : std::vector<std::string>{};
    }
    // A tileset document of the folder as the configuration's current tileset.
    void useTileset(const std::string& yml) {
        // The fixed name "zz" sorts after buddy and celestial, so their indexes stay 0 and 1; each
        // call overwrites the document of the last one.
        put("tilesets/zz.yml", yml);
        scan();
        // find gives -1 when the name is absent, and the assertion stops the test there.
        config->tilesetIndex = config->tilesets.find("zz", -1);
        ASSERT_GE(config->tilesetIndex, 0);
    }
    static std::vector<uint32_t> cellsOf(const TileFaces& faces) {
        std::vector<uint32_t> cells;
        // Faces hold consecutive cells: a first cell of 1 and a count of 3 give {1, 2, 3}.
        for (int i = 0; i < faces.count(); ++i) cells.push_back(static_cast<uint32_t>(faces.firstCell() + i));
        return cells;
    }

    // Members are destroyed in reverse order, so the temporary folder goes last, after the faces,
    // the loader and the screens' manager.
    support::TempFolder folder;
    UIManager manager;
    // The manager is registered as a service for as long as the fixture lives, so screens built in
    // a test can reach it.
    ScopedService<ServiceSlot<UIManager>, UIManager> managerInForce{manager};
    YLocale locale;
    std::unique_ptr<Init> config;
    TilesetLoader loader;
    TileFaces faces;
};

TEST_F(CataloguesTest, DisplayNamesFollowCatalogueOrder) {
    scan();
    // Byte order puts "Castle.qlw" before "default.qlw" because 'C' comes before 'd'.
    EXPECT_EQ(displayNames(config->layouts), (std::vector<std::string>{"Castle", "Default", "Pyramid"}));
    // Byte order: upper case before lower case.
    EXPECT_EQ(displayNames(config->backgrounds), (std::vector<std::string>{"Sea", "Castle"}));
    EXPECT_EQ(displayName(config->backgrounds, 1), "Castle");
    // An index one past the two backgrounds, like the negative one below, gives an empty name
    // rather than failing.
    EXPECT_EQ(displayName(config->backgrounds, 2), "");
    EXPECT_EQ(displayName(config->backgrounds, -1), "");
}

TEST_F(CataloguesTest, ListsAreFilledWithTranslatedNamesAndTheBackgroundListStartsWithRandom) {
    scan();
    auto options = screen(
        "<layout><select name=\"language\"><option>stale</option></select><select name=\"layout\"/>"
        "<select name=\"tileset\"/><select name=\"background\"/></layout>");
    // The new-game screen holds a text where a list is looked for; the view-scores
    // screen lacks its list and the scores screen is not loaded.
    auto newGame = screen("<layout><text name=\"gameLayout\">keep</text><select name=\"gameTileset\"/></layout>");
    auto viewScores = screen("<layout><text name=\"other\">x</text></layout>");
    // The lookup answers null for the scores screen, so the fill has to pass over a screen that is
    // not loaded.
    ScreenLookup screens = [&](const std::string& name) -> UILayout* {
        if (name == kOptionsScreen) return options.get();
        if (name == kNewGameScreen) return newGame.get();
        if (name == kViewScoresScreen) return viewScores.get();
        return nullptr;
    };

    for (int pass = 0; pass < 2; ++pass) {  // filling again replaces the items
        fillSelectLists(*config, locale, screens);
        // The stale option is gone, "english" is translated, and "german" keeps its shown name.
        EXPECT_EQ(optionsOf(*options, "language"), (std::vector<std::string>{"Englisch", "German"}));
        EXPECT_EQ(optionsOf(*options, "layout"), (std::vector<std::string>{"Burg", "Default", "Pyramid"}));
        EXPECT_EQ(optionsOf(*options, "tileset"), (std::vector<std::string>{"Buddy", "Celestial"}));
        // Entry i of the backgrounds is item i + 1.
        EXPECT_EQ(optionsOf(*options, "background"), (std::vector<std::string>{"Random", "Sea", "Burg"}));
        EXPECT_EQ(optionsOf(*newGame, "gameTileset"), (std::vector<std::string>{"Buddy", "Celestial"}));
        // The text control that holds the list's name keeps its text, so only a real list is
        // filled.
        EXPECT_EQ(newGame->findControlAs<UINamedText>("gameLayout")->text(), "keep");
    }
    // The lists took their width from the new items.
    EXPECT_GT(options->findControl("background")->width(), 0);
}

TEST_F(CataloguesTest, TheBackgroundListHasItsRandomItemWithoutBackgrounds) {
    // The backgrounds folder is removed before the scan, so the catalogue has no entries at all.
    std::filesystem::remove_all("backgrounds");
    scan();
    auto options = screen("<layout><select name=\"background\"/></layout>");
    fillSelectLists(*config, locale,
                    [&](const std::string& name) { return name == kOptionsScreen ? options.get() : nullptr; });
    EXPECT_EQ(optionsOf(*options, "background"), (std::vector<std::string>{"Random"}));
}

TEST_F(CataloguesTest, ADocumentWithOnlyItsRootTagGivesTheDefaults) {
    put("tilesets/root.yml", "<tileset></tileset>");
    // The path is given with the backslash form that the catalogue paths and the log lines use.
    ASSERT_TRUE(loader.load("tilesets\\root.yml"));
    EXPECT_EQ(loader.pictureFile(), "");
    EXPECT_EQ(loader.columns(), 8);
    EXPECT_EQ(loader.rows(), 8);
    // The defaults are an 8 x 8 grid with a count equal to the whole grid: 8 * 8 = 64.
    EXPECT_EQ(loader.count(), 64);
    EXPECT_FALSE(loader.skipFirst());
    EXPECT_EQ(loader.thumbnailFile(), "");
    EXPECT_EQ(loader.errorCount(), 0);

    // As the current tileset it names no picture: no faces, one log line.
    useTileset("<tileset/>");
    EXPECT_FALSE(loadTileset(*config, loader, faces));
    EXPECT_EQ(faces.count(), 0);
    EXPECT_TRUE(log.has("Tileset tilesets\\zz.yml names no face picture"));
}

TEST_F(CataloguesTest, FirstSkipsTheFirstCellWhenItStartsWithANonZeroNumber) {
    // A leading space is passed over before the digit in " 7x", and the trailing letter does not
    // matter.
    for (const char* first : {"1", "2", " 7x"}) {
        loader.parse(std::string("<tileset><texture first=\"") + first + "\"/></tileset>");
        EXPECT_TRUE(loader.skipFirst()) << first;
    }
    // "00" reads as zero, and "x1" does not start with a number, so neither of them skips a cell.
    for (const char* first : {"0", "", "x1", "00"}) {
        loader.parse(std::string("<tileset><texture first=\"") + first + "\"/></tileset>");
        EXPECT_FALSE(loader.skipFirst()) << first;
    }
}

TEST_F(CataloguesTest, TheCurrentTilesetBecomesFacesWithBumpsCutFromItsPicture) {
    scan();  // buddy: 4 x 2 cells of 2 x 2 pixels, 3 faces, the first cell skipped
    ASSERT_TRUE(loadTileset(*config, loader, faces));
    // The 8 x 4 picture over buddy's 4 x 2 grid gives cells of 2 x 2 pixels, and three of them
    // become layers.
    EXPECT_TRUE(log.has("Load array texture tilesets\\buddy.png: 3 layers of 2 x 2, ok"));
    EXPECT_EQ(cellsOf(faces), (std::vector<uint32_t>{1, 2, 3}));
    // The bump array is built alongside the faces with the same number of layers.
    for (const XTextureBase* array : {faces.faces(), faces.bumps()}) {
        ASSERT_NE(array->texture(), nullptr);
        EXPECT_EQ(array->texture()->layers(), 3);
    }
}

TEST_F(CataloguesTest, AMissingDocumentDoesNotKeepTheValuesOfTheLastOne) {
    scan();
    // Index 0 is buddy, the first tileset in byte order.
    ASSERT_TRUE(loader.load(config->tilesets.path(0)));
    EXPECT_EQ(loader.pictureFile(), "buddy.png");
    EXPECT_FALSE(loader.load("tilesets\\gone.yml"));
    EXPECT_TRUE(log.has("Tileset tilesets\\gone.yml not found"));
    EXPECT_EQ(loader.pictureFile(), "");
    // A failed load resets every value to its default, so the count falls back to 64 rather than
    // keeping buddy's 3.
    EXPECT_EQ(loader.count(), 64);
    EXPECT_EQ(loader.thumbnailFile(), "");

    // Nor do the faces: a configuration without tilesets builds none.
    ASSERT_TRUE(loadTileset(*config, loader, faces));
    std::filesystem::remove_all("tilesets");
    scan();
    EXPECT_FALSE(loadTileset(*config, loader, faces));
    EXPECT_EQ(faces.count(), 0);
}

TEST_F(CataloguesTest, DamagedOrHostileDocumentsAreLoggedAndNeverAskForMoreThanTheGridHolds) {
    // Worked cases: a 2 x 2 grid holds 4 cells, so a count of 2000000000 is cut to 4; with first
    // set, the 9 asked for are cut to the 3 cells after cell 0; a 1 x 1 grid with first set holds
    // 0 cells against the default 64, so no faces are built.
    struct Case {
        const char* yml;
        std::vector<uint32_t> cells;  // of the faces built
        const char* line;             // logged
    } cases[] = {
        // Broken syntax: the values read before the damage stay.
        {"<tileset><texture filename=\"buddy.png\" width=\"2\" height=\"1\" count=\"2\"/><bogus x=\"1\">\n"
         "<thumbnail filename=\"t.tga\"/></tileset><thumbnail filename=",
         {0, 1},
         " syntax errors, the first on line 1: "},
        {"<tileset><texture filename=\"buddy.png\" width=\"2\" height=\"2\" count=\"2000000000\"/></tileset>",
         {0, 1, 2, 3},
         "Tileset tilesets\\zz.yml: 2000000000 faces asked for, the grid holds 4"},
        {"<tileset><texture filename=\"buddy.png\" width=\"2\" height=\"2\" count=\"9\" first=\"1\"/></tileset>",
         {1, 2, 3},
         "Tileset tilesets\\zz.yml: 9 faces asked for, the grid holds 3"},
        {"<tileset><texture filename=\"buddy.png\" width=\"100000\" height=\"100000\"/></tileset>",
         {},
         "Tileset tilesets\\zz.yml: a grid of 100000 x 100000 cells cannot be cut"},
        {"<tileset><texture filename=\"buddy.png\" width=\"-2\"/></tileset>",
         {},
         "Tileset tilesets\\zz.yml: a grid of -2 x 8 cells cannot be cut"},
        {"<tileset><texture filename=\"buddy.png\" count=\"-5\"/></tileset>",
         {},
         "Tileset tilesets\\zz.yml has no faces"},
        {"<tileset><texture filename=\"buddy.png\" width=\"1\" height=\"1\" first=\"1\"/></tileset>",
         {},
         "Tileset tilesets\\zz.yml: 64 faces asked for, the grid holds 0"},
    };
    for (const Case& c : cases) {
        log.clear();
        // Five faces from the earlier picture are loaded first, so each case shows that a failed
        // or clamped load leaves none of them behind.
        faces.load("tilesets\\buddy.png", 4, 2, 5, false);  // faces of an earlier tileset
        useTileset(c.yml);
        // loadTileset reports success exactly when some faces were built.
        EXPECT_EQ(loadTileset(*config, loader, faces), !c.cells.empty()) << c.yml;
        EXPECT_EQ(cellsOf(faces), c.cells) << c.yml;
        // The whole log is printed on failure, so the missing line can be compared with what was
        // written.
        EXPECT_NE(log.text().find(c.line), std::string::npos) << c.yml << "\n" << log.text();
    }
}

TEST_F(CataloguesTest, TakeOverTilesetReloadsOnlyWhenTheChoiceChanged) {
    scan();
    auto newGame = screen("<layout><select name=\"gameTileset\"/></layout>");
    fillSelectLists(*config, locale, [&](const std::string&) { return newGame.get(); });
    auto* list = newGame->findControlAs<UISelect>("gameTileset");
    ASSERT_TRUE(loadTileset(*config, loader, faces));
    // The counts taken here show later whether a call created textures and whether old ones were
    // freed.
    const int created = gpu().texturesCreated, alive = gpu().texturesAlive();

    list->setIndex(0);  // the current one
    // Choosing the tileset already in use returns false and uploads nothing.
    EXPECT_FALSE(takeOverTileset(*config, newGame.get(), loader, faces));
    EXPECT_EQ(gpu().texturesCreated, created) << "nothing loaded again";

    list->setIndex(1);
    EXPECT_TRUE(takeOverTileset(*config, newGame.get(), loader, faces));
    EXPECT_EQ(config->tilesetIndex, 1);
    EXPECT_EQ(cellsOf(faces), (std::vector<uint32_t>{0, 1, 2, 3}));  // celestial's grid
    // Two textures are created and the number alive stays the same, so the two textures of buddy
    // were released.
    EXPECT_EQ(gpu().texturesCreated, created + 2) << "the faces and the bumps of the new tileset";
    EXPECT_EQ(gpu().texturesAlive(), alive) << "the old tileset's textures are gone";
    // Once celestial is current, asking again for the same choice changes nothing.
    EXPECT_FALSE(takeOverTileset(*config, newGame.get(), loader, faces));

    // Without the list nothing is chosen.
    auto bare = screen("<layout><text name=\"gameTileset\">x</text></layout>");
    // A text control under the list's name counts as no list, so the current index stays 1.
    EXPECT_FALSE(takeOverTileset(*config, bare.get(), loader, faces));
    EXPECT_EQ(config->tilesetIndex, 1);
}

TEST_F(CataloguesTest, TheNewGameScreenShowsTheThumbnailAndTheLayoutInformation) {
    scan();
    auto newGame = screen(
        "<layout><select name=\"gameTileset\"/><img name=\"thumbnail\" src=\"\" width=\"10\" height=\"10\"/>"
        "<text name=\"tiles\">-</text><text name=\"author\">-</text><text name=\"descr\">-</text></layout>");
    fillSelectLists(*config, locale, [&](const std::string&) { return newGame.get(); });
    ASSERT_TRUE(loadTileset(*config, loader, faces));
    // Only the list's selection changes here; the configuration's tileset is not taken over.
    newGame->findControlAs<UISelect>("gameTileset")->setIndex(1);
    showThumbnail(newGame.get(), *config, loader);
    // The thumbnail follows the list's selection: the name from celestial's document, prefixed
    // with the tilesets folder.
    EXPECT_EQ(newGame->findControlAs<UIImage>("thumbnail")->texture(), "tilesets\\celestial_thumb.tga");
    // The faces built stay buddy's three, because showing a thumbnail loads no faces.
    EXPECT_EQ(faces.count(), 3);  // the faces built stay buddy's

    Random random;
    Board board(random);
    const std::vector<uint8_t> bytes = layoutBytes({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}}, 2, "Ann", "Flat");
    ASSERT_TRUE(board.loadLayoutData(bytes.data(), bytes.size(), 0));
    // The description passed in replaces the "Flat" stored in the layout's bytes, while the author
    // comes from the file.
    showLayoutInfo(newGame.get(), board, "Flach");
    // The count of tiles is shown as text: the four positions in the bytes give "4".
    EXPECT_EQ(newGame->findControlAs<UINamedText>("tiles")->text(), "4");
    EXPECT_EQ(newGame->findControlAs<UINamedText>("author")->text(), "Ann");
    EXPECT_EQ(newGame->findControlAs<UINamedText>("descr")->text(), "Flach");

    // A screen without the controls is left alone.
    auto bare = screen("<layout><text name=\"other\">x</text></layout>");
    // A screen without these controls, and a null screen as well, are passed without a crash and
    // left unchanged.
    showThumbnail(bare.get(), *config, loader);
    showLayoutInfo(bare.get(), board, "Flach");
    showThumbnail(nullptr, *config, loader);
}

// A shipped layout is described in the player's language by the locale; the
// layouts the player saved, a copy of a shipped one among them, keep the text
// of their file, as does a shipped layout the locale does not describe.
TEST_F(CataloguesTest, AShippedLayoutsDescriptionComesFromTheLocaleAndAPlayersFromTheFile) {
    namespace fs = std::filesystem;
    FileLocations player;
    player.data = (fs::current_path() / "player").string() + "/";
    fs::create_directories("player/layouts");
    put("player/layouts/castle.qlw", "x");
    put("player/layouts/mine.qlw", "x");
    // The player's folder is in force only for the scan, so its layouts are listed together with
    // the shipped ones before the locations are reset.
    setFileLocations(player);
    Init& config = scan();
    setFileLocations({});
    locale.parse(
        "<locale><str name=\"layout_default\">Eine Stufenpyramide</str>"
        "<str name=\"layout_castle\">Eine Burg</str><str name=\"layout_mine\">Nicht meine</str></locale>");

    struct Case {
        const char* layout;
        const char* shown;
    } cases[] = {
        {"default", "Eine Stufenpyramide"},  // shipped, described
        {"pyramid", "from the file"},        // shipped, not described
        {"castle", "from the file"},         // the player's copy of a shipped layout
        {"mine", "from the file"},           // the player's own
    };
    for (const Case& c : cases) {
        const int index = config.layouts.find(c.layout, -1);
        ASSERT_GE(index, 0) << c.layout;
        // The test expects "castle" to be the player's copy, which keeps its file's text even
        // though the locale describes that name.
        EXPECT_EQ(layoutDescription(config, index, locale, "from the file"), c.shown) << c.layout;
    }
    // An index of -1, like one equal to the count, is out of range and falls back to the text
    // given.
    EXPECT_EQ(layoutDescription(config, -1, locale, "from the file"), "from the file");
    EXPECT_EQ(layoutDescription(config, config.layouts.count(), locale, "from the file"), "from the file");
}

}  // namespace

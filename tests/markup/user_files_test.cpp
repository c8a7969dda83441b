// The player's own files in an installed copy: saved layouts joining the
// shipped list (one of the same name in its place), config.yml in the player's
// configuration folder, and catalogue names that cannot lead out of a folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "markup/Catalogue.h"
#include "markup/Init.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& path, const std::string& text = "") {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A content folder as the working folder, and the player's folders beside it.
class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        root_ = fs::temp_directory_path() / ("tessara_user_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "share");
        fs::current_path(root_ / "share");
        touch("layouts/default.qlw", "shipped");
        touch("layouts/pyramid.qlw");
        touch("configs.yml", "<window width=900/>");
        user_.config = (root_ / "config").string() + "/";
        user_.data = (root_ / "data").string() + "/";
        user_.state = (root_ / "state").string() + "/";
    }
    void TearDown() override {
        setFileLocations({});
        fs::current_path(previous_);
        fs::remove_all(root_);
    }

    fs::path previous_, root_;
    FileLocations user_;
    SplashSequence splash_;
};

TEST_F(UserFilesTest, SavedLayoutsJoinTheListAndReplaceShippedOnesOfTheirName) {
    struct Row {
        const char* what;
        std::vector<std::string> saved;
        std::vector<std::string> names;
        std::vector<std::string> paths;
    };
    const std::string mine = user_.data + "layouts\\";
    const Row rows[] = {
        {"none saved", {}, {"default", "pyramid"}, {"layouts\\default.qlw", "layouts\\pyramid.qlw"}},
        {"a new one joins in order",
         {"Castle.qlw"},
         {"castle", "default", "pyramid"},
         {mine + "Castle.qlw", "layouts\\default.qlw", "layouts\\pyramid.qlw"}},
        {"one named as a shipped one takes its place, whatever its case",
         {"Default.qlw"},
         {"default", "pyramid"},
         {mine + "Default.qlw", "layouts\\pyramid.qlw"}},
        {"other files are not layouts",
         {"notes.txt"},
         {"default", "pyramid"},
         {"layouts\\default.qlw", "layouts\\pyramid.qlw"}},
    };
    for (const Row& row : rows) {
        fs::remove_all(root_ / "data");
        for (const std::string& name : row.saved) touch(root_ / "data/layouts" / name);
        Catalogue layouts("layouts\\*.qlw", Catalogue::Files);
        layouts.overlay(mine + "*.qlw", Catalogue::Files);
        ASSERT_EQ(layouts.count(), static_cast<int>(row.names.size())) << row.what;
        for (int i = 0; i < layouts.count(); ++i) {
            EXPECT_EQ(layouts.name(i), row.names[i]) << row.what;
            EXPECT_EQ(layouts.path(i), row.paths[i]) << row.what;
        }
        EXPECT_EQ(layouts.prefix(), mine) << row.what;
    }
}

// A file whose name holds a '\' would, once the game's separators are mapped,
// name a file in another folder: it is not listed.
TEST_F(UserFilesTest, NamesWithABackslashAreNotListed) {
    touch("layouts/..\\..\\outside.qlw");
    touch(root_ / "outside.qlw", "not a layout of the game");
    Catalogue layouts("layouts\\*.qlw", Catalogue::Files);
    ASSERT_EQ(layouts.count(), 2);
    for (int i = 0; i < layouts.count(); ++i) EXPECT_EQ(layouts.path(i).find(".."), std::string::npos);
}

TEST_F(UserFilesTest, AnInstalledCopyKeepsTheConfigurationAndLayoutsInThePlayersFolders) {
    touch(root_ / "data/layouts/Default.qlw", "mine");
    setFileLocations(user_);
    Init init;
    init.splash = &splash_;
    init.loadStartup();
    EXPECT_EQ(init.fileName, user_.config + "config.yml");
    EXPECT_EQ(init.windowWidth, 900) << "the shipped defaults are read from the content folder";
    ASSERT_EQ(init.layouts.count(), 2);
    EXPECT_EQ(init.layoutPath(), user_.data + "layouts\\Default.qlw");
    EXPECT_EQ(init.savedLayoutPath("Spiral"), user_.data + "layouts\\Spiral.qlw");
    // Saving a listed layout writes the player's copy, never the shipped file.
    EXPECT_EQ(init.savedLayoutPath("DEFAULT"), user_.data + "layouts\\Default.qlw");
    EXPECT_EQ(init.savedLayoutPath("pyramid"), user_.data + "layouts\\pyramid.qlw");
    for (const char* unsafe : {"", "..", "../../x", "a/b", "..\\x"})
        EXPECT_EQ(init.savedLayoutPath(unsafe), "") << unsafe;

    // The configuration folder appears with the first save, and nothing is
    // written into the content folder.
    EXPECT_FALSE(fs::exists(root_ / "config"));
    init.windowWidth = 1000;
    ASSERT_TRUE(init.save());
    EXPECT_TRUE(fs::is_regular_file(root_ / "config/config.yml"));
    EXPECT_FALSE(fs::exists("config.yml"));
}

// Layouts saved while the program runs join the list when it is made again; the
// current layout stays the same by name, and the first one when it is gone.
TEST_F(UserFilesTest, ListingTheLayoutsAgainKeepsTheCurrentOneByName) {
    setFileLocations(user_);
    Init init;
    init.splash = &splash_;
    init.layoutIndex = init.layouts.find("pyramid", -1);
    ASSERT_EQ(init.layoutIndex, 1);
    EXPECT_FALSE(init.relistLayouts()) << "nothing new";

    touch(root_ / "data/layouts/Castle.qlw");
    touch(root_ / "data/layouts/default.qlw", "mine");
    EXPECT_TRUE(init.relistLayouts());
    ASSERT_EQ(init.layouts.count(), 3);
    EXPECT_EQ(init.layouts.name(init.layoutIndex), "pyramid");
    EXPECT_EQ(init.layouts.path(init.layouts.find("default", -1)), user_.data + "layouts\\default.qlw")
        << "the player's copy in place of the shipped one";

    fs::remove("layouts/pyramid.qlw");
    EXPECT_TRUE(init.relistLayouts());
    EXPECT_EQ(init.layoutIndex, 0);
}

TEST_F(UserFilesTest, FromABuildFolderEverythingStaysInTheWorkingFolder) {
    touch(root_ / "data/layouts/Castle.qlw");
    Init init;
    init.splash = &splash_;
    init.loadStartup();
    EXPECT_EQ(init.fileName, "config.yml");
    EXPECT_EQ(init.layouts.count(), 2);
    EXPECT_EQ(init.layoutsFolder(), "layouts\\");
    EXPECT_EQ(init.savedLayoutPath("Castle"), "layouts\\Castle.qlw");
    EXPECT_EQ(init.savedLayoutPath("Pyramid"), "layouts\\pyramid.qlw") << "the loaded file is replaced";
}

}  // namespace

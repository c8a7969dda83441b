// Where the program's files go: a build folder keeps everything beside the
// program, an installed copy reads its content from share/tessara and keeps the
// player's files in the XDG folders (absolute values only, the usual defaults).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

// A name missing from the map reads as an empty string, so an unset variable and an empty one look
// the same to the code under test.
Environment environmentOf(const std::map<std::string, std::string>& values) {
    return [values](const char* name) {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    };
}

TEST(FileLocations, BuildFolderOrInstalledCopy) {
    struct Row {
        const char* what;
        std::set<std::string> files;
        const char* program;
        FileLocations expected;
    };
    const auto home = environmentOf({{"HOME", "/home/ann"}});
    // configs.yml beside the program means a build folder: only the content folder is set. Only a
    // copy under share/tessara gives the three player folders under HOME. No configs.yml anywhere
    // is treated as a build folder, and an unknown program folder gives all four empty.
    const Row rows[] = {
        {"content beside the program", {"/b/game/configs.yml"}, "/b/game/", {"/b/game/", "", "", ""}},
        {"beside wins over share",
         {"/p/bin/configs.yml", "/p/share/tessara/configs.yml"},
         "/p/bin/",
         {"/p/bin/", "", "", ""}},
        {"installed under a prefix",
         {"/p/share/tessara/configs.yml"},
         "/p/bin/",
         {"/p/share/tessara/", "/home/ann/.config/tessara/", "/home/ann/.local/share/tessara/",
          "/home/ann/.local/state/tessara/"}},
        {"no content anywhere: as from a build folder", {}, "/x/bin/", {"/x/bin/", "", "", ""}},
        {"program folder unknown", {"/p/share/tessara/configs.yml"}, "", {"", "", "", ""}},
    };
    for (const Row& row : rows) {
        // The row's set answers every file question, so no real file is looked at.
        auto isFile = [&](const std::string& path) { return row.files.count(path) > 0; };
        EXPECT_EQ(chooseFileLocations(row.program, isFile, home), row.expected) << row.what;
    }
}

TEST(FileLocations, XdgVariablesSetUnsetOrRelative) {
    struct Row {
        const char* what;
        std::map<std::string, std::string> environment;
        const char* expected;
    };
    const Row rows[] = {
        {"unset: the default under HOME", {{"HOME", "/home/ann"}}, "/home/ann/.config/tessara/"},
        {"empty: the default", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", ""}}, "/home/ann/.config/tessara/"},
        {"absolute: used", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg/"}}, "/cfg/tessara/"},
        {"relative: ignored", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}}, "/home/ann/.config/tessara/"},
        {"dot-relative: ignored", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "./cfg"}}, "/home/ann/.config/tessara/"},
        {"a backslash would become a separator: ignored",
         {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/a\\..\\..\\etc"}},
         "/home/ann/.config/tessara/"},
        {"dot-dot folded", {{"XDG_CONFIG_HOME", "/cfg/x/../y"}}, "/cfg/y/tessara/"},
        {"relative HOME and no variable: none", {{"HOME", "ann"}}, ""},
        {"nothing at all: none", {}, ""},
    };
    // xdgFolder uses an absolute variable with dot-dot folded, or else HOME plus the default
    // subfolder, and adds tessara/. Without an absolute value of either it gives an empty string.
    for (const Row& row : rows)
        EXPECT_EQ(xdgFolder(environmentOf(row.environment), "XDG_CONFIG_HOME", ".config"), row.expected) << row.what;

    // Each of the three folders reads its own variable.
    auto set = environmentOf({{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "/s"}});
    // Config has no variable here, so it falls back to HOME while data and state use their own
    // variables.
    FileLocations where = chooseFileLocations(
        "/p/bin/", [](const std::string& path) { return path == "/p/share/tessara/configs.yml"; }, set);
    EXPECT_EQ(where.config, "/h/.config/tessara/");
    EXPECT_EQ(where.data, "/d/tessara/");
    EXPECT_EQ(where.state, "/s/tessara/");
}

TEST(FileLocations, PlainFileNamesStayInTheirFolder) {
    for (const char* name : {"Default", "my layout", "été", ".hidden", "a..b"})
        EXPECT_TRUE(isPlainFileName(name)) << name;
    // Empty and dot-only names, a slash or backslash, a newline and absolute paths are all
    // refused.
    for (const char* name : {"", ".", "..", "../x", "a/b", "..\\..\\x", "a\\b", "a\nb", "/etc/passwd"})
        EXPECT_FALSE(isPlainFileName(name)) << name;
}

// Saving into the player's folders creates them on first use; elsewhere a
// missing folder still makes the write fail.
TEST(FileLocations, PlayerFoldersAreCreatedOnFirstWrite) {
    // The process id in the name keeps test runs from sharing a folder. The remove clears anything
    // left from an earlier run.
    const fs::path root = fs::temp_directory_path() / ("tessara_locations_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    FileLocations where;
    where.config = (root / "config/tessara").string() + "/";
    where.data = (root / "data/tessara").string() + "/";
    where.state = (root / "state/tessara").string() + "/";
    // The writes below count as going into the player's folders only because these locations are
    // set.
    setFileLocations(where);

    EXPECT_FALSE(fs::exists(where.data));
    EXPECT_TRUE(writeFileAtomic(where.data + "layouts\\mine.qlw", "x"));
    EXPECT_TRUE(fs::is_regular_file(where.data + "layouts/mine.qlw"));
    // A folder made this way is open to its owner alone.
    EXPECT_EQ(fs::status(where.data).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(writeFileAtomic(where.config + "config.yml", "y"));
    // This folder is outside the player's folders, so it is not created and the write fails.
    EXPECT_FALSE(writeFileAtomic((root / "elsewhere/file.txt").string(), "z"));
    EXPECT_FALSE(fs::exists(root / "elsewhere"));
    EXPECT_TRUE(makeFolders(where.state));
    EXPECT_TRUE(fs::is_directory(where.state));

    // The locations are process-wide, so they are reset before other tests run.
    setFileLocations({});
    fs::remove_all(root);
}

}  // namespace

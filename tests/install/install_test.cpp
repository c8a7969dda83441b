// Installs the build to a temporary prefix, makes the prefix read-only and runs
// the installed program twice with its home and XDG folders in a temporary
// folder: it starts from its own location, keeps log.txt, config.yml, a saved
// layout and scores.dat in the player's folders, and changes nothing under
// the prefix.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "game/Scores.h"
#include "platform/Image.h"
#include "support/GameCopy.h"

namespace fs = std::filesystem;

namespace {

const std::string kRoot = std::string(TESSARA_E2E_OUTPUT) + "/installed";
const std::string kPrefix = kRoot + "/prefix";
const std::string kHome = kRoot + "/home";
const std::string kConfigHome = kRoot + "/xdg-config";

using e2e::readText;

// Every entry under a folder with its size and time of change: a write, a new
// file or a removal under it shows as a difference.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string size = entry.is_regular_file() ? std::to_string(entry.file_size()) : "folder";
        entries[entry.path().string()] =
            size + " " + std::to_string(entry.last_write_time().time_since_epoch().count());
    }
    return entries;
}

void setWritable(const std::string& folder, bool writable) {
    if (!fs::exists(folder)) return;
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto options = writable ? fs::perm_options::add : fs::perm_options::remove;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_symlink()) fs::permissions(entry.path(), writable ? fs::perms::owner_write : write, options);
    fs::permissions(folder, writable ? fs::perms::owner_write : write, options);
}

// Runs the installed program from "/" with a replayed journal and the player's
// environment of this test; answers its exit code, -1 when it had to be killed.
int runInstalled(const std::string& journalText) {
    const std::string journal = kRoot + "/journals/journal.txt";
    fs::create_directories(kRoot + "/journals");
    std::ofstream(journal) << journalText;
    const std::string runtime = kRoot + "/runtime";
    return e2e::runProgram(kPrefix + "/games/tessara", {"--replay", journal}, [&] {
        setenv("HOME", kHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", kConfigHome.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        // A relative value is not a base folder: the default under HOME is used.
        setenv("XDG_STATE_HOME", "relative/state", 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (chdir("/") != 0) _exit(99);
    });
}

TEST(Installed, RunsFromAReadOnlyPrefixAndKeepsItsFilesInThePlayersFolders) {
    setWritable(kRoot, true);
    fs::remove_all(kRoot);
    fs::create_directories(kRoot + "/runtime");
    fs::create_directories(kHome);
    const std::string install = std::string("\"") + TESSARA_CMAKE + "\" --install \"" + TESSARA_BINARY_DIR +
                                "\" --prefix \"" + kPrefix + "\" > \"" + kRoot + "/install.log\" 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << readText(kRoot + "/install.log");

    // What the prefix holds.
    for (const char* file :
         {"games/tessara", "games/tessara-board", "share/tessara/configs.yml", "share/tessara/layouts/cubelet.qlw",
          "share/tessara/ui/english/locale.yml", "share/applications/org.tessara.Tessara.desktop",
          "share/metainfo/org.tessara.Tessara.metainfo.xml"})
        EXPECT_TRUE(fs::is_regular_file(kPrefix + "/" + file)) << file;
    for (const char* file : {"share/tessara/tessara", "share/tessara/config.yml", "share/tessara/log.txt"})
        EXPECT_FALSE(fs::exists(kPrefix + "/" + file)) << file;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string n = std::to_string(size);
        Image icon;
        ASSERT_TRUE(
            loadImageFile(kPrefix + "/share/icons/hicolor/" + n + "x" + n + "/apps/org.tessara.Tessara.png", icon))
            << n;
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
    }

    setWritable(kPrefix, false);
    const auto before = snapshot(kPrefix);
    const std::string configFolder = kConfigHome + "/tessara/";
    const std::string dataFolder = kHome + "/.local/share/tessara/";
    const std::string stateFolder = kHome + "/.local/state/tessara/";

    // First start: the main menu, then F10. The folders appear on first use.
    ASSERT_EQ(runInstalled("step 40\n0 start\n100 key_down 27\n140 key_up 27\n700 screenshot menu.png\n"
                           "800 key_down 121\n"),
              0)
        << readText(stateFolder + "log.txt");
    const std::string log = readText(stateFolder + "log.txt");
    EXPECT_EQ(log.substr(0, 14), "Tessara v1.14\n") << log;
    EXPECT_NE(log.find("D3D Released."), std::string::npos) << log;
    EXPECT_EQ(log.find("could not"), std::string::npos) << log;
    Image menu;
    EXPECT_TRUE(loadImageFile(kRoot + "/journals/menu.png", menu)) << "the installed program drew its menu";
    const std::string config = readText(configFolder + "config.yml");
    ASSERT_NE(config.find("<game "), std::string::npos) << "config.yml is saved in the configuration folder";
    EXPECT_FALSE(fs::exists(kHome + "/relative")) << "the relative XDG_STATE_HOME is ignored";
    EXPECT_FALSE(fs::exists("/relative/state"));

    // Second start: with a layout the player saved under a shipped layout's
    // name, the won game's named result goes to scores.dat under that one name.
    fs::create_directories(dataFolder + "layouts");
    fs::copy_file(kPrefix + "/share/tessara/layouts/cubelet.qlw", dataFolder + "layouts/Cubelet.qlw");
    std::ofstream(configFolder + "config.yml")
        << std::regex_replace(config, std::regex("(<game [^>]*layout=)\"[a-z]*\""), "$1\"cubelet\"");
    // Escape ends the start-up pictures, Enter twice starts a game, F6 plays it
    // out; the name entry opens 9.5 s after the last pair.
    std::ostringstream journal;
    journal << "step 40\n0 start\n100 key_down 27\n700 key_down 13\n740 key_up 13\n1300 key_down 13\n1340 key_up 13\n"
            << "2300 key_down 117\n2340 key_up 117\n";
    int at = 26050;
    for (char c : std::string("Zoe")) journal << (at += 40) << " char " << static_cast<int>(c) << "\n";
    journal << "26450 key_down 13\n26490 key_up 13\n27050 key_down 121\n";
    ASSERT_EQ(runInstalled(journal.str()), 0) << readText(stateFolder + "log.txt");
    ScoreTable table;
    ASSERT_TRUE(table.load(dataFolder + "scores.dat")) << readText(stateFolder + "log.txt");
    ASSERT_EQ(table.groups().count("Cubelet"), 1u) << "one scores table for the saved layout and the shipped one";
    ASSERT_EQ(table.groups().at("Cubelet").size(), 1u);
    EXPECT_EQ(table.groups().at("Cubelet")[0].name, "Zoe");

    EXPECT_EQ(snapshot(kPrefix), before) << "the prefix is left as installed";
    setWritable(kPrefix, true);
}

}  // namespace

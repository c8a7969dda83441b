// The Debian package: `cpack -G DEB` in this build folder makes
// tessara_<version>_<arch>.deb, which holds exactly the files `cmake --install`
// puts under /usr (none of what a run leaves in the game folder), owned by root
// and not writable by others, and whose control file names the package, its
// section and the runtime libraries dpkg-shlibdeps found in the programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameCopy.h"

namespace fs = std::filesystem;

namespace {

const std::string kRoot = std::string(TESSARA_E2E_OUTPUT) + "/package";
const std::string kGameDir = TESSARA_GAME_DIR;

// Runs a shell command with its output in a file; answers its exit status and
// the output.
int run(const std::string& command, std::string& output) {
    const std::string log = kRoot + "/command.log";
    const int status = std::system((command + " > \"" + log + "\" 2>&1").c_str());
    output = e2e::readText(log);
    return status;
}

bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// The lines of a text.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Files a run of the program from the build folder leaves in the game folder
// (its settings, results, kept game, log, journal and screenshot, a damaged
// file set aside, a half-written file), put there for the time of the test
// unless a run already left one of that name.
class LeftOvers {
public:
    LeftOvers() {
        for (const char* name :
             {"config.yml", "scores.dat", "unfinished.dat", "log.txt", "journal.txt", "menu.png", "scores.dat.damaged",
              "unfinished.dat.damaged", "config.yml.tmp", "layouts/default.qlw.damaged", "tilesets/buddy.yml.tmp"}) {
            const std::string path = kGameDir + "/" + name;
            if (fs::exists(path)) continue;
            std::ofstream(path) << "left by a run\n";
            planted_.push_back(path);
        }
    }
    ~LeftOvers() {
        for (const std::string& path : planted_) fs::remove(path);
    }

private:
    std::vector<std::string> planted_;
};

TEST(Package, HoldsWhatTheInstallPutsUnderUsrAndNamesTheRuntimeLibraries) {
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "dpkg"})
        if (!haveProgram(tool)) GTEST_SKIP() << tool << " is missing (scripts/install-deps.sh installs dpkg-dev)";
    fs::remove_all(kRoot);
    fs::create_directories(kRoot);
    std::string output;
    ASSERT_EQ(run("dpkg --print-architecture", output), 0) << output;
    const std::string architecture = linesOf(output).at(0);
    const std::string deb = kRoot + "/tessara_" + TESSARA_VERSION + "_" + architecture + ".deb";

    std::set<std::string> installed;
    {
        const LeftOvers leftOvers;
        const std::string stage = kRoot + "/stage";
        ASSERT_EQ(run("DESTDIR=\"" + stage + "\" \"" + TESSARA_CMAKE + "\" --install \"" + TESSARA_BINARY_DIR +
                          "\" --prefix /usr",
                      output),
                  0)
            << output;
        for (const std::string& line :
             linesOf(e2e::readText(std::string(TESSARA_BINARY_DIR) + "/install_manifest.txt")))
            installed.insert(line.rfind(stage, 0) == 0 ? line.substr(stage.size()) : line);
        ASSERT_EQ(run("cd \"" + std::string(TESSARA_BINARY_DIR) + "\" && \"" + TESSARA_CPACK + "\" -G DEB -B \"" +
                          kRoot + "\"",
                      output),
                  0)
            << output;
    }
    ASSERT_TRUE(fs::is_regular_file(deb)) << output;
    for (const char* file : {"/usr/games/tessara", "/usr/games/tessara-board", "/usr/share/tessara/configs.yml",
                             "/usr/share/tessara/ui/german/locale.yml", "/usr/share/doc/tessara/copyright",
                             "/usr/share/doc/tessara/changelog.gz", "/usr/share/man/man6/tessara.6.gz",
                             "/usr/share/applications/org.tessara.Tessara.desktop"})
        EXPECT_EQ(installed.count(file), 1u) << file;
    for (const std::string& file : installed) {
        const std::string name = fs::path(file).filename().string();
        EXPECT_TRUE(name != "config.yml" && name != "scores.dat" && name != "log.txt" && name != "journal.txt" &&
                    name != "menu.png" && name != "unfinished.dat" && name.find(".damaged") == std::string::npos &&
                    name.find(".tmp") == std::string::npos)
            << file << " is what a run leaves in the game folder";
    }

    // The package's files, unpacked: the same list, executables runnable by
    // all, nothing writable but by its owner.
    const std::string unpacked = kRoot + "/unpacked";
    ASSERT_EQ(run("dpkg-deb -x \"" + deb + "\" \"" + unpacked + "\"", output), 0) << output;
    std::set<std::string> packed;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(unpacked)) {
        const fs::perms perms = fs::symlink_status(entry.path()).permissions();
        EXPECT_EQ(perms & (fs::perms::group_write | fs::perms::others_write), fs::perms::none) << entry.path();
        if (entry.is_directory()) continue;
        const std::string file = entry.path().string().substr(unpacked.size());
        packed.insert(file);
        if (file.rfind("/usr/bin/", 0) == 0 || file.rfind("/usr/games/", 0) == 0) {
            EXPECT_EQ(perms & fs::perms::others_exec, fs::perms::others_exec) << file;
        }
    }
    EXPECT_EQ(packed, installed);
    ASSERT_EQ(run("dpkg-deb -c \"" + deb + "\"", output), 0) << output;
    for (const std::string& line : linesOf(output)) EXPECT_NE(line.find(" root/root "), std::string::npos) << line;

    // The control file.
    auto field = [&](const std::string& name) {
        std::string value;
        EXPECT_EQ(run("dpkg-deb -f \"" + deb + "\" " + name, value), 0) << value;
        return value;
    };
    EXPECT_EQ(field("Package"), "tessara\n");
    EXPECT_EQ(field("Version"), std::string(TESSARA_VERSION) + "\n");
    EXPECT_EQ(field("Section"), "games\n");
    EXPECT_EQ(field("Architecture"), architecture + "\n");
    EXPECT_FALSE(field("Maintainer").empty());
    EXPECT_NE(field("Description").find("ahjong"), std::string::npos);
    // The names of the packages Depends lists, without their versions.
    const std::string depends = field("Depends");
    std::set<std::string> needed;
    std::istringstream items(depends);
    for (std::string item; std::getline(items, item, ',');) {
        std::istringstream words(item);
        std::string name;
        words >> name;
        needed.insert(name);
    }
    for (const char* library : {"libsdl2-2.0-0", "libopenal1", "libvorbisfile3", "libc6", "libstdc++6", "libgl1"})
        EXPECT_EQ(needed.count(library), 1u) << library << " in " << depends;
}

}  // namespace

// Runs the real program (a copy of build/game/tessara in a folder of its own,
// so its log and lock stay apart from everything else): a replayed start whose
// screenshot the same journal gives again to the byte, one that shows a dealt
// heap, the single-instance rule, and F10 typed on the X keyboard.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/Files.h"
#include "platform/Image.h"
#include "support/GameCopy.h"
#include "support/Wait.h"

namespace fs = std::filesystem;

namespace {

const std::string kOutput = TESSARA_E2E_OUTPUT;
const std::string kGame = std::string(TESSARA_GAME_DIR) + "/tessara";

// A folder with a copy of the program, an emblem mesh and a runtime folder for
// the lock; the content is linked beside it only when a test asks.
struct GameCopy {
    explicit GameCopy(const std::string& name, const std::string& runtime) : runtimeDir(runtime) {
        folder = kOutput + "/program_" + name + "/";
        fs::remove_all(folder);
        fs::create_directories(folder + "mesh");
        fs::create_directories(runtimeDir);
        fs::copy_file(kGame, folder + "tessara");
        // The shipped configuration: a window of 1024 x 768.
        fs::copy_file(std::string(TESSARA_GAME_DIR) + "/configs.yml", folder + "configs.yml");
        // A square of 100 units facing the camera; the program scales it by 0.0048.
        std::ofstream cms(folder + "mesh/tessara.cms");
        cms << "4 2\n-50 -50 0 0 0 -1\n-50 50 0 0 0 -1\n50 50 0 0 0 -1\n50 -50 0 0 0 -1\n1 2 3\n1 3 4\n";
    }

    // Links the shipped content (layouts, tilesets, textures, sounds, fonts) beside the copy.
    void linkContent() const {
        for (const fs::directory_entry& entry : fs::directory_iterator(TESSARA_GAME_DIR)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() && !fs::exists(folder + name))
                fs::create_directory_symlink(entry.path(), folder + name);
        }
    }

    // Starts the program with arguments from the root folder (the program must
    // move to its own); answers its process id.
    pid_t start(const std::vector<std::string>& arguments) const {
        const std::string runtime = runtimeDir;
        return e2e::startProgram(folder + "tessara", arguments, [&runtime] {
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            if (chdir("/") != 0) _exit(99);
        });
    }

    // Runs to the end (or kills it after the time); answers the exit code, -1 when killed.
    int run(const std::vector<std::string>& arguments, int seconds = 60) const {
        return e2e::waitForExit(start(arguments), seconds);
    }

    std::string log() const { return e2e::readText(folder + "log.txt"); }

    std::string folder, runtimeDir;
};

std::string writeJournal(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    return path;
}

bool near(const uint8_t* p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// The program's start and end in its log; the same journal played twice gives
// the same picture to the byte (the clock and the deal come from it).
TEST(Program, AReplayedStartRepeatsExactly) {
    GameCopy game("replay", kOutput + "/program_runtime_replay");
    game.linkContent();
    std::string journal =
        writeJournal(game.folder + "journal.txt", "0 start\n300 screenshot first.png\n400 key_down 121\n");
    ASSERT_EQ(game.run({"--replay", journal}), 0);
    std::string log = game.log();
    EXPECT_EQ(log.substr(0, 14), "Tessara v1.14\n");
    EXPECT_NE(log.find("D3D object created.\n"), std::string::npos);
    EXPECT_NE(log.find("D3D Released.\n"), std::string::npos);

    Image shot;
    ASSERT_TRUE(loadImageFile(game.folder + "first.png", shot)) << log;
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);

    writeJournal(journal, "0 start\n300 screenshot second.png\n400 key_down 121\n");
    ASSERT_EQ(game.run({"-2", "--replay", journal}), 0);
    Image again;
    ASSERT_TRUE(loadImageFile(game.folder + "second.png", again));
    EXPECT_EQ(again.pixels, shot.pixels);
}

// The program shows a dealt heap of the shipped default layout: replayed for
// a second and a half, its screenshot is more than the background colour in
// the middle of the window (program_heap.png).
TEST(Program, AReplayedNewGameShowsADealtHeap) {
    GameCopy game("heap", kOutput + "/program_runtime_heap");
    game.linkContent();
    std::string journal =
        // Escape ends the start-up pictures, Enter opens the new game, Enter starts it.
        writeJournal(game.folder + "journal.txt",
                     "0 start\n100 key_down 27\n700 key_down 13\n1300 key_down 13\n3300 screenshot heap.png\n"
                     "3400 key_down 121\n");
    ASSERT_EQ(game.run({"--replay", journal}), 0);
    Image shot;
    ASSERT_TRUE(loadImageFile(game.folder + "heap.png", shot)) << game.log();
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    fs::copy_file(game.folder + "heap.png", kOutput + "/program_heap.png", fs::copy_options::overwrite_existing);
    const uint8_t* corner = shot.pixel(5, 5);
    int covered = 0, samples = 0;
    for (int y = 284; y < 484; y += 4)
        for (int x = 412; x < 612; x += 4, ++samples)
            covered += !near(shot.pixel(x, y), corner[0], corner[1], corner[2], 3);
    EXPECT_GT(covered, samples / 2) << "the middle of the window shows only the background";
    EXPECT_EQ(game.log().find("could not"), std::string::npos) << game.log();
}

TEST(Program, ASecondStartEndsSilentlyUnlessAskedFor) {
    std::string runtime = kOutput + "/program_runtime_single";
    GameCopy first("first", runtime), second("second", runtime), third("third", runtime);
    // The first copy runs until it is ended here.
    pid_t running = first.start({"--replay", writeJournal(first.folder + "journal.txt", "0 start\n600000 close\n")});
    ASSERT_TRUE(support::waitUntil([&] { return first.log().find("Textures scale") != std::string::npos; },
                                   std::chrono::seconds(15), "the first copy's display device"));
    ASSERT_NE(first.log().find("Tessara v1.14"), std::string::npos);

    EXPECT_EQ(second.run({"-x"}, 20), 0);
    EXPECT_FALSE(fs::exists(second.folder + "log.txt")) << "a second start touches nothing";
    EXPECT_EQ(third.run({"-2", "--replay", writeJournal(third.folder + "journal.txt", "0 start\n50 close\n")}, 60), 0);
    EXPECT_NE(third.log().find("Tessara v1.14"), std::string::npos);
    EXPECT_EQ(third.run({"-e", "--replay", third.folder + "journal.txt"}, 60), 0);

    kill(running, SIGKILL);
    e2e::waitForExit(running, 10);
    // With the first copy gone, a plain start runs again.
    EXPECT_EQ(second.run({"--replay", writeJournal(second.folder + "journal.txt", "0 start\n50 close\n")}, 60), 0);
    EXPECT_NE(second.log().find("Tessara v1.14"), std::string::npos);
}

// A second game and the editor started in the running game's own folder add
// their lines to its log.txt: the running copy's lines stay, none is overwritten
// and no gap of NUL bytes appears when it writes on.
TEST(Program, CopiesInOneFolderShareOneReadableLog) {
    GameCopy game("shared_log", kOutput + "/program_runtime_shared_log");
    // Not replayed: the window system's close (here a SIGTERM) ends it later.
    pid_t running = game.start({});
    ASSERT_TRUE(support::waitUntil([&] { return game.log().find("Textures scale") != std::string::npos; },
                                   std::chrono::seconds(15), "the running copy's display device"));
    const std::string before = game.log();
    ASSERT_NE(before.find("Textures scale"), std::string::npos) << before;

    std::string quick = writeJournal(game.folder + "quick.txt", "0 start\n50 close\n");
    EXPECT_EQ(game.run({"-2", "--replay", quick}, 60), 0);
    EXPECT_EQ(game.run({"-e", "--replay", quick}, 60), 0);
    // The running copy ends and writes its last lines after the other two.
    kill(running, SIGTERM);
    EXPECT_EQ(e2e::waitForExit(running, 20), 0);

    const std::string after = game.log();
    EXPECT_EQ(after.compare(0, before.size(), before), 0) << "the running copy's first lines are kept";
    EXPECT_EQ(after.find('\0'), std::string::npos) << "no gap in the log";
    size_t starts = 0;
    for (size_t at = after.find("Tessara v1.14\n"); at != std::string::npos; at = after.find("Tessara v1.14\n", at + 1))
        ++starts;
    EXPECT_EQ(starts, 3u) << after;
    EXPECT_EQ(after.substr(after.size() - 14), "D3D Released.\n") << "the running copy wrote last";
}

TEST(Program, F10TypedOnTheKeyboardEndsTheGameAndTheJournalRecordsIt) {
    GameCopy game("keyboard", kOutput + "/program_runtime_keyboard");
    std::string journal = game.folder + "recorded.txt";
    pid_t pid = game.start({"--record", journal});
    std::string window;
    for (int i = 0; i < 200 && window.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        FILE* search = popen("xdotool search --onlyvisible --name '^Tessara$' 2>/dev/null", "r");
        char line[64] = {0};
        if (search && fgets(line, sizeof line, search)) window = std::string(line, strcspn(line, "\n"));
        if (search) pclose(search);
    }
    ASSERT_FALSE(window.empty()) << "no window appeared";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string keys = "xdotool windowfocus --sync " + window + " mousemove --window " + window + " 100 120 key F10";
    // The window may still be on its way to the screen: try a few times.
    int status = -1;
    for (int attempt = 0; attempt < 10 && status != 0; ++attempt) {
        status = std::system(keys.c_str());
        if (status != 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(status, 0);
    EXPECT_EQ(e2e::waitForExit(pid, 30), 0) << "F10 did not end the program";
    std::string recorded;
    ASSERT_TRUE(readFile(journal, recorded));
    EXPECT_NE(recorded.find("step 0\n"), std::string::npos);
    EXPECT_NE(recorded.find(" key_down 121\n"), std::string::npos) << recorded.substr(0, 2000);
    EXPECT_NE(recorded.find(" mouse_move 100 120\n"), std::string::npos);
}

// At the main menu the virtual display refuses vsync: the program paces itself,
// and its journal holds no more turns than the display shows (two seconds at
// the rate the log names, a few turns of slack).
TEST(Program, AtTheMainMenuTheLoopTurnsNoFasterThanTheDisplay) {
    GameCopy game("paced", kOutput + "/program_runtime_paced");
    game.linkContent();
    // Without start-up pictures the main menu shows at once, in a small window
    // whose frames the software renderer draws well within a refresh.
    std::string config;
    ASSERT_TRUE(readFile(game.folder + "configs.yml", config));
    std::string kept;
    for (size_t at = 0; at < config.size();) {
        size_t end = config.find('\n', at);
        end = end == std::string::npos ? config.size() : end + 1;
        const std::string line = config.substr(at, end - at);
        if (line.find("<window ") != std::string::npos)
            kept += "  <window width=\"320\" height=\"240\" maximize=\"0\">\n";
        else if (line.find("<splash") == std::string::npos)
            kept += line;
        at = end;
    }
    std::ofstream(game.folder + "configs.yml") << kept;

    const std::string journal = game.folder + "recorded.txt";
    pid_t pid = game.start({"--record", journal});
    ASSERT_TRUE(support::waitUntil([&] { return game.log().find("First frame drawn") != std::string::npos; },
                                   std::chrono::seconds(15), "the first frame"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2300));
    kill(pid, SIGTERM);
    EXPECT_EQ(e2e::waitForExit(pid, 30), 0);

    const std::string log = game.log();
    // The pace the program chose (60 turns a second when its log does not say).
    const size_t most = log.find("at most ", log.find("Frame pacing: "));
    EXPECT_NE(most, std::string::npos) << log;
    const int rate = most == std::string::npos ? 60 : std::atoi(log.c_str() + most + 8);
    ASSERT_GE(rate, 24) << log;
    ASSERT_LE(rate, 500) << log;

    std::ifstream in(journal);
    std::vector<long long> turns;
    for (std::string text; std::getline(in, text);) {
        char* end = nullptr;
        const long long time = std::strtoll(text.c_str(), &end, 10);
        if (end != text.c_str() && std::string(end) != " start") turns.push_back(time);
    }
    ASSERT_FALSE(turns.empty());
    ASSERT_GE(turns.back() - turns.front(), 2000) << "the program ran less than two seconds";
    const long long from = turns.front();
    const auto inTwoSeconds =
        std::count_if(turns.begin(), turns.end(), [from](long long t) { return t < from + 2000; });
    EXPECT_LE(inTwoSeconds, 2 * rate + 5) << log;
    EXPECT_GE(inTwoSeconds, 10) << "the loop hardly turned";
}

}  // namespace

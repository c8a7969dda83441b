// The tessara-board command: its output format and its answers to bad input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/BoardFixtures.h"

namespace {

const std::string kTool = TESSARA_GAME_DIR "/tessara-board";
const std::string kLayouts = TESSARA_GAME_DIR "/layouts/";

struct ToolRun {
    int status;
    std::string out, err;
};

ToolRun run(const std::string& arguments) {
    std::string errPath =
        (std::filesystem::temp_directory_path() / ("tessara_tool_err_" + std::to_string(::getpid()))).string();
    std::string command = kTool + " " + arguments + " 2>" + errPath;
    ToolRun result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), got);
    result.status = WEXITSTATUS(pclose(pipe));
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    result.err = text.str();
    std::filesystem::remove(errPath);
    return result;
}

// The tool, and the shipped layouts some tests play, come with the content
// build. What this build lacks for a test, or "" when it has everything; a
// build without them skips those tests and says why.
std::string missing(bool layouts) {
    if (!std::filesystem::exists(kTool)) return "tessara-board is not built in " TESSARA_GAME_DIR;
    for (const char* name : {"cubelet.qlw", "tower.qlw"})
        if (layouts && !std::filesystem::exists(kLayouts + name))
            return std::string("the generated layout ") + name + " is missing (a build with TESSARA_CONTENT=OFF)";
    return "";
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

TEST(BoardTool, DealPrintsTheHeapPairsAndVerdict) {
    if (std::string why = missing(true); !why.empty()) GTEST_SKIP() << why;
    ToolRun r = run("deal " + kLayouts + "cubelet.qlw 42");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 36u + 3u);
    EXPECT_EQ(out[0], "tiles 36");
    int x, y, z, f[6];
    EXPECT_EQ(
        std::sscanf(out[1].c_str(), "%d %d %d %d %d %d %d %d %d", &x, &y, &z, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]),
        9);
    EXPECT_EQ(out[37].rfind("pairs ", 0), 0u);
    EXPECT_EQ(out[38], "verdict 1");
    EXPECT_EQ(run("deal " + kLayouts + "cubelet.qlw 42").out, r.out) << "the same game deals the same heap";
    EXPECT_NE(run("deal " + kLayouts + "cubelet.qlw 43").out, r.out);
}

TEST(BoardTool, PlayMovesUntilTheResult) {
    if (std::string why = missing(true); !why.empty()) GTEST_SKIP() << why;
    ToolRun r = run("play " + kLayouts + "cubelet.qlw 4294967295 --faces 64");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out = lines(r.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "result won tiles=0 moves=18");
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        int a, b, d;
        ASSERT_EQ(std::sscanf(out[i].c_str(), "move %d %d %d", &a, &b, &d), 3) << out[i];
        EXPECT_LT(a, b);
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 6);
    }
}

TEST(BoardTool, StatsCountsVerdictsAndWins) {
    if (std::string why = missing(true); !why.empty()) GTEST_SKIP() << why;
    ToolRun r = run("stats " + kLayouts + "tower.qlw --games 20 --first 100");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("verdict 0 0\nverdict 1 20\nverdict 2 0\nautoplay won 20\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("deal mean "), std::string::npos);
    EXPECT_NE(r.out.find("analysis mean "), std::string::npos);
}

TEST(BoardTool, BadInputGetsOneLineAndStatusTwo) {
    if (std::string why = missing(false); !why.empty()) GTEST_SKIP() << why;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessara_tool_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (folder / name).string();
    };
    std::vector<uint8_t> damaged = layoutBytes(row(4));
    damaged.resize(damaged.size() - 6);
    // A sound layout, so that the cases below fail on their arguments alone.
    const std::string good = write("good.qlw", layoutBytes(row(4)));
    const std::string cases[] = {
        "deal " + (folder / "missing.qlw").string() + " 1",
        "deal " + write("empty.qlw", {}) + " 1",
        "deal " + write("damaged.qlw", damaged) + " 1",
        "play " + write("odd.qlw", layoutBytes(row(3))) + " 1",
        "deal " + write("none.qlw", layoutBytes({})) + " 1",
        "deal " + good + " abc",
        "deal " + good + " 4294967296",
        "deal " + good + " -1",
        "deal " + good + " 1 --faces 0",
        "stats " + good + " --games",
        "stats " + good + " --bogus 3",
        "shuffle " + good + " 1",
        "deal",
    };
    for (const std::string& arguments : cases) {
        ToolRun r = run(arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_TRUE(r.out.empty()) << arguments;
        EXPECT_FALSE(r.err.empty()) << arguments;
        EXPECT_EQ(r.err.find("tessara-board"), 0u) << arguments << ": " << r.err;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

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

// Runs the tool through the shell and sends stderr to a temporary file named after this process
// id, so runs from separate test processes do not write to the same file. Stdout is read from the
// pipe in 4096-byte chunks until fread gives 0.
ToolRun run(const std::string& arguments) {
    std::string errPath =
        (std::filesystem::temp_directory_path() / ("tessara_tool_err_" + std::to_string(::getpid()))).string();
    std::string command = kTool + " " + arguments + " 2>" + errPath;
    ToolRun result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), got);
    // pclose waits for the tool to exit, so the stderr file is complete before it is read below;
    // WEXITSTATUS turns the wait status into the exit code that the tests compare with 0 or 2.
    result.status = WEXITSTATUS(pclose(pipe));
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    result.err = text.str();
    // The same path is used by every run in this process, so it is removed once its text has been
    // read.
    std::filesystem::remove(errPath);
    return result;
}

// The tool, and the shipped layouts some tests play, come with the content
// build. What this build lacks for a test, or "" when it has everything; a
// build without them skips those tests and says why.
std::string missing(bool layouts) {
    if (!std::filesystem::exists(kTool)) return "tessara-board is not built in " TESSARA_GAME_DIR;
    // The layouts are checked only when asked for, so missing(false) returns "" as soon as the
    // tool exists; the bad-input test writes its own layouts and needs nothing more.
    for (const char* name : {"cubelet.qlw", "tower.qlw"})
        if (layouts && !std::filesystem::exists(kLayouts + name))
            return std::string("the generated layout ") + name + " is missing (a build with TESSARA_CONTENT=OFF)";
    return "";
}

// Splits on newlines without adding an empty last entry: "verdict 1\n" gives just {"verdict 1"},
// so back() is the last printed line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

TEST(BoardTool, DealPrintsTheHeapPairsAndVerdict) {
    if (std::string why = missing(true); !why.empty()) GTEST_SKIP() << why;
    // The deal output is a "tiles N" line, one line per tile with x, y, z and six faces, then a
    // pairs line and a verdict line. With 36 tiles that is 1 + 36 + 2 = 39 lines, so out[37] and
    // out[38] are the last two.
    ToolRun r = run("deal " + kLayouts + "cubelet.qlw 42");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 36u + 3u);
    EXPECT_EQ(out[0], "tiles 36");
    int x, y, z, f[6];
    EXPECT_EQ(
        std::sscanf(out[1].c_str(), "%d %d %d %d %d %d %d %d %d", &x, &y, &z, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]),
        9);
    // rfind(prefix, 0) == 0 is a starts-with test: the search may only begin at index 0.
    EXPECT_EQ(out[37].rfind("pairs ", 0), 0u);
    EXPECT_EQ(out[38], "verdict 1");
    // The same game number must give identical output, and game 43 must give a different heap.
    EXPECT_EQ(run("deal " + kLayouts + "cubelet.qlw 42").out, r.out) << "the same game deals the same heap";
    EXPECT_NE(run("deal " + kLayouts + "cubelet.qlw 43").out, r.out);
}

TEST(BoardTool, PlayMovesUntilTheResult) {
    if (std::string why = missing(true); !why.empty()) GTEST_SKIP() << why;
    // 4294967295 is the largest value a 32-bit unsigned game number can hold, which is what
    // dealOnBoard takes; one more is rejected in the bad-input test below.
    ToolRun r = run("play " + kLayouts + "cubelet.qlw 4294967295 --faces 64");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out = lines(r.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "result won tiles=0 moves=18");
    // Every line except the last must be a move with the lower tile index first and a direction
    // from 0 to 5.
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
    // The three verdict counts add up to the 20 games, and autoplay wins all of them.
    EXPECT_NE(r.out.find("verdict 0 0\nverdict 1 20\nverdict 2 0\nautoplay won 20\n"), std::string::npos) << r.out;
    // The lines in order, the deep solver's after the board's own.
    const char* starts[] = {"layout ",
                            "tiles 40",
                            "games 20 first 100 faces 64",
                            "verdict 0 ",
                            "verdict 1 ",
                            "verdict 2 ",
                            "autoplay won ",
                            "deal mean ",
                            "analysis mean ",
                            "deep verdict lost 0 winnable 20 unknown 0",
                            "deep analysis median "};
    std::vector<std::string> out = lines(r.out);
    // The stats output is exactly these eleven lines, each starting with its prefix in order.
    ASSERT_EQ(out.size(), std::size(starts)) << r.out;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].rfind(starts[i], 0), 0u) << out[i];
    double median = -1, p99 = -1;
    // The last line gives two timings in microseconds; a 99th percentile below the median would
    // mean they were parsed or printed wrongly.
    EXPECT_EQ(std::sscanf(out.back().c_str(), "deep analysis median %lf us p99 %lf us", &median, &p99), 2)
        << out.back();
    EXPECT_GT(median, 0);
    EXPECT_GE(p99, median);
}

// The heap of a deal on a board, every tile placed, as the tool deals it.
void dealOnBoard(Board& board, const std::string& layout, uint32_t game, int faces) {
    // Loads and deals with the same game, arguments and face count as the tool, so tile indices in
    // the tool's move lines refer to the same tiles here.
    ASSERT_TRUE(board.loadLayout(kLayouts + layout, 0));
    ASSERT_TRUE(board.deal(game, 1, 6, faces));
    board.placeAllTiles();
    board.setSolverStepLimit(0);
}

// Plays "move A B D" lines on the board: each pair must match, and leave by D.
void playMoveLines(Board& board, const std::vector<std::string>& moves) {
    // Each line must parse as three numbers, name a matching pair, and have both tiles able to
    // leave by D with the same face on that side before the pair is taken. An ASSERT here only
    // leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test.
    for (const std::string& move : moves) {
        int a, b, d;
        ASSERT_EQ(std::sscanf(move.c_str(), "move %d %d %d", &a, &b, &d), 3) << move;
        ASSERT_GE(board.match(a, b), 0) << move;
        ASSERT_TRUE(board.canLeave(a, d) && board.canLeave(b, d) && board.tile(a).face[d] == board.tile(b).face[d])
            << move;
        board.takePair(a, b, d);
    }
}

TEST(BoardTool, SolvePrintsALineThatClearsTheDeal) {
    if (std::string why = missing(true); !why.empty()) GTEST_SKIP() << why;
    for (const char* layout : {"cubelet.qlw", "tower.qlw"}) {
        ToolRun r = run(std::string("solve ") + kLayouts + layout + " 42 --faces 8");
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> out = lines(r.out);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), "winnable") << layout;
        out.pop_back();
        Random random;
        Board board(random);
        ASSERT_NO_FATAL_FAILURE(dealOnBoard(board, layout, 42, 8));
        // Each move takes two tiles, so a line that clears the deal has exactly half as many moves
        // as there are tiles.
        EXPECT_EQ(out.size() * 2, static_cast<size_t>(board.tileCount())) << layout;
        ASSERT_NO_FATAL_FAILURE(playMoveLines(board, out));
        EXPECT_EQ(board.tilesLeft(), 0) << layout;
    }
}

// A file of the tool's test in a folder of its own.
class BoardToolFiles : public ::testing::Test {
protected:
    // One folder per process; SetUp creates it and TearDown removes it with every file written
    // into it.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessara_tool_moves_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string write(const char* name, const std::string& text) {
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned and the tool reads the file.
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    }
};

TEST_F(BoardToolFiles, SolveStartsFromTheMovesOfAFile) {
    if (std::string why = missing(true); !why.empty()) GTEST_SKIP() << why;
    // Automatic play on this deal gets stuck with four tiles after 18 moves.
    const std::string game = kLayouts + "tower.qlw 11 --faces 8";
    ToolRun play = run("play " + game);
    ASSERT_EQ(play.status, 0) << play.err;
    std::vector<std::string> moves = lines(play.out);
    ASSERT_EQ(moves.back(), "result stuck tiles=4 moves=18");
    moves.pop_back();

    // Five moves as play prints them, others without a direction, comments and blank lines.
    std::string text = "# the first moves of automatic play\n\n";
    // Moves 0 to 4 are copied as play printed them; moves 5 to 7 are rewritten with leading
    // spaces, no direction and a trailing comment, so the parser must accept all of these forms.
    for (size_t i = 0; i < 8; ++i) {
        int a, b, d;
        ASSERT_EQ(std::sscanf(moves[i].c_str(), "move %d %d %d", &a, &b, &d), 3);
        text +=
            i < 5 ? moves[i] + "\n" : "  move " + std::to_string(a) + " " + std::to_string(b) + "  # no direction\n";
    }
    ToolRun r = run("solve " + game + " --moves " + write("prefix.txt", text));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> line = lines(r.out);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), "winnable");
    line.pop_back();
    Random random;
    Board board(random);
    ASSERT_NO_FATAL_FAILURE(dealOnBoard(board, "tower.qlw", 11, 8));
    // The board replays the first eight moves with their directions from play, then the solver's
    // line from there, and must end empty.
    ASSERT_NO_FATAL_FAILURE(playMoveLines(board, std::vector<std::string>(moves.begin(), moves.begin() + 8)));
    ASSERT_NO_FATAL_FAILURE(playMoveLines(board, line));
    EXPECT_EQ(board.tilesLeft(), 0);

    // Every move of the stuck game: no line is left.
    std::string all;
    for (const std::string& move : moves) all += move + "\n";
    // The whole stuck game leaves a position with no winning line, so solve prints only "lost".
    r = run("solve " + game + " --moves " + write("all.txt", all));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "lost\n");
}

TEST_F(BoardToolFiles, SolveNamesTheMoveItCannotPlay) {
    if (std::string why = missing(true); !why.empty()) GTEST_SKIP() << why;
    const std::string game = kLayouts + "tower.qlw 11 --faces 8";
    std::vector<std::string> moves = lines(run("play " + game).out);
    ASSERT_GT(moves.size(), 3u);
    int a, b, d;
    ASSERT_EQ(std::sscanf(moves[0].c_str(), "move %d %d %d", &a, &b, &d), 3);
    const std::string first = moves[0] + "\n", second = moves[1] + "\n";
    // The first pair again without a direction: by the third line that pair is already taken, so
    // it is no longer a legal pair.
    const std::string again = "move " + std::to_string(a) + " " + std::to_string(b);
    struct Case {
        std::string text;   // the file
        std::string named;  // what stderr must hold
    };
    const Case cases[] = {
        {first + second + again + "\n", ":3: not a legal pair in the position reached: " + again},
        {first + "\n# a comment\nmove 0 0\n", ":4: not a legal pair in the position reached: move 0 0"},
        {first + "move 0 100000\n", ":2: not a legal pair in the position reached: move 0 100000"},
        {first + "move 1\n", ":2: not a move (move A B [D]): move 1"},
        {"move -1 2\n", ":1: not a move (move A B [D]): move -1 2"},
        {"take 1 2\n", ":1: not a move (move A B [D]): take 1 2"},
        {"move 1 2 6\n", ":1: not a move (move A B [D]): move 1 2 6"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string file = write(("bad" + std::to_string(index++) + ".txt").c_str(), c.text);
        ToolRun r = run("solve " + game + " --moves " + file);
        EXPECT_EQ(r.status, 2) << c.text;
        EXPECT_TRUE(r.out.empty()) << c.text;
        // The message must begin with the tool name, then the file path, the line number and the
        // reason.
        EXPECT_EQ(r.err.find("tessara-board: " + file + c.named), 0u) << c.text << r.err;
    }
    // A path that does not exist and a path that is a folder must both give the same one-line
    // message.
    for (const std::string& unreadable : {(folder / "missing.txt").string(), folder.string()}) {
        ToolRun r = run("solve " + game + " --moves " + unreadable);
        EXPECT_EQ(r.status, 2) << unreadable;
        EXPECT_TRUE(r.out.empty()) << unreadable;
        EXPECT_EQ(r.err, "tessara-board: cannot read the moves file '" + unreadable + "'\n");
    }
}

// FNV-1a: a short fingerprint of a whole output.
uint64_t fingerprint(const std::string& text) {
    // Starts from the 64-bit FNV offset basis; each byte is XORed in and then multiplied by the
    // FNV prime, wrapping modulo 2^64.
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

TEST(BoardTool, DealAndPlayPrintWhatTheyAlwaysPrinted) {
    if (std::string why = missing(true); !why.empty()) GTEST_SKIP() << why;
    // Fingerprints of whole outputs: a game number must deal and play the same
    // heap and moves in every version.
    struct Pinned {
        const char* command;
        const char* layout;
        const char* game;  // and options
        uint64_t fingerprint;
        const char* last;
    };
    // Each row is a command, a layout name, a game with its options, the fingerprint of the whole
    // stdout, and its last line. The last line is checked on its own so that a mismatch shows a
    // readable result next to the fingerprint failure.
    const Pinned pinned[] = {
        {"deal", "cubelet", "0", 0xa5ae167f308efe70ull, "verdict 1"},
        {"deal", "default", "7 --faces 36", 0xa7d642e39d7f0094ull, "verdict 2"},
        {"play", "tower", "3", 0xb9a1c3ddcf8210d8ull, "result won tiles=0 moves=20"},
        {"play", "default", "1", 0x4327abd5bd22ff33ull, "result stuck tiles=4 moves=70"},
        {"play", "fortress", "5 --faces 8", 0xdd1a54163593f706ull, "result stuck tiles=2 moves=112"},
        {"play", "star", "4294967295", 0xf121d8b2db84e87aull, "result won tiles=0 moves=52"},
    };
    for (const Pinned& p : pinned) {
        // The layout name gets ".qlw" and the shipped layouts folder added, so "tower" becomes
        // kLayouts + "tower.qlw".
        const std::string arguments = std::string(p.command) + " " + kLayouts + p.layout + ".qlw " + p.game;
        ToolRun r = run(arguments);
        ASSERT_EQ(r.status, 0) << arguments << ": " << r.err;
        ASSERT_FALSE(r.out.empty()) << arguments;
        EXPECT_EQ(lines(r.out).back(), p.last) << arguments;
        EXPECT_EQ(fingerprint(r.out), p.fingerprint) << arguments;
    }
}

TEST(BoardTool, BadInputGetsOneLineAndStatusTwo) {
    // Only the tool is needed; every layout this test uses is written into its own folder.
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
    // Cutting the last six bytes leaves a file that ends in the middle of its data.
    damaged.resize(damaged.size() - 6);
    // A sound layout, so that the cases below fail on their arguments alone.
    const std::string good = write("good.qlw", layoutBytes(row(4)));
    // Each case must exit with status 2, print nothing to stdout and write a message beginning
    // with the tool name. The cases cover missing, empty and damaged files, a game number that is
    // not a number, is one past the 32-bit range or is negative, zero faces, a missing or unknown
    // option, a missing game, --moves without a file or with a command other than solve, an
    // unknown command, and a missing layout.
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
        "solve " + good,
        "solve " + good + " 1 --moves",
        "play " + good + " 1 --moves " + good,
        "stats " + good + " --moves " + good,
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
    // All the checks above are EXPECTs, so this cleanup runs even when a case fails.
    std::filesystem::remove_all(folder);
}

}  // namespace

// tessara-board: deals, plays and measures layouts without a display, for
// layout designers and for tests. Output is plain text; see README.md.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/Board.h"
#include "board/Solver.h"
#include "core/Numbers.h"
#include "core/Random.h"

namespace {

constexpr int kExitBadInput = 2;

void usage() {
    std::fprintf(
        stderr,
        "tessara-board: usage: tessara-board deal|play LAYOUT GAME [--faces S] | solve LAYOUT GAME [--faces S] "
        "[--moves FILE] | stats LAYOUT [--games N] [--first G] [--faces S] [--playouts N] "
        "[--solve POSITIONS]\n");
}

struct Options {
    std::string command;
    std::string layout;
    uint32_t game = 0;
    int faces = 64;
    int games = 1000;
    uint32_t first = 0;
    std::string moves;  // solve: the moves that lead from the deal to the position to solve
    long solve = 0;     // stats: also search each deal exhaustively, up to this many positions
    int playouts = 0;   // stats: also try each deal with this many random games
};

// Parses the command line; prints one line and returns false on bad input.
bool parseOptions(int argc, char** argv, Options& options) {
    if (argc < 3) {
        usage();
        return false;
    }
    options.command = argv[1];
    options.layout = argv[2];
    int next = 3;
    uint64_t value = 0;
    if (options.command == "deal" || options.command == "play" || options.command == "solve") {
        if (argc < 4 || !parseNumber(argv[3], 0, UINT32_MAX, value)) {
            std::fprintf(stderr, "tessara-board: the game number must be a whole number from 0 to 4294967295\n");
            return false;
        }
        options.game = static_cast<uint32_t>(value);
        next = 4;
    } else if (options.command != "stats") {
        std::fprintf(stderr, "tessara-board: unknown command '%s' (deal, play, solve or stats)\n", argv[1]);
        return false;
    }
    for (int i = next; i < argc; ++i) {
        std::string flag = argv[i];
        const char* argument = i + 1 < argc ? argv[i + 1] : "";
        bool isStats = options.command == "stats";
        if (flag == "--faces" && parseNumber(argument, 1, 1000000, value)) {
            options.faces = static_cast<int>(value);
        } else if (options.command == "solve" && flag == "--moves" && *argument) {
            options.moves = argument;
        } else if (isStats && flag == "--games" && parseNumber(argument, 1, 100000000, value)) {
            options.games = static_cast<int>(value);
        } else if (isStats && flag == "--first" && parseNumber(argument, 0, UINT32_MAX, value)) {
            options.first = static_cast<uint32_t>(value);
        } else if (isStats && flag == "--playouts" && parseNumber(argument, 1, 1000000, value)) {
            options.playouts = static_cast<int>(value);
        } else if (isStats && flag == "--solve" && parseNumber(argument, 1, 1000000000, value)) {
            options.solve = static_cast<long>(value);
        } else {
            std::fprintf(stderr, "tessara-board: bad option '%s%s%s'\n", flag.c_str(), *argument ? " " : "", argument);
            return false;
        }
        ++i;
    }
    return true;
}

// Loads the layout in game mode; prints one line and returns false when the
// file is missing, damaged or cannot be dealt.
bool loadForDeal(Board& board, const std::string& path) {
    bool loaded = board.loadLayout(path, 0);
    if (!loaded || !board.loadError().empty()) {
        std::fprintf(stderr, "tessara-board: cannot use layout '%s': %s\n", path.c_str(),
                     board.loadError().empty() ? "unreadable" : board.loadError().c_str());
        return false;
    }
    if (board.tileCount() == 0 || board.tileCount() % 2 != 0) {
        std::fprintf(stderr, "tessara-board: layout '%s' has %d tiles; a layout needs an even number above 0\n",
                     path.c_str(), board.tileCount());
        return false;
    }
    return true;
}

bool dealOrSay(Board& board, uint32_t game, int faces) {
    if (board.deal(game, 1, 6, faces)) return true;
    std::fprintf(stderr, "tessara-board: the layout could not be dealt\n");
    return false;
}

int commandDeal(const Options& options) {
    Random random;
    Board board(random);
    if (!loadForDeal(board, options.layout) || !dealOrSay(board, options.game, options.faces)) return kExitBadInput;
    std::printf("tiles %d\n", board.tileCount());
    for (const BoardTile& tile : board.tiles()) {
        std::printf("%d %d %d", tile.x, tile.y, tile.z);
        for (int k = 0; k < kFaceCount; ++k) std::printf(" %d", tile.face[k]);
        std::printf("\n");
    }
    std::printf("pairs %zu\n", board.pairs().size());
    std::printf("verdict %d\n", board.verdict());
    return 0;
}

int commandPlay(const Options& options) {
    Random random;
    Board board(random);
    if (!loadForDeal(board, options.layout) || !dealOrSay(board, options.game, options.faces)) return kExitBadInput;
    board.placeAllTiles();
    int moves = 0;
    TilePair pair;
    int direction;
    while ((direction = board.autoMove(&pair)) >= 0) {
        std::printf("move %d %d %d\n", pair.first, pair.second, direction);
        ++moves;
    }
    std::printf("result %s tiles=%d moves=%d\n", board.tilesLeft() == 0 ? "won" : "stuck", board.tilesLeft(), moves);
    return 0;
}

// Reads one line of a moves file: "move A B" or, as play prints it, "move A B D"
// (D is not needed: the position decides the direction). Text after '#' is a
// comment. Returns 1 for a move, 0 for a line without one, -1 for anything else.
int parseMoveLine(std::string text, int& a, int& b) {
    if (size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty()) return 0;
    uint64_t first = 0, second = 0, direction = 0;
    if (words[0] != "move" || words.size() < 3 || words.size() > 4 || !parseNumber(words[1], 0, INT32_MAX, first) ||
        !parseNumber(words[2], 0, INT32_MAX, second) ||
        (words.size() == 4 && !parseNumber(words[3], 0, kFaceCount - 1, direction)))
        return -1;
    a = static_cast<int>(first);
    b = static_cast<int>(second);
    return 1;
}

// Plays the moves of a file on the position, in order; prints one line naming
// the first move that is not a legal pair there (or an unreadable file) and
// returns false.
bool playMovesFile(const std::string& path, SolverPosition& position) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "tessara-board: cannot read the moves file '%s'\n", path.c_str());
        return false;
    }
    std::string text;
    for (int number = 1; std::getline(file, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        int a = -1, b = -1;
        const int parsed = parseMoveLine(text, a, b);
        if (parsed == 0) continue;
        if (parsed < 0) {
            std::fprintf(stderr, "tessara-board: %s:%d: not a move (move A B [D]): %s\n", path.c_str(), number,
                         text.c_str());
            return false;
        }
        if (position.take(a, b) < 0) {
            std::fprintf(stderr, "tessara-board: %s:%d: not a legal pair in the position reached: %s\n", path.c_str(),
                         number, text.c_str());
            return false;
        }
    }
    if (file.bad()) {
        std::fprintf(stderr, "tessara-board: cannot read the moves file '%s'\n", path.c_str());
        return false;
    }
    return true;
}

// Deals, places every tile, plays the moves file (if any), then asks the deep
// solver: its winning line and "winnable", or "lost", or "unknown".
int commandSolve(const Options& options) {
    Random random;
    Board board(random);
    if (!loadForDeal(board, options.layout) || !dealOrSay(board, options.game, options.faces)) return kExitBadInput;
    board.placeAllTiles();
    SolverPosition position = SolverPosition::of(board);
    if (!options.moves.empty() && !playMovesFile(options.moves, position)) return kExitBadInput;
    Solver solver;
    const SolverResult result = solver.solve(position);
    if (result.verdict == kVerdictWinnable) {
        for (const SolverMove& m : result.line)
            std::printf("move %d %d %d\n", std::min(m.first, m.second), std::max(m.first, m.second), m.direction);
        std::printf("winnable\n");
    } else {
        std::printf("%s\n", result.verdict == kVerdictLost ? "lost" : "unknown");
    }
    return 0;
}

// True when one of options.playouts games of random moves clears the deal.
bool playoutWon(const Options& options, uint32_t game) {
    Random boardRandom, choice(game ^ 0x5EEDu);
    Board board(boardRandom);
    board.loadLayout(options.layout, 0);
    board.setSolverStepLimit(0);
    for (int attempt = 0; attempt < options.playouts; ++attempt) {
        board.deal(game, 1, 6, options.faces);
        board.placeAllTiles();
        std::vector<TilePair> twins;
        while (!board.pairs().empty()) {
            // A careful player takes tiles alike on every face first: true twins.
            twins.clear();
            for (const TilePair& p : board.pairs())
                if (std::equal(board.tile(p.first).face, board.tile(p.first).face + kFaceCount,
                               board.tile(p.second).face))
                    twins.push_back(p);
            const std::vector<TilePair>& from = twins.empty() ? board.pairs() : twins;
            const TilePair pair = from[static_cast<size_t>(choice.draw()) % from.size()];
            board.takePair(pair.first, pair.second, board.match(pair.first, pair.second));
        }
        if (board.tilesLeft() == 0) return true;
    }
    return false;
}

// Depth-first search over every line of play, remembering positions proven
// lost; gives up after `budget` positions. Returns a verdict (0, 1, 2).
class DealSolver {
public:
    DealSolver(Board& board, long budget) : board_(board), budget_(budget) {}

    int solve() { return search(); }

private:
    int search() {
        if (board_.tilesOnBoard() == 0) return kVerdictWinnable;
        if (lost_.count(board_.positionKey())) return kVerdictLost;
        if (--budget_ < 0) return kVerdictUnknown;
        const std::vector<TilePair> pairs = board_.pairs();
        bool unknown = false;
        for (size_t i = pairs.size(); i-- > 0;) {
            board_.takePair(pairs[i].first, pairs[i].second, 0);
            int result = search();
            board_.undo();
            if (result == kVerdictWinnable) return result;
            if (result == kVerdictUnknown) {
                unknown = true;
                if (budget_ < 0) return kVerdictUnknown;
            }
        }
        if (unknown) return kVerdictUnknown;
        lost_.insert(board_.positionKey());
        return kVerdictLost;
    }

    Board& board_;
    long budget_;
    std::unordered_set<uint64_t> lost_;
};

int solveDeal(const Options& options, uint32_t game) {
    Random random;
    Board board(random);
    board.loadLayout(options.layout, 0);
    board.setSolverStepLimit(0);
    board.deal(game, 1, 6, options.faces);
    board.placeAllTiles();
    return DealSolver(board, options.solve).solve();
}

// The p-quantile of sorted values by the nearest rank (0 for none).
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

int commandStats(const Options& options) {
    using Clock = std::chrono::steady_clock;
    Random random;
    Board board(random);
    if (!loadForDeal(board, options.layout)) return kExitBadInput;
    long verdicts[3] = {0, 0, 0};
    long solved[3] = {0, 0, 0};
    const int solverSteps = board.solverStepLimit();
    long playoutWins = 0;
    long wins = 0, analyses = 0;
    double dealSeconds = 0, analysisSeconds = 0;
    // The deep solver on every placed deal: its verdicts and its time per analysis.
    Solver solver;
    long deepVerdicts[3] = {0, 0, 0};
    std::vector<double> deepSeconds;
    deepSeconds.reserve(static_cast<size_t>(options.games));
    for (int g = 0; g < options.games; ++g) {
        uint32_t game = options.first + static_cast<uint32_t>(g);
        auto start = Clock::now();
        if (!dealOrSay(board, game, options.faces)) return kExitBadInput;
        dealSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++verdicts[board.verdict()];
        board.placeAllTiles();
        start = Clock::now();
        ++deepVerdicts[solver.solve(SolverPosition::of(board)).verdict];
        deepSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (options.solve > 0) ++solved[solveDeal(options, game)];
        if (options.playouts > 0 && playoutWon(options, game)) ++playoutWins;
        // The first automatic move is timed with its whole analysis. The rest of
        // the game runs without the solver: automatic play takes the last pair of
        // the list whatever the verdict, so the outcome is the same.
        start = Clock::now();
        bool moved = board.autoMove() >= 0;
        if (moved) {
            analysisSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            ++analyses;
            board.setSolverStepLimit(0);
            while (board.autoMove() >= 0) {
            }
            board.setSolverStepLimit(solverSteps);
        }
        if (board.tilesLeft() == 0) ++wins;
    }
    std::printf("layout %s\n", options.layout.c_str());
    std::printf("tiles %d\n", board.tileCount());
    std::printf("games %d first %u faces %d\n", options.games, options.first, options.faces);
    std::printf("verdict 0 %ld\n", verdicts[0]);
    std::printf("verdict 1 %ld\n", verdicts[1]);
    std::printf("verdict 2 %ld\n", verdicts[2]);
    std::printf("autoplay won %ld\n", wins);
    if (options.playouts > 0) std::printf("playouts %d: won %ld\n", options.playouts, playoutWins);
    if (options.solve > 0)
        std::printf("solve %ld: lost %ld winnable %ld unknown %ld\n", options.solve, solved[0], solved[1], solved[2]);
    std::printf("deal mean %.1f us (%.0f deals per second)\n", dealSeconds * 1e6 / options.games,
                dealSeconds > 0 ? options.games / dealSeconds : 0.0);
    std::printf("analysis mean %.1f us\n", analyses ? analysisSeconds * 1e6 / static_cast<double>(analyses) : 0.0);
    std::printf("deep verdict lost %ld winnable %ld unknown %ld\n", deepVerdicts[kVerdictLost],
                deepVerdicts[kVerdictWinnable], deepVerdicts[kVerdictUnknown]);
    std::sort(deepSeconds.begin(), deepSeconds.end());
    std::printf("deep analysis median %.1f us p99 %.1f us\n", percentile(deepSeconds, 0.5) * 1e6,
                percentile(deepSeconds, 0.99) * 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return kExitBadInput;
    if (options.command == "deal") return commandDeal(options);
    if (options.command == "play") return commandPlay(options);
    if (options.command == "solve") return commandSolve(options);
    return commandStats(options);
}

// How far the deep solver reaches on the shipped layouts, and whether any of its
// answers is wrong. For every layout it solves the first N deals and every
// position along the board's own automatic play from them, and prints a plain
// table: the share of positions decided (by tiles left), the time per
// analysis, the time to find a winnable deal for a new game, what stays
// unknown, and every answer that a check refutes: a line that does not clear
// the heap, a "lost" that a full search wins, a "winnable" after a "lost" on
// one line of play. Times are the CPU time of the thread. A plain program
// rather than a Google Benchmark: one run measures everything once. Run it
// from the build folder (bench/solver_reach.sh).
//
// Usage: bench_solver_reach [--games N] [--winnable M] [--faces S] [--layout NAME] [--full-search POSITIONS]
//   --games N        deals per layout, game numbers 0..N-1 (default 1000)
//   --winnable M     new games per layout timed to their first winnable deal (default 1000, 0: none)
//   --faces S        face images of the tileset (default 64, as the shipped tilesets; fewer make
//                    harder heaps, where tiles have more partners)
//   --layout NAME    only this layout (file name without .qlw)
//   --full-search P  positions the full search may visit to confirm one "lost" (default 4000000)
// TESSARA_BENCH_GAME_DIR may name the game folder holding the layouts.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/Board.h"
#include "board/Solver.h"
#include "core/Numbers.h"
#include "core/Random.h"

namespace {

using Clock = std::chrono::steady_clock;

// Positions with this many tiles or fewer must be decided, and every "lost"
// among them is confirmed by the full search.
constexpr int kSmallHeap = 40;
constexpr int kBucketTiles = 20;
constexpr int kFacesPerTileset = 64;
// Faults (and undecided small heaps) printed in full; the rest are only counted.
constexpr int kFaultsShown = 20;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The CPU time of this thread: the times of analyses are measured so, since the
// machine the benchmark runs on is often busy with other work.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The p-quantile by the nearest rank (0 for none).
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

double share(long part, long whole) { return whole > 0 ? 100.0 * static_cast<double>(part) / whole : 100.0; }

struct Options {
    int games = 1000;
    int winnable = 1000;
    int faces = kFacesPerTileset;
    std::string layout;
    long fullSearch = 4000000;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const char* argument = i + 1 < argc ? argv[i + 1] : "";
        uint64_t value = 0;
        if (flag == "--games" && parseNumber(argument, 1, 100000000, value)) {
            options.games = static_cast<int>(value);
        } else if (flag == "--winnable" && parseNumber(argument, 0, 100000000, value)) {
            options.winnable = static_cast<int>(value);
        } else if (flag == "--full-search" && parseNumber(argument, 1, 1000000000000, value)) {
            options.fullSearch = static_cast<long>(value);
        } else if (flag == "--faces" && parseNumber(argument, 1, 1000000, value)) {
            options.faces = static_cast<int>(value);
        } else if (flag == "--layout" && *argument) {
            options.layout = argument;
        } else {
            std::fprintf(stderr,
                         "bench_solver_reach: bad option '%s'\nusage: bench_solver_reach [--games N] [--winnable M] "
                         "[--faces S] [--layout NAME] [--full-search POSITIONS]\n",
                         flag.c_str());
            return false;
        }
        ++i;
    }
    return true;
}

// Every line of play from a position, over SolverPosition::take on copies, with
// a table of the positions found lost so that it ends. Written apart from the
// solver's search, and simpler: no forced pairs, no parity, no ordering. One
// cut keeps lost heaps of 40 tiles in reach: two tiles can be taken together
// at all only if take accepts them with every other tile gone (taking tiles
// never blocks one), so a tile left with no such partner loses the heap. The
// table holds until forget(): positions of one deal share it, so that along
// one line of play a position after a lost one is found in it at once.
class FullSearch {
public:
    // The most tiles a layout may have: one bit of a key per tile.
    static constexpr int kMaxTiles = 256;
    using Key = std::array<uint64_t, kMaxTiles / 64>;

    explicit FullSearch(long limit) : limit_(limit) {}

    void forget() { lost_.clear(); }

    // kVerdictWinnable, kVerdictLost, or kVerdictUnknown when it visited its
    // limit of positions first (or the layout is too large).
    int decide(const SolverPosition& position) {
        if (position.tileCount() > kMaxTiles) return kVerdictUnknown;
        const SolverPosition small = compact(position);
        nodes_ = 0;
        gaveUp_ = false;
        // The pairs take accepts on a heap of the two tiles alone.
        candidates_.clear();
        const int n = small.tileCount();
        SolverPosition two = small;
        std::fill(two.onBoard.begin(), two.onBoard.end(), 0);
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b) {
                two.onBoard[a] = two.onBoard[b] = 1;
                if (two.take(a, b) >= 0) candidates_.push_back({a, b});
                two.onBoard[a] = two.onBoard[b] = 0;
            }
        partners_.assign(static_cast<size_t>(n), 0);
        for (const auto& [a, b] : candidates_) ++partners_[a], ++partners_[b];
        Key key{};
        for (int t : original_) key[t >> 6] |= uint64_t{1} << (t & 63);
        const bool won = search(small, key);
        if (gaveUp_) return kVerdictUnknown;
        return won ? kVerdictWinnable : kVerdictLost;
    }

private:
    struct KeyHash {
        size_t operator()(const Key& key) const {
            uint64_t h = 0;
            for (uint64_t word : key) h = (h ^ word) * 0x9E3779B97F4A7C15ull;
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };

    // The tiles on the board alone, moved to a grid just large enough for them:
    // the same position for the rules, since the cells between their box and
    // the old grid's edge are empty either way. original_ keeps their indices.
    SolverPosition compact(const SolverPosition& position) {
        SolverPosition small;
        original_.clear();
        int low[3] = {BoardGrid::kMaxDim, BoardGrid::kMaxDim, BoardGrid::kMaxDim};
        for (int t = 0; t < position.tileCount(); ++t)
            if (position.onBoard[t])
                for (int a = 0; a < 3; ++a) {
                    low[a] = std::min(low[a], position.cells[3 * t + a]);
                    small.dims[a] = std::max(small.dims[a], position.cells[3 * t + a] + 2);
                }
        for (int a = 0; a < 3; ++a) small.dims[a] = std::max(0, small.dims[a] - low[a]);
        for (int t = 0; t < position.tileCount(); ++t) {
            if (!position.onBoard[t]) continue;
            for (int a = 0; a < 3; ++a) small.cells.push_back(position.cells[3 * t + a] - low[a]);
            small.faces.push_back(position.faces[t]);
            small.onBoard.push_back(1);
            original_.push_back(t);
        }
        return small;
    }

    bool search(const SolverPosition& position, const Key& key) {
        if (std::all_of(key.begin(), key.end(), [](uint64_t word) { return word == 0; })) return true;
        if (lost_.count(key)) return false;
        for (int t = 0; t < position.tileCount(); ++t)
            if (position.onBoard[t] && partners_[t] == 0) return false;
        if (++nodes_ > limit_) {
            gaveUp_ = true;
            return false;
        }
        // One copy per position: a take that fails changes nothing, and one
        // that succeeds is put back after its branch.
        SolverPosition next = position;
        for (const auto& [a, b] : candidates_) {
            if (!position.onBoard[a] || !position.onBoard[b] || next.take(a, b) < 0) continue;
            Key nextKey = key;
            for (int t : {original_[a], original_[b]}) nextKey[t >> 6] &= ~(uint64_t{1} << (t & 63));
            forEachPartner(a, b, -1);
            const bool won = search(next, nextKey);
            forEachPartner(a, b, +1);
            if (won) return true;
            if (gaveUp_) return false;
            next.onBoard[a] = next.onBoard[b] = 1;
        }
        lost_.insert(key);
        return false;
    }

    // The tiles a and b leave or come back: their partners count them so.
    void forEachPartner(int a, int b, int change) {
        for (const auto& [x, y] : candidates_)
            if (x == a || x == b || y == a || y == b) {
                partners_[x] += change;
                partners_[y] += change;
            }
    }

    long limit_;
    long nodes_ = 0;
    bool gaveUp_ = false;
    std::vector<int> original_;
    std::vector<int> partners_;  // per tile, the partners still on the board
    std::vector<std::pair<int, int>> candidates_;
    std::unordered_set<Key, KeyHash> lost_;
};

// True when the line takes every tile off, each pair legal where it is taken.
bool lineClears(SolverPosition position, const std::vector<SolverMove>& line) {
    for (const SolverMove& m : line)
        if (position.take(m.first, m.second) < 0) return false;
    return position.tilesOnBoard() == 0;
}

struct Unknown {
    int tiles;
    double seconds;
    int truth;  // the full search's verdict at kSmallHeap tiles or fewer, else kVerdictUnknown
};

// The analysis that took longest, and where its position comes from.
struct Slowest {
    double seconds = -1;
    uint32_t game = 0;
    int movesMade = 0;
    int tiles = 0;
    int verdict = kVerdictUnknown;
};

struct LayoutReport {
    std::string name;
    int faces = kFacesPerTileset;
    int tiles = 0;
    double seconds = 0;  // the whole run on this layout
    long startVerdicts[3] = {0, 0, 0};
    std::vector<double> startTimes, playTimes;
    long playPositions = 0;
    std::map<int, std::pair<long, long>> buckets;  // first tile count of a bucket: known, all
    long smallKnown = 0, smallAll = 0;
    long linesReplayed = 0, lostConfirmed = 0, lostUnconfirmed = 0;
    long faults = 0;
    int smallUnknownsShown = 0;
    std::vector<Unknown> unknowns;
    std::vector<double> winnableTimes;
    std::vector<int> winnableDraws;
    Slowest slowest;
};

// Prints where a position comes from, with the board tool's commands that
// reproduce it.
void printPosition(const LayoutReport& report, const char* label, uint32_t game, int movesMade,
                   const std::string& what) {
    const std::string deal = "layouts/" + report.name + ".qlw " + std::to_string(game) +
                             (report.faces == kFacesPerTileset ? "" : " --faces " + std::to_string(report.faces));
    std::printf(
        "%s %s game %u after %d automatic moves: %s\n"
        "  reproduce: tessara-board play %s | head -n %d > moves.txt; tessara-board solve %s --moves moves.txt\n",
        label, report.name.c_str(), game, movesMade, what.c_str(), deal.c_str(), movesMade, deal.c_str());
    std::fflush(stdout);
}

void reportFault(LayoutReport& report, uint32_t game, int movesMade, const char* what) {
    if (report.faults++ < kFaultsShown) printPosition(report, "FAULT", game, movesMade, what);
}

// Solves one position and checks the answer; records its time and verdict.
int analyse(LayoutReport& report, Solver& solver, FullSearch& full, const SolverPosition& position, uint32_t game,
            int movesMade, std::vector<double>& times) {
    const double start = threadSeconds();
    const SolverResult result = solver.solve(position);
    const double seconds = threadSeconds() - start;
    times.push_back(seconds);
    const int tiles = position.tilesOnBoard();
    if (seconds > report.slowest.seconds) report.slowest = {seconds, game, movesMade, tiles, result.verdict};
    if (result.verdict == kVerdictWinnable) {
        if (lineClears(position, result.line))
            ++report.linesReplayed;
        else
            reportFault(report, game, movesMade, "the winning line does not clear the heap");
    } else if (result.verdict == kVerdictLost && tiles <= kSmallHeap) {
        const int truth = full.decide(position);
        if (truth == kVerdictLost) ++report.lostConfirmed;
        if (truth == kVerdictUnknown) ++report.lostUnconfirmed;
        if (truth == kVerdictWinnable) reportFault(report, game, movesMade, "lost, but the full search wins it");
    } else if (result.verdict == kVerdictUnknown) {
        report.unknowns.push_back({tiles, seconds, tiles <= kSmallHeap ? full.decide(position) : kVerdictUnknown});
        // A small heap left undecided misses a target: say which.
        if (tiles <= kSmallHeap && ++report.smallUnknownsShown <= kFaultsShown) {
            static const char* const kTruth[] = {"lost", "winnable", "undecided"};
            printPosition(
                report, "UNDECIDED", game, movesMade,
                std::to_string(tiles) + " tiles, the full search says " + kTruth[report.unknowns.back().truth]);
        }
    }
    return result.verdict;
}

// The first N deals and the positions along automatic play from each.
void measureDeals(LayoutReport& report, const std::string& path, const Options& options) {
    Random random;
    Board board(random);
    Solver solver;
    FullSearch full(options.fullSearch);
    board.loadLayout(path, 0);
    report.tiles = board.tileCount();
    const int steps = board.solverStepLimit();
    const auto start = Clock::now();
    for (int g = 0; g < options.games; ++g) {
        const uint32_t game = static_cast<uint32_t>(g);
        if (g > 0 && g % std::max(1, options.games / 10) == 0)
            std::fprintf(stderr, "%s: %d of %d deals, %.1f s\n", report.name.c_str(), g, options.games,
                         secondsSince(start));
        board.setSolverStepLimit(steps);
        full.forget();
        board.deal(game, 1, 6, options.faces);
        board.placeAllTiles();
        int verdict = analyse(report, solver, full, SolverPosition::of(board), game, 0, report.startTimes);
        ++report.startVerdicts[verdict];
        bool lostBefore = verdict == kVerdictLost;
        // The board's own bounded search is not needed along the way.
        board.setSolverStepLimit(0);
        for (int moves = 1; board.autoMove() >= 0; ++moves) {
            const SolverPosition position = SolverPosition::of(board);
            const int tiles = position.tilesOnBoard();
            // The cleared heap is checked, not counted: its answer cannot be missed.
            std::vector<double> notCounted;
            verdict = analyse(report, solver, full, position, game, moves, tiles > 0 ? report.playTimes : notCounted);
            if (verdict == kVerdictWinnable && lostBefore)
                reportFault(report, game, moves, "winnable after a position of the same game called lost");
            lostBefore = lostBefore || verdict == kVerdictLost;
            if (tiles == 0) continue;
            const bool known = verdict != kVerdictUnknown;
            auto& bucket = report.buckets[(tiles - 1) / kBucketTiles * kBucketTiles + 1];
            bucket.first += known;
            ++bucket.second;
            ++report.playPositions;
            if (tiles <= kSmallHeap) {
                report.smallKnown += known;
                ++report.smallAll;
            }
        }
    }
}

// New games as the game would start them: candidate numbers from one
// generator, each dealt on a scratch board and solved until one is winnable.
void measureWinnable(LayoutReport& report, const std::string& path, const Options& options) {
    Random numbers(0x7E55A6Au);
    Random scratchRandom;
    Board scratch(scratchRandom);
    scratch.loadLayout(path, 0);
    Solver solver;
    for (int g = 0; g < options.winnable; ++g) {
        const double start = threadSeconds();
        int draws = 0;
        for (bool found = false; !found && draws < 1000;) {
            const uint32_t n = static_cast<uint32_t>(numbers.draw());
            ++draws;
            scratch.deal(n, 1, 6, options.faces);
            scratch.placeAllTiles();
            found = solver.solve(SolverPosition::of(scratch)).verdict == kVerdictWinnable;
        }
        report.winnableTimes.push_back(threadSeconds() - start);
        report.winnableDraws.push_back(draws);
    }
}

std::vector<std::filesystem::path> shippedLayouts(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".qlw") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void printTables(const std::vector<LayoutReport>& reports, const Options& options) {
    const std::string faces = options.faces == kFacesPerTileset ? "" : " --faces " + std::to_string(options.faces);
    const char* rule = "--------------------------------------------------------------------------------------------";
    std::printf("\nstart positions (games 0..%d, after every tile is placed)\n%s\n", options.games - 1, rule);
    std::printf("%-9s %5s %7s %8s %6s %8s %7s %10s %10s\n", "layout", "tiles", "known", "share", "lost", "winnable",
                "unknown", "median us", "p99 us");
    for (const LayoutReport& r : reports) {
        const long known = r.startVerdicts[kVerdictLost] + r.startVerdicts[kVerdictWinnable];
        std::printf("%-9s %5d %7ld %7.2f%% %6ld %8ld %7ld %10.1f %10.1f\n", r.name.c_str(), r.tiles, known,
                    share(known, options.games), r.startVerdicts[kVerdictLost], r.startVerdicts[kVerdictWinnable],
                    r.startVerdicts[kVerdictUnknown], percentile(r.startTimes, 0.5) * 1e6,
                    percentile(r.startTimes, 0.99) * 1e6);
    }

    std::printf("\nalong automatic play (the position after each move)\n%s\n", rule);
    std::printf("%-9s %9s %9s %9s %10s %10s %10s\n", "layout", "positions", "<=40 all", "<=40 known", "median us",
                "p99 us", "max us");
    for (const LayoutReport& r : reports)
        std::printf("%-9s %9ld %9ld %9.2f%% %10.1f %10.1f %10.1f\n", r.name.c_str(), r.playPositions, r.smallAll,
                    share(r.smallKnown, r.smallAll), percentile(r.playTimes, 0.5) * 1e6,
                    percentile(r.playTimes, 0.99) * 1e6, percentile(r.playTimes, 1.0) * 1e6);

    int maxTiles = 0;
    for (const LayoutReport& r : reports) maxTiles = std::max(maxTiles, r.tiles);
    std::printf("\nshare known by tiles left (positions along automatic play; - none)\n%s\n%-9s", rule, "layout");
    for (int low = 1; low <= maxTiles; low += kBucketTiles) std::printf(" %7d-%-3d", low, low + kBucketTiles - 1);
    std::printf("\n");
    for (const LayoutReport& r : reports) {
        std::printf("%-9s", r.name.c_str());
        for (int low = 1; low <= maxTiles; low += kBucketTiles) {
            auto it = r.buckets.find(low);
            if (it == r.buckets.end())
                std::printf(" %11s", "-");
            else
                std::printf(" %10.2f%%", share(it->second.first, it->second.second));
        }
        std::printf("\n");
    }

    std::printf("\nanswers checked\n%s\n", rule);
    std::printf("%-9s %14s %16s %18s %7s %9s\n", "layout", "lines replayed", "lost<=40 proven", "lost<=40 unproven",
                "faults", "seconds");
    for (const LayoutReport& r : reports)
        std::printf("%-9s %14ld %16ld %18ld %7ld %9.1f\n", r.name.c_str(), r.linesReplayed, r.lostConfirmed,
                    r.lostUnconfirmed, r.faults, r.seconds);

    if (options.winnable > 0) {
        std::printf("\nfirst winnable deal of a new game (%d new games per layout)\n%s\n", options.winnable, rule);
        std::printf("%-9s %10s %10s %10s %12s %12s\n", "layout", "median ms", "p99 ms", "max ms", "deals mean",
                    "deals max");
        for (const LayoutReport& r : reports) {
            double drawn = 0;
            for (int d : r.winnableDraws) drawn += d;
            const int most =
                r.winnableDraws.empty() ? 0 : *std::max_element(r.winnableDraws.begin(), r.winnableDraws.end());
            std::printf("%-9s %10.2f %10.2f %10.2f %12.2f %12d\n", r.name.c_str(),
                        percentile(r.winnableTimes, 0.5) * 1e3, percentile(r.winnableTimes, 0.99) * 1e3,
                        percentile(r.winnableTimes, 1.0) * 1e3, drawn / std::max<size_t>(1, r.winnableDraws.size()),
                        most);
        }
    }

    std::printf("\nwhat stays unknown (start and automatic-play positions)\n%s\n", rule);
    std::printf("%-9s %7s %10s %10s %10s  %s\n", "layout", "count", "min tiles", "median ms", "max ms",
                "by tiles left; at <=40 tiles the full search's answer");
    for (const LayoutReport& r : reports) {
        std::vector<double> times;
        std::map<int, long> byTiles;
        long truth[3] = {0, 0, 0};
        int fewest = 0;
        for (const Unknown& u : r.unknowns) {
            times.push_back(u.seconds);
            ++byTiles[(u.tiles - 1) / kBucketTiles * kBucketTiles + 1];
            if (u.tiles <= kSmallHeap) ++truth[u.truth];
            fewest = fewest == 0 ? u.tiles : std::min(fewest, u.tiles);
        }
        std::printf("%-9s %7zu %10d %10.2f %10.2f ", r.name.c_str(), r.unknowns.size(), fewest,
                    percentile(times, 0.5) * 1e3, percentile(times, 1.0) * 1e3);
        for (const auto& [low, count] : byTiles) std::printf(" %d-%d:%ld", low, low + kBucketTiles - 1, count);
        if (truth[0] + truth[1] + truth[2] > 0)
            std::printf("  (<=40: lost %ld winnable %ld undecided %ld)", truth[kVerdictLost], truth[kVerdictWinnable],
                        truth[kVerdictUnknown]);
        std::printf("\n");
    }

    std::printf(
        "\nslowest analysis (reproduce: tessara-board play LAYOUT GAME%s | head -n MOVES > moves.txt; "
        "tessara-board solve LAYOUT GAME%s --moves moves.txt)\n%s\n",
        faces.c_str(), faces.c_str(), rule);
    std::printf("%-9s %10s %8s %7s %7s %9s\n", "layout", "ms", "game", "moves", "tiles", "verdict");
    static const char* const kVerdictNames[] = {"lost", "winnable", "unknown"};
    for (const LayoutReport& r : reports)
        std::printf("%-9s %10.2f %8u %7d %7d %9s\n", r.name.c_str(), r.slowest.seconds * 1e3, r.slowest.game,
                    r.slowest.movesMade, r.slowest.tiles, kVerdictNames[r.slowest.verdict]);

    // The targets, each with its worst layout.
    long startKnown = 0, startAll = 0, smallKnown = 0, smallAll = 0, faults = 0;
    double worstWinnable = 0;
    for (const LayoutReport& r : reports) {
        startKnown += r.startVerdicts[kVerdictLost] + r.startVerdicts[kVerdictWinnable];
        startAll += options.games;
        smallKnown += r.smallKnown;
        smallAll += r.smallAll;
        faults += r.faults;
        worstWinnable = std::max(worstWinnable, percentile(r.winnableTimes, 0.99));
    }
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("\ntargets\n%s\n", rule);
    std::printf("start positions known      %7.2f%% (target >= 99.5%% on every layout): %s\n",
                share(startKnown, startAll),
                verdict(std::all_of(reports.begin(), reports.end(), [&](const LayoutReport& r) {
                    return share(r.startVerdicts[0] + r.startVerdicts[1], options.games) >= 99.5;
                })));
    std::printf("known at <=40 tiles        %7.2f%% (target >= 99.5%% on every layout): %s\n",
                share(smallKnown, smallAll),
                verdict(std::all_of(reports.begin(), reports.end(),
                                    [](const LayoutReport& r) { return share(r.smallKnown, r.smallAll) >= 99.5; })));
    if (options.winnable > 0)
        std::printf("first winnable deal p99    %7.2f ms (target <= 50 ms on every layout): %s\n", worstWinnable * 1e3,
                    verdict(worstWinnable <= 0.050));
    std::printf("wrong answers              %7ld (target 0): %s\n", faults, verdict(faults == 0));
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    const char* chosen = std::getenv("TESSARA_BENCH_GAME_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(chosen && *chosen ? chosen : TESSARA_GAME_DIR) / "layouts";
    std::vector<std::filesystem::path> layouts = shippedLayouts(folder);
    if (!options.layout.empty())
        std::erase_if(layouts, [&](const std::filesystem::path& p) { return p.stem().string() != options.layout; });
    if (layouts.empty()) {
        std::fprintf(stderr, "bench_solver_reach: no layouts in %s\n", folder.string().c_str());
        return 2;
    }
    const SolverLimits limits;
    std::printf(
        "deep solver reach: %d deals per layout, %d faces, default limits (%d dives, %ld positions, table 2^%d)\n",
        options.games, options.faces, limits.dives, limits.nodes, limits.lostTableBits);
    std::printf("times of analyses and of winnable-deal searches are the CPU time of the thread\n");
    const auto start = Clock::now();
    std::vector<LayoutReport> reports;
    for (const std::filesystem::path& path : layouts) {
        LayoutReport report;
        report.name = path.stem().string();
        report.faces = options.faces;
        const auto layoutStart = Clock::now();
        measureDeals(report, path.string(), options);
        measureWinnable(report, path.string(), options);
        report.seconds = secondsSince(layoutStart);
        std::printf("%s: %d tiles, %ld positions along automatic play, %.1f s\n", report.name.c_str(), report.tiles,
                    report.playPositions, report.seconds);
        std::fflush(stdout);
        reports.push_back(std::move(report));
    }
    printTables(reports, options);
    std::printf("\ntotal %.1f s\n", secondsSince(start));
    return 0;
}

// The deep solver: every line it finds clears the heap on a real board, every
// "lost" on a small heap holds against a full search of every line of play, it
// answers the same twice, leaves the board and the board's generator alone,
// and stops when cancelled; the shuffle keeps the heap and its symbol sets and
// hands back a line for the new arrangement.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/Solver.h"
#include "core/Random.h"
#include "support/BoardFixtures.h"

namespace {

// A shipped layout from the test game folder: $TESSARA_TEST_GAME_DIR when set
// (a build without content borrows another build's), else this build's.
std::string shippedLayout(const std::string& name) {
    const char* borrowed = std::getenv("TESSARA_TEST_GAME_DIR");
    return std::string(borrowed && *borrowed ? borrowed : TESSARA_GAME_DIR) + "/layouts/" + name + ".qlw";
}

// Every line of play from the position, by plain recursion over take on a copy
// (a take that fails changes nothing; one that succeeds is put back after its
// branch): true when one of them clears the heap.
bool fullSearchWins(const SolverPosition& position) {
    if (position.tilesOnBoard() == 0) return true;
    SolverPosition next = position;
    for (int a = 0; a < position.tileCount(); ++a)
        for (int b = a + 1; b < position.tileCount(); ++b) {
            if (!position.onBoard[a] || !position.onBoard[b] || next.take(a, b) < 0) continue;
            if (fullSearchWins(next)) return true;
            next.onBoard[a] = next.onBoard[b] = 1;
        }
    return false;
}

// Builds a heap on a board: a layout loaded, then faces given or a game dealt.
using HeapSetup = std::function<void(Board&)>;

// Plays pairs on a board: each must match there, in the direction given when
// there is one (-1: the board's own).
::testing::AssertionResult playPairs(Board& board, const std::vector<SolverMove>& moves) {
    for (size_t i = 0; i < moves.size(); ++i) {
        const SolverMove& m = moves[i];
        int direction = m.direction;
        if (std::min(m.first, m.second) < 0 || std::max(m.first, m.second) >= board.tileCount())
            return ::testing::AssertionFailure() << "pair " << i << " names a tile the heap does not have";
        if (board.match(m.first, m.second) < 0)
            return ::testing::AssertionFailure()
                   << "pair " << i << " (" << m.first << ", " << m.second << ") does not match";
        if (direction < 0) {
            direction = board.match(m.first, m.second);
        } else if (!board.canLeave(m.first, direction) || !board.canLeave(m.second, direction) ||
                   board.tile(m.first).face[direction] != board.tile(m.second).face[direction]) {
            return ::testing::AssertionFailure() << "pair " << i << " (" << m.first << ", " << m.second
                                                 << ") cannot leave together by direction " << direction;
        }
        board.takePair(m.first, m.second, direction);
    }
    return ::testing::AssertionSuccess();
}

// The moves, then the solver's line, on a fresh board set up the same way: the
// line must take every tile off.
::testing::AssertionResult lineClearsFreshBoard(const HeapSetup& setup, const std::vector<SolverMove>& moves,
                                                const std::vector<SolverMove>& line) {
    Random random;
    Board board(random);
    setup(board);
    // The board's own bounded search has no part in the check.
    board.setSolverStepLimit(0);
    if (::testing::AssertionResult played = playPairs(board, moves); !played) return played << " (moves before)";
    if (::testing::AssertionResult played = playPairs(board, line); !played) return played << " (the line)";
    if (board.tilesLeft() != 0 || board.tilesOnBoard() != 0)
        return ::testing::AssertionFailure() << "the line leaves " << board.tilesOnBoard() << " tiles";
    return ::testing::AssertionSuccess();
}

// Checks one answer on a heap of few tiles against the full search: a line
// must clear a fresh board, a "lost" must have no line at all. Returns the verdict.
int checkAgainstFullSearch(Solver& solver, const SolverPosition& position, const HeapSetup& setup,
                           const std::vector<SolverMove>& moves, const std::string& where) {
    const SolverResult result = solver.solve(position);
    const bool wins = fullSearchWins(position);
    EXPECT_EQ(result.verdict, wins ? kVerdictWinnable : kVerdictLost) << where;
    if (result.verdict == kVerdictWinnable) {
        EXPECT_TRUE(lineClearsFreshBoard(setup, moves, result.line)) << where;
    }
    return result.verdict;
}

using Faces = std::array<int32_t, kFaceCount>;

// Loads the tiles and gives each its six symbols.
HeapSetup handMade(const std::vector<TilePos>& tiles, const std::vector<Faces>& faces) {
    return [tiles, faces](Board& board) {
        ASSERT_TRUE(loadTiles(board, tiles));
        ASSERT_EQ(board.tileCount(), static_cast<int>(faces.size()));
        for (int t = 0; t < board.tileCount(); ++t) {
            int32_t f[kFaceCount];
            std::copy(faces[t].begin(), faces[t].end(), f);
            board.setTileFaces(t, f);
        }
    };
}

// Six symbols no other tile shows (tile t), with some faces overridden.
Faces own(int t, std::initializer_list<std::pair<int, int32_t>> shared = {}) {
    Faces f;
    for (int k = 0; k < kFaceCount; ++k) f[k] = 1000 + 10 * t + k;
    for (const auto& [face, symbol] : shared) f[face] = symbol;
    return f;
}

// Deals a shipped layout as the game does, every tile placed.
HeapSetup dealt(const std::string& layout, uint32_t game, int faces) {
    return [layout, game, faces](Board& board) {
        ASSERT_TRUE(board.loadLayout(layout, 0)) << layout;
        ASSERT_TRUE(board.deal(game, 1, 6, faces));
        board.placeAllTiles();
    };
}

SolverPosition positionOf(const HeapSetup& setup) {
    Random random;
    Board board(random);
    setup(board);
    return SolverPosition::of(board);
}

// ---- small hand-made heaps

struct HandMadeHeap {
    const char* name;
    std::vector<TilePos> tiles;
    std::vector<Faces> faces;
    int verdict;
};

// A flat 2 x 2 square: tiles 0 and 1 in the front row, 2 and 3 behind them.
const std::vector<TilePos> kSquare = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};

// A flat 3 x 3 square (tiles 0 to 8 row by row, 4 in the centre) and a row of
// three beside it (9 to 11). The centre can leave only once a neighbour is gone.
const std::vector<TilePos> kSquareAndRow = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {0, 2, 0}, {2, 2, 0}, {4, 2, 0},
                                            {0, 4, 0}, {2, 4, 0}, {4, 4, 0}, {0, 8, 0}, {2, 8, 0}, {4, 8, 0}};

TEST(Solver, SmallHandMadeHeapsAgreeWithTheFullSearch) {
    // Face directions: 0 +Z, 1 +X, 2 -X, 3 +Y, 4 -Y, 5 -Z. The tiles of a flat
    // row can leave by +Z, -Z, +Y and -Y; along the row only the ends can.
    const int32_t A = 1, B = 2, P = 3, Q = 4, R = 5, S = 6;
    const HandMadeHeap heaps[] = {
        {"twins in a row",
         row(4),
         {own(0, {{0, P}}), own(1, {{0, P}}), own(2, {{3, Q}}), own(3, {{3, Q}})},
         kVerdictWinnable},
        // Each pair needs a tile of the other pair gone first along X.
        {"crossed pairs on a square",
         kSquare,
         {own(0, {{2, P}}), own(1, {{1, Q}}), own(2, {{1, Q}}), own(3, {{2, P}})},
         kVerdictLost},
        {"parallel pairs on a square",
         kSquare,
         {own(0, {{2, P}}), own(1, {{1, Q}}), own(2, {{2, P}}), own(3, {{1, Q}})},
         kVerdictWinnable},
        // Tile 0 can go with 1 or 2; going with 2 strands 1 and 3.
        {"a choice that strands two",
         row(4),
         {own(0, {{0, P}, {3, Q}}), own(1, {{0, P}}), own(2, {{3, Q}, {4, R}}), own(3, {{4, R}})},
         kVerdictWinnable},
        // Tiles that can pair only among three of a kind.
        {"two odd groups",
         row(6),
         {own(0, {{0, P}}), own(1, {{0, P}}), own(2, {{0, P}}), own(3, {{3, Q}}), own(4, {{3, Q}}), own(5, {{3, Q}})},
         kVerdictLost},
        // The same symbol on different faces is no match.
        {"a symbol on the wrong face",
         row(4),
         {own(0, {{0, P}}), own(1, {{0, P}}), own(2, {{0, Q}}), own(3, {{5, Q}})},
         kVerdictLost},
        // The centre goes with 9 or 10 once a neighbour is gone, and 11 with the
        // other of them; taking 9 with 10 strands the centre and 11.
        {"the centre waits for a neighbour",
         kSquareAndRow,
         {own(0, {{0, R}}), own(1, {{0, P}}), own(2, {{0, S}}), own(3, {{0, P}}), own(4, {{0, A}}), own(5, {{0, Q}}),
          own(6, {{0, S}}), own(7, {{0, Q}}), own(8, {{0, R}}), own(9, {{0, A}, {3, B}}), own(10, {{0, A}, {3, B}}),
          own(11, {{3, B}})},
         kVerdictWinnable},
    };
    Solver solver;
    for (const HandMadeHeap& heap : heaps) {
        const HeapSetup setup = handMade(heap.tiles, heap.faces);
        const SolverPosition position = positionOf(setup);
        EXPECT_EQ(checkAgainstFullSearch(solver, position, setup, {}, heap.name), heap.verdict) << heap.name;
    }
}

TEST(Solver, RandomSmallHeapsAgreeWithTheFullSearch) {
    // Shapes of 6 to 10 tiles with six to twelve symbols per face: tiles with
    // several partners, where the order of the pairs decides.
    const std::vector<TilePos> shapes[] = {
        row(6),
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {2, 2, 2}},
        {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {0, 2, 0}, {0, 4, 0}, {0, 0, 2}, {2, 0, 2}, {4, 0, 2}, {0, 2, 2}},
        {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {1, 0, 2}, {3, 0, 2}, {2, 0, 4}, {2, 2, 0}, {2, 2, 2}},
    };
    Random symbols(2024);
    Solver solver;
    int verdicts[3] = {0, 0, 0};
    for (int heap = 0; heap < 400; ++heap) {
        const std::vector<TilePos>& tiles = shapes[heap % std::size(shapes)];
        const int kinds = 6 + 2 * (heap % 4);
        std::vector<Faces> faces(tiles.size());
        for (Faces& f : faces)
            for (int32_t& symbol : f) symbol = symbols.draw() % kinds;
        const HeapSetup setup = handMade(tiles, faces);
        const int verdict =
            checkAgainstFullSearch(solver, positionOf(setup), setup, {}, "random heap " + std::to_string(heap));
        ++verdicts[verdict];
    }
    // Both answers are exercised.
    EXPECT_GE(verdicts[kVerdictLost], 10);
    EXPECT_GE(verdicts[kVerdictWinnable], 10);
}

TEST(Solver, ATileWhosePartnersAreAllGoneIsLost) {
    // Tile 0 matches 1 (face +Z) and 2 (+Y); 2 also matches 3 (-Y). Taking 0
    // with 2 leaves 1 and 3 with no partner on the board.
    const HeapSetup setup =
        handMade(row(4), {own(0, {{0, 1}, {3, 2}}), own(1, {{0, 1}}), own(2, {{3, 2}, {4, 3}}), own(3, {{4, 3}})});
    Random random;
    Board board(random);
    ASSERT_NO_FATAL_FAILURE(setup(board));
    ASSERT_GE(board.match(0, 2), 0);
    board.takePair(0, 2, board.match(0, 2));
    const SolverPosition position = SolverPosition::of(board);
    EXPECT_EQ(position.tilesOnBoard(), 2);
    Solver solver;
    EXPECT_EQ(solver.solve(position).verdict, kVerdictLost);
    EXPECT_FALSE(fullSearchWins(position));
    // From the start there is a line: 0 with 1, then 2 with 3.
    const SolverResult start = solver.solve(positionOf(setup));
    ASSERT_EQ(start.verdict, kVerdictWinnable);
    EXPECT_TRUE(lineClearsFreshBoard(setup, {}, start.line));
}

TEST(Solver, TheEmptyHeapIsWinnableWithAnEmptyLine) {
    Solver solver;
    const SolverResult none = solver.solve(SolverPosition());
    EXPECT_EQ(none.verdict, kVerdictWinnable);
    EXPECT_TRUE(none.line.empty());

    Random random;
    Board board(random);
    handMade(row(2), {own(0, {{0, 5}}), own(1, {{0, 5}})})(board);
    board.takePair(0, 1, board.match(0, 1));
    const SolverPosition cleared = SolverPosition::of(board);
    ASSERT_EQ(cleared.tileCount(), 2);
    const SolverResult result = solver.solve(cleared);
    EXPECT_EQ(result.verdict, kVerdictWinnable);
    EXPECT_TRUE(result.line.empty());
}

// ---- shipped layouts

// The position after each move of automatic play on a shipped layout, with the
// moves that led there; the board's bounded search is switched off to save time.
struct PlayedPosition {
    std::vector<SolverMove> moves;
    SolverPosition position;
    std::vector<TilePair> boardPairs;
};

std::vector<PlayedPosition> automaticPlay(const HeapSetup& setup) {
    Random random;
    Board board(random);
    setup(board);
    board.setSolverStepLimit(0);
    std::vector<PlayedPosition> out;
    std::vector<SolverMove> moves;
    TilePair pair;
    while (board.autoMove(&pair) >= 0) {
        moves.push_back({pair.first, pair.second, -1});
        out.push_back({moves, SolverPosition::of(board), board.pairs()});
    }
    return out;
}

TEST(Solver, SmallPositionsOfAutomaticPlayAgreeWithTheFullSearch) {
    // With few face images the deals have many partners per tile, and automatic
    // play often gets stuck: lost positions as well as winnable ones.
    int verdicts[3] = {0, 0, 0};
    Solver solver;
    for (const char* name : {"tower", "cubelet"}) {
        const std::string layout = shippedLayout(name);
        if (!std::filesystem::exists(layout)) GTEST_SKIP() << "no generated layout " << layout;
        for (int faces : {64, 8, 4})
            for (uint32_t game = 0; game < 32; ++game) {
                const HeapSetup setup = dealt(layout, game, faces);
                for (const PlayedPosition& played : automaticPlay(setup)) {
                    if (played.position.tilesOnBoard() > 12) continue;
                    const std::string where = std::string(name) + " game " + std::to_string(game) + " faces " +
                                              std::to_string(faces) + " after " + std::to_string(played.moves.size()) +
                                              " moves";
                    ++verdicts[checkAgainstFullSearch(solver, played.position, setup, played.moves, where)];
                }
            }
    }
    EXPECT_GE(verdicts[kVerdictLost], 20);
    EXPECT_GE(verdicts[kVerdictWinnable], 20);
}

TEST(Solver, TakeAgreesWithTheBoardsPairList) {
    const std::string layout = shippedLayout("tower");
    if (!std::filesystem::exists(layout)) GTEST_SKIP() << "no generated layout " << layout;
    for (uint32_t game : {3u, 11u})
        for (const PlayedPosition& played : automaticPlay(dealt(layout, game, 8))) {
            std::vector<std::pair<int, int>> legal, listed;
            for (int a = 0; a < played.position.tileCount(); ++a)
                for (int b = a + 1; b < played.position.tileCount(); ++b) {
                    SolverPosition copy = played.position;
                    if (copy.take(a, b) < 0) {
                        EXPECT_EQ(copy.onBoard, played.position.onBoard) << "a refused take changes nothing";
                        continue;
                    }
                    legal.push_back({a, b});
                    EXPECT_EQ(copy.tilesOnBoard() + 2, played.position.tilesOnBoard());
                }
            for (const TilePair& pair : played.boardPairs)
                listed.push_back({std::min(pair.first, pair.second), std::max(pair.first, pair.second)});
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(legal, listed) << "game " << game << " after " << played.moves.size() << " moves";
        }
}

TEST(Solver, LinesOfShippedDealsClearAFreshBoard) {
    Solver solver;
    for (const char* name : {"default", "fortress", "star"}) {
        const std::string layout = shippedLayout(name);
        if (!std::filesystem::exists(layout)) GTEST_SKIP() << "no generated layout " << layout;
        for (uint32_t game : {1u, 77u}) {
            const HeapSetup setup = dealt(layout, game, 64);
            const SolverResult result = solver.solve(positionOf(setup));
            ASSERT_EQ(result.verdict, kVerdictWinnable) << name << " game " << game;
            EXPECT_TRUE(lineClearsFreshBoard(setup, {}, result.line)) << name << " game " << game;
        }
    }
}

TEST(Solver, TheSamePositionGivesTheSameLine) {
    const std::string layout = shippedLayout("default");
    if (!std::filesystem::exists(layout)) GTEST_SKIP() << "no generated layout " << layout;
    for (int faces : {64, 16}) {
        const HeapSetup setup = dealt(layout, 5, faces);
        const SolverPosition position = positionOf(setup);
        Solver solver, another;
        const SolverResult first = solver.solve(position);
        const SolverResult again = solver.solve(position);
        const SolverResult fresh = another.solve(position);
        ASSERT_EQ(first.verdict, kVerdictWinnable) << faces;
        EXPECT_TRUE(lineClearsFreshBoard(setup, {}, first.line)) << faces;
        for (const SolverResult* other : {&again, &fresh}) {
            EXPECT_EQ(other->verdict, first.verdict);
            ASSERT_EQ(other->line.size(), first.line.size()) << faces;
            for (size_t i = 0; i < first.line.size(); ++i) {
                EXPECT_EQ(other->line[i].first, first.line[i].first) << i;
                EXPECT_EQ(other->line[i].second, first.line[i].second) << i;
                EXPECT_EQ(other->line[i].direction, first.line[i].direction) << i;
            }
        }
    }
}

TEST(Solver, LeavesTheBoardAndItsGeneratorAlone) {
    const std::string layout = shippedLayout("default");
    if (!std::filesystem::exists(layout)) GTEST_SKIP() << "no generated layout " << layout;
    const HeapSetup setup = dealt(layout, 9, 16);
    Random random;
    Board board(random);
    ASSERT_NO_FATAL_FAILURE(setup(board));
    std::vector<SolverMove> moves;
    for (TilePair pair; moves.size() < 5; moves.push_back({pair.first, pair.second, -1}))
        ASSERT_GE(board.autoMove(&pair), 0);
    board.click(board.pairs().front().first);

    const uint32_t state = random.state();
    const std::vector<BoardTile> tiles = board.tiles();
    const std::vector<TilePair> pairs = board.pairs(), history = board.undoHistory();
    const int verdict = board.verdict(), selected = board.selected(), left = board.tilesLeft();
    const uint64_t key = board.positionKey(), version = board.heapVersion();

    Solver solver;
    const SolverPosition position = SolverPosition::of(board);
    const SolverResult result = solver.solve(position);
    EXPECT_EQ(result.verdict, kVerdictWinnable);
    EXPECT_TRUE(lineClearsFreshBoard(setup, moves, result.line));
    shuffleSymbols(position, shuffleSeed(9, position.tilesOnBoard(), 0), solver);

    EXPECT_EQ(random.state(), state) << "the board's generator moved";
    ASSERT_EQ(board.tiles().size(), tiles.size());
    for (size_t t = 0; t < tiles.size(); ++t) {
        EXPECT_EQ(board.tile(t).removed, tiles[t].removed) << t;
        EXPECT_TRUE(std::equal(tiles[t].face, tiles[t].face + kFaceCount, board.tile(t).face)) << t;
        EXPECT_TRUE(std::equal(tiles[t].open, tiles[t].open + kFaceCount, board.tile(t).open)) << t;
    }
    EXPECT_EQ(board.pairs(), pairs);
    EXPECT_EQ(board.undoHistory(), history);
    EXPECT_EQ(board.verdict(), verdict);
    EXPECT_EQ(board.selected(), selected);
    EXPECT_EQ(board.tilesLeft(), left);
    EXPECT_EQ(board.positionKey(), key);
    EXPECT_EQ(board.heapVersion(), version);
}

TEST(Solver, ACancelledSearchSaysUnknown) {
    const std::string layout = shippedLayout("default");
    if (!std::filesystem::exists(layout)) GTEST_SKIP() << "no generated layout " << layout;
    // A deal whose answer needs a search: no forced pairs clear it.
    const HeapSetup setup = dealt(layout, 1, 16);
    const SolverPosition position = positionOf(setup);
    Solver solver;
    std::atomic<bool> cancel{true};
    EXPECT_EQ(solver.solve(position, &cancel).verdict, kVerdictUnknown);
    cancel = false;
    const SolverResult result = solver.solve(position, &cancel);
    EXPECT_EQ(result.verdict, kVerdictWinnable);
    EXPECT_GT(result.nodes, 0);
    EXPECT_TRUE(lineClearsFreshBoard(setup, {}, result.line));
}

// ---- shuffle

std::vector<FaceSet> setsOnBoard(const SolverPosition& position, const std::vector<FaceSet>& faces) {
    std::vector<FaceSet> sets;
    for (int t = 0; t < position.tileCount(); ++t)
        if (position.onBoard[t]) sets.push_back(faces[t]);
    std::sort(sets.begin(), sets.end());
    return sets;
}

TEST(Shuffle, KeepsTheHeapAndItsSymbolSetsAndHandsBackALine) {
    const std::string layout = shippedLayout("tower");
    if (!std::filesystem::exists(layout)) GTEST_SKIP() << "no generated layout " << layout;
    // A position of automatic play that the solver calls lost, with tiles off
    // the board and enough left for other arrangements of their symbols.
    Solver solver;
    SolverPosition stuck;
    for (uint32_t game = 0; game < 40 && stuck.tileCount() == 0; ++game)
        for (const PlayedPosition& played : automaticPlay(dealt(layout, game, 8)))
            if (played.position.tilesOnBoard() >= 10 && solver.solve(played.position).verdict == kVerdictLost) {
                stuck = played.position;
                break;
            }
    ASSERT_GT(stuck.tileCount(), 0) << "no lost position of 10 tiles or more in 40 games";
    const SolverPosition before = stuck;
    const ShuffleResult shuffled = shuffleSymbols(stuck, shuffleSeed(3, stuck.tilesOnBoard(), 0), solver);
    ASSERT_TRUE(shuffled.found);
    EXPECT_GE(shuffled.attempts, 1);
    EXPECT_EQ(stuck.faces, before.faces) << "the position shuffled from is not changed";
    ASSERT_EQ(shuffled.faces.size(), static_cast<size_t>(stuck.tileCount()));
    for (int t = 0; t < stuck.tileCount(); ++t)
        if (!stuck.onBoard[t]) {
            EXPECT_EQ(shuffled.faces[t], stuck.faces[t]) << "tile " << t << " is off the board";
        }
    EXPECT_EQ(setsOnBoard(stuck, shuffled.faces), setsOnBoard(stuck, stuck.faces));
    EXPECT_NE(shuffled.faces, stuck.faces);

    SolverPosition next = stuck;
    next.faces = shuffled.faces;
    EXPECT_EQ(shuffled.solution.verdict, kVerdictWinnable);
    for (const SolverMove& m : shuffled.solution.line) ASSERT_GE(next.take(m.first, m.second), 0);
    EXPECT_EQ(next.tilesOnBoard(), 0);
}

TEST(Shuffle, TheSameSeedGivesTheSameShuffle) {
    const std::string layout = shippedLayout("default");
    if (!std::filesystem::exists(layout)) GTEST_SKIP() << "no generated layout " << layout;
    const std::vector<PlayedPosition> played = automaticPlay(dealt(layout, 2, 64));
    ASSERT_GT(played.size(), 10u);
    const SolverPosition position = played[10].position;
    Solver solver;
    const uint32_t seed = shuffleSeed(2, position.tilesOnBoard(), 0);
    EXPECT_EQ(seed, shuffleSeed(2, position.tilesOnBoard(), 0));
    EXPECT_NE(seed, shuffleSeed(2, position.tilesOnBoard(), 1));
    EXPECT_NE(seed, shuffleSeed(3, position.tilesOnBoard(), 0));
    const ShuffleResult first = shuffleSymbols(position, seed, solver);
    const ShuffleResult again = shuffleSymbols(position, seed, solver);
    const ShuffleResult other = shuffleSymbols(position, seed + 1, solver);
    ASSERT_TRUE(first.found);
    EXPECT_EQ(again.faces, first.faces);
    EXPECT_EQ(again.attempts, first.attempts);
    ASSERT_EQ(again.solution.line.size(), first.solution.line.size());
    for (size_t i = 0; i < first.solution.line.size(); ++i)
        EXPECT_TRUE(again.solution.line[i].sameTiles(first.solution.line[i].first, first.solution.line[i].second));
    EXPECT_NE(other.faces, first.faces);
}

}  // namespace

// Board against the plain reference implementation: same faces, pairs,
// verdicts, flight directions and generator state over whole automatic games.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "ReferenceBoard.h"
#include "core/Random.h"
#include "support/BoardFixtures.h"

namespace {

// Random heaps of cube tiles in a box of the given cells, touching or half a tile apart.
std::vector<TilePos> randomBox(uint32_t seed, int count, int boxX, int boxY, int boxZ) {
    Random random(seed);
    std::set<std::tuple<int, int, int>> cells;
    std::vector<TilePos> tiles;
    int attempts = 0;
    while (static_cast<int>(tiles.size()) < count && ++attempts < 100000) {
        int x = random.draw() % boxX, y = random.draw() % boxY, z = random.draw() % boxZ;
        bool free = true;
        for (int c = 0; c < 8 && free; ++c) free = !cells.count({x + (c & 1), y + ((c >> 1) & 1), z + (c >> 2)});
        if (!free) continue;
        for (int c = 0; c < 8; ++c) cells.insert({x + (c & 1), y + ((c >> 1) & 1), z + (c >> 2)});
        tiles.push_back({x, y, z});
    }
    if (tiles.size() % 2) tiles.pop_back();
    return tiles;
}

std::vector<TilePos> randomHeap(uint32_t seed, int count, int box) { return randomBox(seed, count, box, box, box / 2); }

ReferenceBoard referenceOf(Random& random, const Board& board) {
    std::vector<ReferenceBoard::Tile> tiles;
    for (const BoardTile& t : board.tiles()) tiles.push_back({t.x, t.y, t.z, {}, false});
    return ReferenceBoard(random, tiles, board.gridSize()[0], board.gridSize()[1], board.gridSize()[2]);
}

void expectSamePairs(const Board& board, const ReferenceBoard& reference, const std::string& where) {
    ASSERT_EQ(board.pairs().size(), reference.pairs_.size()) << where;
    for (size_t i = 0; i < board.pairs().size(); ++i) {
        EXPECT_EQ(board.pairs()[i].first, reference.pairs_[i].a) << where << " pair " << i;
        EXPECT_EQ(board.pairs()[i].second, reference.pairs_[i].b) << where << " pair " << i;
    }
}

// Deals both implementations and plays automatic moves until none is left;
// counts the verdicts met on the way into seen (if given).
void playSideBySide(const std::vector<TilePos>& layout, uint32_t game, int faces, int* seen = nullptr) {
    Random boardRandom, referenceRandom;
    Board board(boardRandom);
    ASSERT_TRUE(loadTiles(board, layout));
    ReferenceBoard reference = referenceOf(referenceRandom, board);

    ASSERT_TRUE(board.deal(game, 1, 6, faces));
    reference.deal(game, faces);
    // The deal's own draws after its analysis: one per tile for the fly-in,
    // two for the wandering spark.
    for (int i = 0; i < board.tileCount() + 2; ++i) referenceRandom.draw();
    std::string where = "game " + std::to_string(game);
    for (int t = 0; t < board.tileCount(); ++t)
        for (int k = 0; k < kFaceCount; ++k) ASSERT_EQ(board.tile(t).face[k], reference.tiles_[t].face[k]) << where;
    expectSamePairs(board, reference, where);
    EXPECT_EQ(board.verdict(), reference.verdict_) << where;
    EXPECT_EQ(boardRandom.state(), referenceRandom.state()) << where;

    board.placeAllTiles();
    for (int move = 0;; ++move) {
        TilePair taken;
        int direction = board.autoMove(&taken);
        if (reference.pairs_.empty()) {
            EXPECT_EQ(direction, -1);
            break;
        }
        ReferenceBoard::Pair expected;
        int expectedDirection = reference.autoMoveMatch(expected);
        reference.take(expected);
        referenceRandom.draw();  // the two flights
        referenceRandom.draw();
        reference.analyse();
        std::string step = where + " move " + std::to_string(move);
        ASSERT_EQ(direction, expectedDirection) << step;
        EXPECT_EQ(taken.first, expected.a) << step;
        EXPECT_EQ(taken.second, expected.b) << step;
        expectSamePairs(board, reference, step);
        EXPECT_EQ(board.verdict(), reference.verdict_) << step;
        if (seen) ++seen[board.verdict()];
        ASSERT_EQ(boardRandom.state(), referenceRandom.state()) << step;
    }
}

TEST(BoardEquivalence, FreeSpaceOnHeapsWiderThanOneWord) {
    // Long narrow heaps, over 128 cells along one axis, so that each line of
    // cells along it spans three 64-bit words; compared tile by tile as pairs of
    // random tiles are taken.
    for (int axis = 0; axis < 3; ++axis) {
        int box[3] = {5, 5, 5};
        box[axis] = 150;
        Random random, referenceRandom;
        Board board(random);
        ASSERT_TRUE(loadTiles(board, randomBox(axis + 1, 80, box[0], box[1], box[2])));
        ASSERT_GT(board.gridSize()[axis], 128);
        // Every tile its own symbols: nothing matches, so the analysis stays short.
        for (int t = 0; t < board.tileCount(); ++t) setFaces(board, t, 6 * t);
        ReferenceBoard reference = referenceOf(referenceRandom, board);
        Random order(axis + 100);
        for (int take = 0; board.tilesOnBoard() > 0; ++take) {
            const std::string where = "axis " + std::to_string(axis) + " take " + std::to_string(take);
            for (int t = 0; t < board.tileCount(); ++t) {
                for (int d = 0; d < kFaceCount; ++d)
                    ASSERT_EQ(board.canLeave(t, d), reference.canLeave(t, d))
                        << where << " tile " << t << " face " << d;
                ASSERT_EQ(board.takeable(t), reference.takeable(t)) << where << " tile " << t;
            }
            std::vector<int> left;
            for (int t = 0; t < board.tileCount(); ++t)
                if (!board.tile(t).removed) left.push_back(t);
            const int a = left[order.draw() % left.size()];
            left.erase(std::find(left.begin(), left.end(), a));
            const int b = left[order.draw() % left.size()];
            board.takePair(a, b, kFacePosZ);
            reference.take({a, b});
        }
    }
}

TEST(BoardEquivalence, RandomHeapsWithEnoughFaces) {
    for (uint32_t seed = 1; seed <= 12; ++seed) playSideBySide(randomHeap(seed, 40, 10), seed * 7919u, 64);
}

TEST(BoardEquivalence, RandomHeapsWithFewFacesShareSymbolsAcrossKinds) {
    // Fewer face images than kinds: extra kinds get random symbols and tiles of
    // different kinds may match.
    for (uint32_t seed = 20; seed <= 28; ++seed) playSideBySide(randomHeap(seed, 36, 9), seed, 5);
}

TEST(BoardEquivalence, PyramidWithHalfTileOffsets) {
    std::vector<TilePos> tiles;
    for (int level = 0; level < 5; ++level)
        for (int j = 0; j < 5 - level; ++j)
            for (int i = 0; i < 5 - level; ++i) tiles.push_back({level + 2 * i, level + 2 * j, 2 * level});
    tiles.pop_back();  // 55 tiles: make the count even
    for (uint32_t game : {0u, 1u, 4242u, 4294967295u}) playSideBySide(tiles, game, 64);
}

TEST(BoardEquivalence, SolverReachesEveryVerdict) {
    // Small sparse heaps, where the solver's first lines often run dry and it
    // proves losses and wins within its limit, and one too large to decide.
    int seen[3] = {0, 0, 0};
    for (uint32_t seed = 40; seed <= 60; ++seed) playSideBySide(randomHeap(seed, 16, 6), seed, 3, seen);
    // More than 100 tiles: the solver cannot finish within its 50 steps.
    playSideBySide(randomHeap(61, 120, 16), 61, 64, seen);
    for (int v = 0; v < 3; ++v) EXPECT_GT(seen[v], 0) << "no position with verdict " << v;
}

}  // namespace

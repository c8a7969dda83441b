// The deal: reproducible symbols, twins, extra kinds, refusals and the fly-in.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "board/BoardScene.h"
#include "core/Random.h"
#include "support/BoardFixtures.h"

namespace {

// A flat sheet of w x h tiles.
std::vector<TilePos> sheet(int w, int h) {
    std::vector<TilePos> tiles;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) tiles.push_back({2 * i, 2 * j, 0});
    return tiles;
}

std::vector<std::array<int, 6>> facesOf(const Board& board) {
    std::vector<std::array<int, 6>> out;
    for (const BoardTile& t : board.tiles())
        out.push_back({t.face[0], t.face[1], t.face[2], t.face[3], t.face[4], t.face[5]});
    return out;
}

// The deal without a scene: every draw is the rules'.
class BoardDeal : public BoardTest {};
// The deal shown by a scene that plays the fly-in.
class BoardDealShown : public BoardSceneTest {};

TEST_F(BoardDeal, SameNumberSameDealWhateverWasDrawnBetween) {
    ASSERT_TRUE(loadTiles(board, sheet(6, 6)));
    ASSERT_TRUE(board.deal(123456, 1, 6, 64));
    auto first = facesOf(board);
    for (int i = 0; i < 1000; ++i) random.draw();
    ASSERT_TRUE(board.deal(123456, 1, 6, 64));
    EXPECT_EQ(facesOf(board), first);
    ASSERT_TRUE(board.deal(123457, 1, 6, 64));
    EXPECT_NE(facesOf(board), first);
}

TEST_F(BoardDeal, EnoughFacesMakeEveryTileMatchOnlyItsTwin) {
    ASSERT_TRUE(loadTiles(board, sheet(6, 6)));  // 18 kinds, 64 faces
    ASSERT_TRUE(board.deal(99, 1, 6, 64));
    // Per face direction every symbol is used by exactly two tiles, and those
    // two tiles are twins (identical on all six faces).
    for (int k = 0; k < kFaceCount; ++k) {
        std::map<int, std::vector<int>> bySymbol;
        for (int t = 0; t < board.tileCount(); ++t) bySymbol[board.tile(t).face[k]].push_back(t);
        EXPECT_EQ(bySymbol.size(), 18u);
        for (auto& [symbol, tiles] : bySymbol) {
            ASSERT_EQ(tiles.size(), 2u);
            for (int j = 0; j < kFaceCount; ++j) EXPECT_EQ(board.tile(tiles[0]).face[j], board.tile(tiles[1]).face[j]);
            EXPECT_GE(symbol, 0);
            EXPECT_LT(symbol, 64);
        }
    }
}

TEST_F(BoardDeal, FewFacesGiveExtraKindsThatShareSymbols) {
    ASSERT_TRUE(loadTiles(board, sheet(8, 5)));  // 20 kinds, 12 faces: 8 extra kinds
    ASSERT_TRUE(board.deal(5, 1, 6, 12));
    for (int k = 0; k < kFaceCount; ++k) {
        std::map<int, int> uses;
        for (const BoardTile& t : board.tiles()) ++uses[t.face[k]];
        int shared = 0;
        for (auto& [symbol, count] : uses) {
            EXPECT_LT(symbol, 12);
            EXPECT_EQ(count % 2, 0);
            shared += count > 2;
        }
        EXPECT_GT(shared, 0) << "face " << k;
    }
}

TEST_F(BoardDeal, RefusesLayoutsThatCannotBeDealt) {
    ASSERT_TRUE(loadTiles(board, row(3)));
    EXPECT_FALSE(board.deal(1, 1, 6, 64));  // odd
    ASSERT_TRUE(loadTiles(board, {}));
    EXPECT_FALSE(board.deal(1, 1, 6, 64));  // empty
    ASSERT_TRUE(loadTiles(board, row(4)));
    EXPECT_FALSE(board.deal(1, 1, 6, 0));  // no faces
    for (const BoardTile& t : board.tiles()) EXPECT_FALSE(t.removed) << "a refused deal changes nothing";
    EXPECT_TRUE(board.deal(1, 1, 6, 1));
}

// A sheet of w x h tiles, and how far its fly-in delays spread.
struct FlyInCase {
    int w, h;
    float spread;
};
class BoardDealFlyIn : public BoardTest, public ::testing::WithParamInterface<FlyInCase> {};

TEST_P(BoardDealFlyIn, DelaysFollowTheTileCount) {
    const FlyInCase& c = GetParam();
    ASSERT_TRUE(loadTiles(board, sheet(c.w, c.h)));
    ASSERT_TRUE(board.deal(7, 1, 6, 64));
    EXPECT_EQ(board.tilesLeft(), c.w * c.h);
    EXPECT_EQ(board.tilesOnBoard(), 0);
    EXPECT_FALSE(board.flyInFinished());
    float lo = 10, hi = 0;
    for (const BoardTile& t : board.tiles()) {
        EXPECT_TRUE(t.removed);
        lo = std::min(lo, t.flyDelay);
        hi = std::max(hi, t.flyDelay);
    }
    EXPECT_GE(lo, 0.14f);
    EXPECT_LT(hi, 0.14f + 2 * c.spread);
    EXPECT_GT(hi, 0.14f + c.spread) << "delays spread over the whole range";
}
INSTANTIATE_TEST_SUITE_P(Sheets, BoardDealFlyIn, ::testing::Values(FlyInCase{12, 12, 0.5f}, FlyInCase{5, 4, 0.1f}));

TEST_F(BoardDealShown, FlyInLandsEveryTileWithLimitedLandingSounds) {
    ASSERT_TRUE(loadTiles(board, sheet(12, 12)));
    ASSERT_TRUE(board.deal(3, 1, 6, 64));
    hooks.tinPlaying = true;  // an earlier landing still sounds throughout
    int frames = 0;
    while (!board.flyInFinished() && frames < 1000) {
        size_t before = hooks.sounds.size();
        scene.update(0.02f);
        EXPECT_LE(hooks.sounds.size() - before, 1u) << "at most one landing sound per frame";
        ++frames;
    }
    EXPECT_TRUE(board.flyInFinished());
    EXPECT_EQ(board.tilesOnBoard(), board.tileCount());
    EXPECT_EQ(hooks.arrivals, board.tileCount()) << "every tile bursts 0.12 s before it lands";
    // While the tin sound plays, a new landing sound starts only when a 0.1 s
    // period has begun: at most one per five 0.02 s frames, plus the first.
    EXPECT_LE(hooks.count(BoardSound::Tin), frames / 5 + 1);
    EXPECT_GT(hooks.count(BoardSound::Tin), 0);
}

// Lone tiles in a row, a tile apart: each can be taken as soon as it has landed.
std::vector<TilePos> loneTiles(int n) {
    std::vector<TilePos> tiles;
    for (int i = 0; i < n; ++i) tiles.push_back({4 * i, 0, 0});
    return tiles;
}

// Lone tiles dealt and shown; the parameter is how many.
class BoardDealTakenInFlight : public BoardSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(BoardDealTakenInFlight, APairTakenDuringTheFlyInStaysTaken) {
    const int n = GetParam();
    ASSERT_TRUE(loadTiles(board, loneTiles(n)));
    ASSERT_TRUE(board.deal(5, 1, 6, 64));
    auto twins = [&](int a, int b) {
        for (int k = 0; k < kFaceCount; ++k)
            if (board.tile(a).face[k] != board.tile(b).face[k]) return false;
        return true;
    };
    int a = -1, b = -1;
    for (int frame = 0; a < 0 && frame < 200; ++frame) {
        scene.update(0.005f);
        for (int i = 0; i < n && a < 0; ++i)
            for (int j = i + 1; j < n && a < 0; ++j)
                if (!board.tile(i).removed && !board.tile(j).removed && twins(i, j)) a = i, b = j;
    }
    ASSERT_GE(a, 0) << n;
    ASSERT_FALSE(board.flyInFinished()) << n;
    const int direction = board.match(a, b);
    ASSERT_GE(direction, 0) << n;
    board.takePair(a, b, direction);

    for (int frame = 0; !board.flyInFinished() && frame < 200; ++frame) scene.update(0.005f);
    ASSERT_TRUE(board.flyInFinished()) << n;
    EXPECT_TRUE(board.tile(a).removed) << n;
    EXPECT_TRUE(board.tile(b).removed) << n;
    EXPECT_EQ(board.tilesLeft(), n - 2) << n;
    EXPECT_EQ(board.tilesOnBoard(), n - 2) << n;
    EXPECT_EQ(board.won(), n == 2) << n;
    // The analysis is that of the whole position left: every other kind is a
    // free pair, and the heap can be won.
    EXPECT_EQ(board.pairs().size(), static_cast<size_t>((n - 2) / 2)) << n;
    for (const TilePair& pair : board.pairs()) {
        EXPECT_FALSE(board.tile(pair.first).removed) << n;
        EXPECT_FALSE(board.tile(pair.second).removed) << n;
    }
    EXPECT_EQ(board.verdict(), kVerdictWinnable) << n;
}
// Two tiles: the pair is taken in the frame the second lands. Twenty: it is
// taken while other tiles are still on their way.
INSTANTIATE_TEST_SUITE_P(LoneTiles, BoardDealTakenInFlight, ::testing::Values(2, 20));

TEST_F(BoardDeal, AnAutomaticMoveWaitsForTheTilesToLand) {
    ASSERT_TRUE(loadTiles(board, loneTiles(4)));
    ASSERT_TRUE(board.deal(5, 1, 6, 64));
    ASSERT_FALSE(board.pairs().empty());
    EXPECT_EQ(board.autoMove(), -1) << "the deal's pairs are still flying in";
    EXPECT_TRUE(board.undoHistory().empty());
    EXPECT_EQ(board.tilesLeft(), 4);
}

TEST_F(BoardDeal, ANewDealEmptiesTheUndoHistory) {
    ASSERT_TRUE(loadTiles(board, sheet(4, 4)));
    ASSERT_TRUE(board.deal(11, 1, 6, 64));
    board.placeAllTiles();
    ASSERT_GE(board.autoMove(), 0);
    ASSERT_TRUE(board.deal(12, 1, 6, 64));
    board.placeAllTiles();
    EXPECT_TRUE(board.undoHistory().empty());
    const std::vector<TilePair> pairs = board.pairs();
    board.undo();  // changes nothing
    EXPECT_EQ(board.tilesLeft(), 16);
    EXPECT_EQ(board.tilesOnBoard(), 16);
    EXPECT_EQ(board.pairs(), pairs);
}

TEST_F(BoardDeal, PlaceAllTilesEndsTheFlyIn) {
    ASSERT_TRUE(loadTiles(board, sheet(4, 4)));
    ASSERT_TRUE(board.deal(11, 1, 6, 64));
    std::vector<TilePair> pairs = board.pairs();
    int verdict = board.verdict();
    board.placeAllTiles();
    EXPECT_TRUE(board.flyInFinished());
    EXPECT_EQ(board.tilesOnBoard(), 16);
    EXPECT_EQ(board.pairs(), pairs) << "the pairs were found on the same full position";
    EXPECT_EQ(board.verdict(), verdict);
    EXPECT_EQ(board.verdict(), kVerdictWinnable) << "16 tiles in a sheet: a win on the first line";
}

}  // namespace

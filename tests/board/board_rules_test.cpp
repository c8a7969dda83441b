// The rules: free-space tests, the match test, the solver's verdicts,
// selecting, taking, undo and clearing.
#include <gtest/gtest.h>

#include "board/BoardScene.h"
#include "core/Random.h"
#include "support/BoardFixtures.h"

namespace {

int maskOf(const Board& board, int t) {
    int mask = 0;
    for (int d = 0; d < kFaceCount; ++d) mask |= board.canLeave(t, d) << d;
    return mask;
}

constexpr int bit(int d) { return 1 << d; }
constexpr int kAll = 0x3F;

class BoardRules : public BoardSceneTest {
protected:
    // Four lone tiles in a row, a gap between each: 0 and 3 are twins, 1 and 2 are twins.
    void fourLoneTiles() {
        ASSERT_TRUE(loadTiles(board, {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {12, 0, 0}}));
        faces(0, 0);
        faces(1, 10);
        faces(2, 10);
        faces(3, 0);
        board.analyse();
    }
};

TEST_F(BoardRules, FreeSpaceOfSimpleHeaps) {
    struct Case {
        const char* name;
        std::vector<TilePos> tiles;
        int tile;
        int mask;
    };
    const Case cases[] = {
        {"a lone tile leaves every way", {{0, 0, 0}, {10, 10, 10}}, 0, kAll},
        {"the middle of a row leaves across it", row(3), 1,
         bit(kFacePosY) | bit(kFaceNegY) | bit(kFacePosZ) | bit(kFaceNegZ)},
        {"the end of a row also leaves outward", row(3), 0, kAll & ~bit(kFacePosX)},
        // A neighbour half a tile off still blocks the ray.
        {"half-covered on +X", {{0, 0, 0}, {3, 1, 0}}, 0, kAll & ~bit(kFacePosX)},
        // Covered on all four sides across X: the X rays are clear but no side is free.
        {"boxed in across X", {{0, 2, 2}, {0, 0, 2}, {0, 4, 2}, {0, 2, 0}, {0, 2, 4}}, 0, 0},
        // A tile on top blocks +Z; the sides across Z are free.
        {"covered from above", {{0, 0, 0}, {0, 0, 2}}, 0, kAll & ~bit(kFacePosZ)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loadTiles(board, c.tiles)) << c.name;
        EXPECT_EQ(maskOf(board, c.tile), c.mask) << c.name;
        EXPECT_EQ(board.takeable(c.tile), c.mask != 0) << c.name;
    }
}

TEST_F(BoardRules, MatchNeedsTheSameSymbolOnAFaceBothCanLeaveBy) {
    // A under B: A cannot leave by +Z, B can. They show the same symbol on +Z only.
    ASSERT_TRUE(loadTiles(board, {{0, 0, 0}, {0, 0, 2}}));
    facesList(0, {7, 1, 2, 3, 4, 5});
    facesList(1, {7, 11, 12, 13, 14, 15});
    uint32_t before = random.state();
    EXPECT_EQ(board.match(0, 1), -1);
    Random expected(before);
    expected.draw();
    EXPECT_EQ(random.state(), expected.state()) << "every match test consumes one draw";

    // The same symbol on +X too, which both can leave by: they match there.
    facesList(1, {7, 1, 12, 13, 14, 15});
    EXPECT_EQ(board.match(0, 1), kFacePosX);
}

TEST_F(BoardRules, MatchDirectionStartsAtTheDrawnFace) {
    // Two lone tiles, identical: every face qualifies, so the direction is the
    // drawn face (r % 6).
    ASSERT_TRUE(loadTiles(board, {{0, 0, 0}, {10, 10, 10}}));
    faces(0, 0);
    faces(1, 0);
    for (int i = 0; i < 12; ++i) {
        Random peek(random.state());
        int expected = peek.draw() % 6;
        EXPECT_EQ(board.match(0, 1), expected);
    }
}

TEST_F(BoardRules, PairListIsInTileOrder) {
    fourLoneTiles();
    ASSERT_EQ(board.pairs().size(), 2u);
    EXPECT_EQ(board.pairs()[0], (TilePair{0, 3}));
    EXPECT_EQ(board.pairs()[1], (TilePair{1, 2}));
}

TEST_F(BoardRules, SolverProvesSmallWinsAndLosses) {
    fourLoneTiles();
    EXPECT_EQ(board.verdict(), kVerdictWinnable);
    EXPECT_EQ(board.tilesOnBoard(), 4) << "the search puts every tile back";

    // Stacked tiles whose only common symbol is on the face between them.
    ASSERT_TRUE(loadTiles(board, {{0, 0, 0}, {0, 0, 2}}));
    facesList(0, {7, 1, 2, 3, 4, 5});
    facesList(1, {7, 11, 12, 13, 14, 15});
    board.analyse();
    EXPECT_TRUE(board.pairs().empty());
    EXPECT_EQ(board.verdict(), kVerdictLost);
}

class BoardLostPosition : public BoardRules {
protected:
    // A free pair (0, 1) and a stuck pair (2 under 3, alike only on the face between them).
    void SetUp() override {
        ASSERT_TRUE(loadTiles(board, {{0, 0, 0}, {4, 0, 0}, {10, 0, 0}, {10, 0, 2}}));
        faces(0, 0);
        faces(1, 0);
        facesList(2, {7, 21, 22, 23, 24, 25});
        facesList(3, {7, 31, 32, 33, 34, 35});
        board.analyse();
    }
};

TEST_F(BoardLostPosition, LossStaysUntilUndo) {
    ASSERT_EQ(board.pairs().size(), 1u);
    EXPECT_EQ(board.verdict(), kVerdictLost);
    board.takePair(0, 1, kFacePosZ);
    EXPECT_EQ(board.verdict(), kVerdictLost);
    EXPECT_FALSE(board.won());
    board.undo();
    // The undo reopens the question and the solver proves the loss again.
    EXPECT_EQ(board.verdict(), kVerdictLost);
    EXPECT_EQ(board.pairs().size(), 1u);
}

TEST_F(BoardRules, UndoOutOfALossShowsAWinAgain) {
    // Tile 1 sits on tile 0; all four tiles show 7 on +Z and nothing else in
    // common, so a pair leaves only upwards. Taking the lone tiles 2 and 3 strands
    // 0 under 1; taking 1 with either lone tile first wins.
    ASSERT_TRUE(loadTiles(board, {{10, 0, 0}, {10, 0, 2}, {0, 0, 0}, {4, 0, 0}}));
    for (int t = 0; t < 4; ++t) facesList(t, {7, 10 * t + 1, 10 * t + 2, 10 * t + 3, 10 * t + 4, 10 * t + 5});
    board.analyse();
    ASSERT_EQ(board.verdict(), kVerdictWinnable);
    board.takePair(2, 3, kFacePosZ);
    ASSERT_EQ(board.verdict(), kVerdictLost);
    board.undo();
    EXPECT_EQ(board.verdict(), kVerdictWinnable);
    EXPECT_EQ(board.pairs().size(), 3u);
}

TEST_F(BoardRules, ClickSelectsDeselectsAndTakes) {
    fourLoneTiles();

    scene.setHover(0);
    board.click(scene.hover());
    EXPECT_EQ(board.selected(), 0);
    EXPECT_EQ(scene.hover(), -1);
    EXPECT_EQ(hooks.count(BoardSound::Select), 1);

    board.click(1);  // not its twin: the selection moves
    EXPECT_EQ(board.selected(), 1);

    board.click(-1);  // empty space deselects
    EXPECT_EQ(board.selected(), -1);

    board.click(1);
    board.click(2);
    EXPECT_EQ(board.selected(), -1);
    EXPECT_EQ(board.tilesLeft(), 2);
    ASSERT_EQ(board.undoHistory().size(), 1u);
    EXPECT_EQ(board.undoHistory()[0], (TilePair{1, 2})) << "the first selected tile comes first";
    EXPECT_EQ(scene.flights().size(), 2u);
    EXPECT_EQ(hooks.flySounds, 2);
}

TEST_F(BoardRules, AClickOnATileSelectsItTakesAPairOrDeselects) {
    struct Case {
        const char* what;
        int selected;  // before the click
        int tile;      // clicked
        int selectedAfter;
        int tilesLeft;
        int selectSounds;
    };
    const Case cases[] = {
        {"a free tile", -1, 0, 0, 4, 1},
        {"another tile, not its twin", 0, 1, 1, 4, 1},
        {"its twin", 0, 3, -1, 2, 0},
        {"the selected tile again", 0, 0, -1, 4, 0},
        {"empty space", 0, -1, -1, 4, 0},
        {"a number past the last tile", -1, 4, -1, 4, 0},
        {"a number far past it", 1, 1000, -1, 4, 0},
    };
    for (const Case& c : cases) {
        fourLoneTiles();
        if (c.selected >= 0) board.click(c.selected);
        ASSERT_EQ(board.selected(), c.selected) << c.what;
        hooks.sounds.clear();
        board.click(c.tile);
        EXPECT_EQ(board.selected(), c.selectedAfter) << c.what;
        EXPECT_EQ(board.tilesLeft(), c.tilesLeft) << c.what;
        EXPECT_EQ(hooks.count(BoardSound::Select), c.selectSounds) << c.what;
    }
}

TEST_F(BoardRules, AClickSelectsOnlyATakeableTile) {
    // Tile 0 is boxed in on all four sides across X; taking tiles 1 and 2 frees it.
    ASSERT_TRUE(loadTiles(board, {{0, 2, 2}, {0, 0, 2}, {0, 4, 2}, {0, 2, 0}, {0, 2, 4}}));
    ASSERT_FALSE(board.takeable(0));
    board.takePair(1, 2, kFaceNegY);
    ASSERT_TRUE(board.takeable(0));
    scene.setHover(0);
    board.undo();  // the neighbours come back and box the hovered tile in again
    ASSERT_FALSE(board.takeable(0));
    board.click(0);
    EXPECT_EQ(board.selected(), -1);
    EXPECT_EQ(hooks.count(BoardSound::Select), 0);

    // The selected tile under the pointer deselects; it is never its own partner.
    board.click(3);
    ASSERT_EQ(board.selected(), 3);
    board.click(3);
    EXPECT_EQ(board.selected(), -1);
    EXPECT_EQ(board.tilesLeft(), 5);
    EXPECT_TRUE(board.undoHistory().empty());
}

TEST_F(BoardRules, UndoRestoresTheDealtPosition) {
    // A sheet of 4 x 4 tiles under four set half a tile in.
    std::vector<TilePos> heap;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) heap.push_back({2 * i, 0, 2 * j});
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) heap.push_back({2 * i + 1, 2, 2 * j + 1});
    ASSERT_TRUE(loadTiles(board, heap));
    ASSERT_TRUE(board.deal(77, 1, 6, 64));
    board.placeAllTiles();
    board.undo();  // right after the deal: nothing
    EXPECT_EQ(board.tilesLeft(), board.tileCount());

    std::vector<BoardTile> dealt = board.tiles();
    std::vector<TilePair> dealtPairs = board.pairs();
    for (int i = 0; i < 3; ++i) ASSERT_GE(board.autoMove(), 0);
    EXPECT_EQ(board.tilesLeft(), board.tileCount() - 6);
    for (int i = 0; i < 3; ++i) board.undo();
    EXPECT_EQ(board.tilesLeft(), board.tileCount());
    EXPECT_EQ(board.tilesOnBoard(), board.tileCount());
    EXPECT_EQ(board.pairs(), dealtPairs);
    for (int t = 0; t < board.tileCount(); ++t) {
        EXPECT_FALSE(board.tile(t).removed);
        EXPECT_EQ(board.tile(t).position, dealt[t].position);
    }
    EXPECT_EQ(hooks.count(BoardSound::Tin), 6);
    EXPECT_EQ(hooks.arrivals, 6);
}

TEST_F(BoardRules, ClearBoardLiftsEverythingWithEffects) {
    ASSERT_TRUE(loadTiles(board, row(4)));
    board.clearBoard(true);
    EXPECT_EQ(board.tilesOnBoard(), 0);
    EXPECT_EQ(board.tilesLeft(), 0);
    EXPECT_EQ(hooks.clears, 4);
    EXPECT_EQ(hooks.count(BoardSound::Tout), 1);
    EXPECT_TRUE(board.won());
    EXPECT_EQ(board.verdict(), kVerdictWinnable);

    board.clearBoard(true);  // nothing left to lift: no sound
    EXPECT_EQ(hooks.count(BoardSound::Tout), 1);
}

}  // namespace

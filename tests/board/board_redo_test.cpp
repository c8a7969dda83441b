// Redo: the last undone pair taken again with its flight and sounds, counting
// no hint; refused during the fly-in; cleared by a new take, automatic play, a
// shuffle and a new deal.
#include <gtest/gtest.h>

#include <functional>

#include "support/BoardFixtures.h"

namespace {

// Four tiles in a row, far apart: two pairs that can always be taken.
class BoardRedoTest : public BoardTest {
protected:
    // The deal runs before faces are assigned, so the overriding faces fix the pairs as 0-1 and
    // 2-3 whatever the seed dealt.
    void SetUp() override {
        ASSERT_TRUE(loadTiles(board, {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {12, 0, 0}}));
        ASSERT_TRUE(board.deal(5, 1, 6, 2));
        board.placeAllTiles();
        faces(0, 0);
        faces(1, 0);
        faces(2, 10);
        faces(3, 10);
        board.analyse();
    }
    void take(int a, int b) {
        // Taking by a direction from match keeps each take legal. Each call to match consumes one
        // random draw.
        const int direction = board.match(a, b);
        ASSERT_GE(direction, 0);
        board.takePair(a, b, direction);
    }
};

TEST_F(BoardRedoTest, RedoTakesTheUndonePairsAgainInTurn) {
    take(0, 1);
    take(2, 3);
    board.undo();
    board.undo();
    EXPECT_EQ(board.tilesLeft(), 4);
    ASSERT_EQ(board.redoHistory().size(), 2u);
    const int hints = board.hintsUsed();
    // Redo takes pairs back in the reverse of the undo order.
    EXPECT_TRUE(board.redo());
    EXPECT_TRUE(board.tile(0).removed && board.tile(1).removed) << "the first pair undone last is taken first";
    EXPECT_FALSE(board.tile(2).removed);
    EXPECT_TRUE(board.redo());
    EXPECT_EQ(board.tilesLeft(), 0);
    EXPECT_TRUE(board.won());
    EXPECT_FALSE(board.redo()) << "nothing left to redo";
    // Undo and redo leave the hint count as it was.
    EXPECT_EQ(board.hintsUsed(), hints) << "redo counts no hint";
    EXPECT_EQ(board.undoHistory().size(), 2u) << "a redone pair can be undone again";
}

TEST_F(BoardRedoTest, WhatClearsTheRedoHistory) {
    struct Case {
        const char* what;
        std::function<void(Board&)> act;
    };
    const Case cases[] = {
        {"a new take", [](Board& b) { b.takePair(2, 3, b.match(2, 3)); }},
        {"automatic play", [](Board& b) { b.autoMove(); }},
        {"a shuffle",
         [](Board& b) {
             std::vector<FaceSet> faces(b.tileCount());
             for (int t = 0; t < b.tileCount(); ++t)
                 std::copy(b.tile(t).face, b.tile(t).face + kFaceCount, faces[t].begin());
             // Swapping the face sets of tiles 0 and 2 is a shuffle that keeps the same symbols on
             // the board.
             std::swap(faces[2], faces[0]);
             b.reassignFaces(faces);
         }},
        {"a new deal", [](Board& b) { b.deal(6, 1, 6, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp is run again so that each case starts from a fresh deal with one undone pair.
        SetUp();
        take(0, 1);
        board.undo();
        ASSERT_EQ(board.redoHistory().size(), 1u);
        c.act(board);
        EXPECT_TRUE(board.redoHistory().empty());
        EXPECT_FALSE(board.redo());
    }
}

TEST_F(BoardRedoTest, RedoIsRefusedDuringTheFlyIn) {
    // The second deal starts a new fly-in. The tiles land, but the fly-in counts as unfinished
    // until finishFlyIn.
    ASSERT_TRUE(board.deal(5, 1, 6, 2));
    for (int t = 0; t < 4; ++t) board.landTile(t);
    board.landingsDone();
    faces(0, 0);
    faces(1, 0);
    board.analyse();
    ASSERT_FALSE(board.flyInFinished());
    take(0, 1);
    board.undo();
    // The redo history still holds the pair, but redo is refused until the fly-in ends.
    EXPECT_FALSE(board.redo());
    board.finishFlyIn();
    EXPECT_TRUE(board.redo());
}

}  // namespace

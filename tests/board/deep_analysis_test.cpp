// The deep solver following a board: answers for the position asked about,
// the known line kept while the player follows it, a new question once the
// player leaves it, and the dealt position's answer reported once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/DeepAnalysis.h"
#include "core/Random.h"
#include "support/GameFolder.h"

namespace {

// The shipped default layout, from the build's content or the one the test script lends.
std::string defaultLayout() { return (support::testGameDir(TESSARA_GAME_DIR) / "layouts" / "default.qlw").string(); }

class DeepAnalysisTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(defaultLayout())) GTEST_SKIP() << "no built content";
        ASSERT_TRUE(board.loadLayout(defaultLayout(), 0));
        ASSERT_TRUE(board.deal(77, 1, 6, 64));
    }
    // The board's play as the game makes it: one step of the analysis after each change.
    void takeAndFollow(TilePair pair) {
        const int direction = board.match(pair.first, pair.second);
        ASSERT_GE(direction, 0);
        board.takePair(pair.first, pair.second, direction);
        analysis.update(board);
        analysis.settle(board);
    }

    Random random;
    Board board{random};
    DeepAnalysis analysis{GetParam()};
};

TEST_P(DeepAnalysisTest, TheLineIsFollowedAndSearchedAgainOnlyOffIt) {
    analysis.startDeal(board);
    EXPECT_EQ(analysis.verdict(board), board.verdict()) << "during the fly-in the board's verdict stands";
    board.placeAllTiles();
    analysis.update(board);
    analysis.settle(board);
    int dealt = -1;
    ASSERT_TRUE(analysis.takeDealVerdict(dealt));
    EXPECT_EQ(dealt, kVerdictWinnable);
    EXPECT_FALSE(analysis.takeDealVerdict(dealt)) << "reported once";
    EXPECT_EQ(analysis.verdict(board), kVerdictWinnable);

    // Following the line asks nothing more, and the line leads to an empty heap.
    const long asked = analysis.questionsAsked();
    TilePair next;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(analysis.nextPair(next));
        takeAndFollow(next);
        EXPECT_EQ(analysis.verdict(board), kVerdictWinnable);
    }
    EXPECT_EQ(analysis.questionsAsked(), asked);
    // Undo comes back onto the line without a question.
    board.undo();
    analysis.update(board);
    EXPECT_TRUE(analysis.nextPair(next));
    EXPECT_EQ(analysis.questionsAsked(), asked);

    // A pair off the line: a new question, and again a line from there.
    TilePair off;
    for (const TilePair& pair : board.pairs())
        if (!(pair == next) && !(pair.first == next.second && pair.second == next.first)) off = pair;
    ASSERT_GE(off.first, 0);
    takeAndFollow(off);
    EXPECT_EQ(analysis.questionsAsked(), asked + 1);
    if (analysis.verdict(board) == kVerdictWinnable) {
        while (analysis.nextPair(next)) takeAndFollow(next);
        EXPECT_EQ(board.tilesLeft(), 0);
    }
}

TEST_P(DeepAnalysisTest, ALineAdoptedFromAShuffleIsFollowed) {
    board.placeAllTiles();
    analysis.startDeal(board);
    analysis.settle(board);
    Solver solver;
    const SolverPosition position = SolverPosition::of(board);
    const ShuffleResult shuffled = shuffleSymbols(position, shuffleSeed(77, board.tilesLeft(), 0), solver);
    ASSERT_TRUE(shuffled.found);
    board.reassignFaces(shuffled.faces);
    SolverPosition after = position;
    after.faces = shuffled.faces;
    const long asked = analysis.questionsAsked();
    analysis.adoptLine(after, shuffled.solution.line);
    analysis.update(board);
    TilePair next;
    ASSERT_TRUE(analysis.nextPair(next));
    EXPECT_EQ(analysis.questionsAsked(), asked);
    while (analysis.nextPair(next)) takeAndFollow(next);
    EXPECT_EQ(board.tilesLeft(), 0);
}

TEST_P(DeepAnalysisTest, AnswersOfAnEarlierGameAreNotUsed) {
    board.placeAllTiles();
    analysis.startDeal(board);
    analysis.reset();
    analysis.settle(board);
    int dealt = -1;
    EXPECT_FALSE(analysis.takeDealVerdict(dealt));
}

INSTANTIATE_TEST_SUITE_P(ThreadedOrNot, DeepAnalysisTest, ::testing::Bool());

}  // namespace

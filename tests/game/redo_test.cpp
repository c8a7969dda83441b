// Redo from the keyboard (F3) and the in-game menu ("Redo (F3)"); the board's
// own tests cover its refusal during the fly-in.
#include "GameFrameworkFixture.h"

namespace {

TEST_F(GameFrameworkTest, F3AndTheMenusRedoTakeTheUndonePairAgain) {
    newGameOn("cubelet");
    Board& board = game().board();
    // Advances 20 at a time until the fly-in ends, capped at 500 frames so a stuck fly-in cannot
    // hang the test.
    for (int i = 0; i < 500 && !board.flyInFinished(); ++i) frame(20);
    const TilePair pair = board.pairs().front();
    board.takePair(pair.first, pair.second, board.match(pair.first, pair.second));
    // The front pair is read again after the first take, so this takes a second, different pair.
    board.takePair(board.pairs().front().first, board.pairs().front().second,
                   board.match(board.pairs().front().first, board.pairs().front().second));
    const int left = board.tilesLeft(), hints = board.hintsUsed();
    game().onKeyDown(vk::F2);
    game().onKeyDown(vk::F2);
    // Two F2 presses undo both taken pairs, two tiles each, hence left + 4.
    EXPECT_EQ(board.tilesLeft(), left + 4);
    game().onKeyDown(vk::F3);
    // One F3 takes back only one pair, so left + 2.
    EXPECT_EQ(board.tilesLeft(), left + 2);
    game().onKeyDown(vk::Escape);
    ASSERT_EQ(game().shownScreen(), kScreenInGameMenu);
    ASSERT_TRUE(game().command("onRedo"));
    EXPECT_EQ(game().shownScreen(), kScreenNone) << "the menu item resumes the game";
    EXPECT_EQ(board.tilesLeft(), left);
    EXPECT_EQ(board.hintsUsed(), hints) << "redo counts no hint";
}

}  // namespace

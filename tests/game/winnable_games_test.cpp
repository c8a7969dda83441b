// The deep solver in the game: the verdict after the fly-in, the deal's log
// line, numbers with a winning line, the hint and automatic play along the
// line, and shuffle; with winnable games off, the board's own rules.
#include <algorithm>
#include <map>

#include "GameFrameworkFixture.h"
#include "board/Solver.h"
#include "game/effects/GameEffects.h"
#include "ui/UITextControls.h"

namespace {

class WinnableGamesTest : public GameFrameworkTest {
protected:
    void SetUp() override {
        GameFrameworkTest::SetUp();
        if (IsSkipped()) return;
        // Answers at once, so that the checks need no waiting.
        game().analysis().setThreaded(false);
    }
    // A new deal as F5 makes it, played until its tiles have landed.
    void dealAgainAndLand() {
        ASSERT_TRUE(game().command("dealAgain"));
        ASSERT_TRUE(framesUntilState(kStatePlaying));
        for (int i = 0; i < 500 && !game().board().flyInFinished(); ++i) frame(20);
        ASSERT_TRUE(game().board().flyInFinished());
        frame(20);
    }
    // Whether the deal of a number on the current layout has a line, on a board of the test's own.
    bool hasLine(uint32_t number) {
        Random random;
        Board board(random);
        EXPECT_TRUE(board.loadLayout(gInit().layoutPath(), 0));
        board.deal(number, 1, 6, std::max(1, game().faceCount()));
        board.placeAllTiles();
        Solver solver;
        return solver.solve(SolverPosition::of(board)).verdict == kVerdictWinnable;
    }
    // Frames of the longest step (a move every 19 of them) until the game is
    // won or automatic play stops.
    void playAutomatically() {
        Board& board = game().board();
        for (int i = 0; i < board.tileCount() * 20 && game().gameState() == kStatePlaying && board.autoplayOn(); ++i)
            frame(40);
    }

    support::LogCapture log;
};

TEST_F(WinnableGamesTest, TheDefaultLayoutIsWinnableAfterTheFlyInAndTheDealIsLogged) {
    newGameOn("default");
    ASSERT_EQ(game().gameState(), kStatePlaying);
    EXPECT_EQ(game().board().verdict(), kVerdictUnknown) << "the bounded search cannot decide the default layout";
    for (int i = 0; i < 500 && !game().board().flyInFinished(); ++i) frame(20);
    frame(20);
    EXPECT_EQ(game().shownVerdict(), kVerdictWinnable);
    const std::string line =
        "Deal: layout default, game " + std::to_string(game().round().shownNumber()) + ", winnable";
    EXPECT_TRUE(log.has(line)) << log.text();
    // One line per game dealt for play, not per preview or analysis.
    size_t lines = 0;
    for (size_t at = log.text().find("Deal: "); at != std::string::npos; at = log.text().find("Deal: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u);
}

TEST_F(WinnableGamesTest, NumbersTheProgramPicksHaveALineAndAutomaticPlayClearsThem) {
    for (const char* layout : {"default", "fortress", "bridge"}) {
        SCOPED_TRACE(layout);
        newGameOn(layout);
        for (int deal = 0; deal < 2; ++deal) {
            dealAgainAndLand();
            EXPECT_TRUE(hasLine(game().round().shownNumber()));
            ASSERT_TRUE(game().command("autoPlay"));
            playAutomatically();
            EXPECT_EQ(game().board().tilesLeft(), 0) << "game " << game().round().shownNumber();
            if (game().gameState() != kStatePlaying) game().resume();
        }
        game().showScreen(kScreenMainMenu);
    }
}

TEST_F(WinnableGamesTest, WithTheOptionOffNumbersAndAutomaticPlayAreTheBoards) {
    gInit().winnable = false;
    newGameOn("default");
    dealAgainAndLand();
    // The board's automatic play takes the last pair of the list and gets stuck on the default layout.
    ASSERT_TRUE(game().command("autoPlay"));
    playAutomatically();
    EXPECT_GT(game().board().tilesLeft(), 0);
    // The verdict and the log line work either way.
    EXPECT_NE(log.text().find("Deal: layout default, game "), std::string::npos);
}

TEST_F(WinnableGamesTest, TheHintMarksTheLinesNextPair) {
    newGameOn("default");
    dealAgainAndLand();
    Board& board = game().board();
    TilePair next;
    ASSERT_TRUE(game().analysis().nextPair(next));
    const int hints = board.hintsUsed();
    game().onKeyDown(vk::F1);
    ASSERT_TRUE(board.hintOn());
    const TilePair shown = board.pairs()[board.hintIndex()];
    EXPECT_TRUE((shown.first == next.first && shown.second == next.second) ||
                (shown.first == next.second && shown.second == next.first));
    EXPECT_EQ(board.hintsUsed(), hints + 1);
    // "Show a pair" while the hint is on moves on as the board does; F1 switches it off.
    const int index = board.hintIndex();
    ASSERT_TRUE(game().command("onHint"));
    EXPECT_EQ(board.hintIndex(), (index + 1) % static_cast<int>(board.pairs().size()));
    game().onKeyDown(vk::F1);
    EXPECT_FALSE(board.hintOn());
}

TEST_F(WinnableGamesTest, ShuffleDealsTheSymbolSetsAgainIntoAWinnablePosition) {
    newGameOn("default");
    Board& board = game().board();
    // Refused during the fly-in.
    std::vector<FaceSet> before;
    before.resize(board.tiles().size());
    for (int t = 0; t < board.tileCount(); ++t)
        std::copy(board.tile(t).face, board.tile(t).face + kFaceCount, before[t].begin());
    ASSERT_FALSE(board.flyInFinished());
    game().onKeyDown(vk::F7);
    EXPECT_EQ(game().shufflesMade(), 0);

    for (int i = 0; i < 500 && !board.flyInFinished(); ++i) frame(20);
    // A few pairs taken, so that the undo history has something to forget.
    for (int i = 0; i < 3; ++i) ASSERT_GE(board.autoMove(), 0);
    const int hints = board.hintsUsed();
    std::multiset<FaceSet> setsBefore;
    for (int t = 0; t < board.tileCount(); ++t) {
        std::copy(board.tile(t).face, board.tile(t).face + kFaceCount, before[t].begin());
        if (!board.tile(t).removed) setsBefore.insert(before[t]);
    }
    const int left = board.tilesLeft();
    game().onKeyDown(vk::F7);
    EXPECT_EQ(game().shufflesMade(), 1);
    EXPECT_EQ(board.tilesLeft(), left);
    EXPECT_EQ(board.hintsUsed(), hints + 1);
    EXPECT_TRUE(board.undoHistory().empty());
    std::multiset<FaceSet> setsAfter;
    int changed = 0;
    for (int t = 0; t < board.tileCount(); ++t) {
        FaceSet now;
        std::copy(board.tile(t).face, board.tile(t).face + kFaceCount, now.begin());
        if (board.tile(t).removed) {
            EXPECT_EQ(now, before[t]) << "a tile off the board keeps its symbols";
        } else {
            setsAfter.insert(now);
            changed += now != before[t];
        }
    }
    EXPECT_EQ(setsAfter, setsBefore);
    EXPECT_GT(changed, 0);
    frame(20);
    EXPECT_EQ(game().shownVerdict(), kVerdictWinnable);
    TilePair next;
    EXPECT_TRUE(game().analysis().nextPair(next)) << "the shuffle's line is followed";
}

TEST_F(WinnableGamesTest, AShuffleThatFindsNothingChangesNothing) {
    newGameOn("zz_lost");
    Board& board = game().board();
    for (int i = 0; i < 500 && !board.flyInFinished(); ++i) frame(20);
    const int hints = board.hintsUsed();
    const size_t texts = game().effects().textCount();
    game().onKeyDown(vk::F7);
    EXPECT_EQ(game().shufflesMade(), 0);
    EXPECT_EQ(board.hintsUsed(), hints);
    EXPECT_EQ(game().effects().textCount(), texts + 1) << "a short text says so";
}

TEST_F(WinnableGamesTest, ATypedNumberIsDealtAsItIsWithItsVerdictShown) {
    toMainMenu();
    chooseLayout("zz_lost");
    ASSERT_TRUE(game().command("onNewGameMenu"));
    numberField()->setText("4321");
    ASSERT_TRUE(game().command("gameNumber"));
    EXPECT_EQ(game().round().shownNumber(), 4321u);
    auto* verdict = game().screen(kScreenNewGame)->findControlAs<UINamedText>("verdict");
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->text(), gLocale().str("verdict_lost"));
    ASSERT_TRUE(game().command("onNewGame"));
    EXPECT_EQ(game().round().shownNumber(), 4321u);
}

}  // namespace

// The best results in the running game: a ranked result is kept however the
// name entry is left and whenever the game quits after the last pair, the
// layout picked on a score screen becomes the current one, and the layouts
// are listed again when a screen that shows them opens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFrameworkFixture.h"
#include "ui/UITextControls.h"

namespace {

class BestResultsFlowTest : public GameFrameworkTest {
protected:
    // A game of the layout won by hand; the celebration has begun.
    void winOn(const std::string& layout) {
        if (game().gameState() == kStateStartup) toMainMenu();
        chooseLayout(layout);
        ASSERT_TRUE(game().command("onNewGameMenu"));
        ASSERT_TRUE(game().command("onNewGame"));
        ASSERT_TRUE(winByHand());
        game().advance(0.04f, 40);
        ASSERT_EQ(game().gameState(), kStateWon);
    }
    // Past the ranking, a skip straight to the name entry.
    void toNameEntry() {
        ASSERT_TRUE(support::stepUntil([&] { return game().winTimer() > 1.2f; }, [&] { game().advance(0.1f, 100); }, 20,
                                       "the ranking"));
        ASSERT_TRUE(game().qualified());
        game().onKeyDown(vk::Space);
        game().advance(0.04f, 40);
        ASSERT_EQ(game().shownScreen(), kScreenScores);
        ASSERT_TRUE(gScores().nameEntryOpen());
    }
    // The name box keeps the name typed last time; the player types another.
    void typeName(const std::string& text) {
        if (auto* box = game().screen(kScreenScores)->findControlAs<UIEdit>(ScoreTable::kNameBox)) box->setText("");
        for (char c : text) game().onChar(static_cast<unsigned char>(c));
    }
    // The results of a layout as the file holds them.
    static std::vector<ScoreEntry> saved(const std::string& key) {
        ScoreTable file;
        file.load("scores.dat");
        const auto group = file.groups().find(key);
        return group == file.groups().end() ? std::vector<ScoreEntry>() : group->second;
    }
    std::string nameCell(int screen, int row) {
        const auto& controls = game().screen(screen)->children();
        auto* cell = dynamic_cast<UINamedText*>(controls.at(static_cast<size_t>(1 + 4 * row)));
        return cell ? cell->text() : "(no cell)";
    }
    UISelect* list(int screen, const char* name) {
        UISelect* select = game().screen(screen)->findControlAs<UISelect>(name);
        EXPECT_NE(select, nullptr) << name;
        return select;
    }
};

// Every way off the scores screen ends the entry: the result is written with
// the name typed so far, and the next game finds nothing left waiting.
TEST_F(BestResultsFlowTest, LeavingTheNameEntryAnyWayKeepsTheNameTyped) {
    struct Way {
        const char* what;
        std::function<void(GameFramework&)> leave;
        int screen;
    };
    const Way ways[] = {
        {"Escape", [](GameFramework& g) { g.onKeyDown(vk::Escape); }, kScreenMainMenu},
        {"the main menu button", [](GameFramework& g) { g.command("onScoresMainMenu"); }, kScreenMainMenu},
        {"play it again", [](GameFramework& g) { g.command("onScoresNewGame"); }, kScreenNone},
    };
    int results = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        winOn("zz_rank");
        toNameEntry();
        const std::string name = std::string("P") + std::to_string(results);
        typeName(name);
        way.leave(game());
        ++results;
        EXPECT_EQ(game().shownScreen(), way.screen);
        EXPECT_FALSE(gScores().namePending());
        EXPECT_FALSE(gScores().nameEntryOpen());
        // The newest result ties the others (one hint, no time) and ranks first.
        const std::vector<ScoreEntry> file = saved("Zz_rank");
        ASSERT_EQ(file.size(), static_cast<size_t>(results));
        EXPECT_EQ(file[0].name, name);
    }
    // A game won afterwards that does not rank, then a quit: nothing is lost.
    winOn("zz_pair");
    game().onKeyDown(vk::F10);
    EXPECT_EQ(saved("Zz_rank").size(), static_cast<size_t>(results));
    EXPECT_EQ(saved("Zz_pair").size(), 10u);
}

// A quit right after the last pair, before the celebration ranked the result
// (in the very turn of the last pair, and half a second on), keeps the win;
// the frames of the music's fade then rank nothing twice.
class QuitAfterTheLastPairTest : public BestResultsFlowTest, public ::testing::WithParamInterface<float> {};

TEST_P(QuitAfterTheLastPairTest, KeepsTheWin) {
    toMainMenu();
    chooseLayout("zz_rank");
    ASSERT_TRUE(game().command("onNewGameMenu"));
    ASSERT_TRUE(game().command("onNewGame"));
    ASSERT_TRUE(winByHand());
    for (float t = 0; t < GetParam(); t += 0.1f) game().advance(0.1f, 100);
    ASSERT_FALSE(game().winTimer() >= 1.0f) << "not yet ranked";
    game().onKeyDown(vk::F10);
    std::vector<ScoreEntry> file = saved("Zz_rank");
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].name, "");
    EXPECT_EQ(file[0].gameNumber, game().gameNumber());
    EXPECT_TRUE(game().qualified());
    for (int i = 0; i < 30; ++i) game().advance(0.1f, 100);
    EXPECT_EQ(gScores().groups().at("Zz_rank").size(), 1u) << "ranked once";
}

INSTANTIATE_TEST_SUITE_P(BestResultsFlow, QuitAfterTheLastPairTest, ::testing::Values(0.0f, 0.5f));

// The layout picked on either score screen becomes the current layout: it is
// loaded, the screen shows its table, and the next game is dealt on it.
TEST_F(BestResultsFlowTest, ALayoutPickedOnAScoreScreenBecomesTheCurrentOne) {
    toMainMenu();
    chooseLayout("default");
    const int cube = gInit().layouts.find("zz_cube", -1);
    ASSERT_GE(cube, 0);

    // From the main menu.
    ASSERT_TRUE(game().command("onScores"));
    UISelect* viewList = list(kScreenViewScores, "scoreLayout");
    viewList->setIndex(cube);
    game().onEvent(kEventSelectionChanged, viewList);
    EXPECT_EQ(gInit().layoutIndex, cube);
    EXPECT_EQ(game().board().tileCount(), 8) << "the picked layout is loaded";
    EXPECT_EQ(nameCell(kScreenViewScores, 0), "Best");
    ASSERT_TRUE(game().command("onMainMenu"));
    ASSERT_TRUE(game().command("onNewGameMenu"));
    EXPECT_EQ(list(kScreenNewGame, "gameLayout")->selectedIndex(), cube);

    // After a ranked win, while the name is typed: the name stays with its result.
    winOn("zz_rank");
    toNameEntry();
    typeName("Kim");
    UISelect* scoresList = list(kScreenScores, "scoreLayout");
    scoresList->setIndex(cube);
    game().onEvent(kEventSelectionChanged, scoresList);
    EXPECT_EQ(gInit().layoutIndex, cube);
    EXPECT_EQ(nameCell(kScreenScores, 0), "Best");
    ASSERT_EQ(saved("Zz_rank").size(), 1u);
    EXPECT_EQ(saved("Zz_rank")[0].name, "Kim");
    ASSERT_TRUE(game().command("onScoresNewGame"));
    EXPECT_EQ(game().gameState(), kStatePlaying);
    EXPECT_EQ(game().board().tileCount(), 8) << "played on the picked layout";
}

// A layout that appears while the game runs (the editor saved it) is listed
// when the new-game, options or best-results screen opens; the current layout
// stays the same by name, though a new file sorts before it.
TEST_F(BestResultsFlowTest, LayoutsSavedMeanwhileAreListedWhenAScreenOpens) {
    struct Row {
        const char* command;
        int screen;
        const char* list;
    };
    const Row rows[] = {
        {"onNewGameMenu", kScreenNewGame, "gameLayout"},
        {"onOptions", kScreenOptions, "layout"},
        {"onScores", kScreenViewScores, "scoreLayout"},
    };
    toMainMenu();
    chooseLayout("zz_pair");
    int added = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        const int before = gInit().layouts.count();
        support::writeBytes("layouts/aa_new" + std::to_string(added++) + ".qlw",
                            layoutBytes({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {12, 0, 0}}));
        ASSERT_TRUE(game().command(row.command));
        ASSERT_EQ(game().shownScreen(), row.screen);
        EXPECT_EQ(gInit().layouts.count(), before + 1);
        EXPECT_EQ(gInit().layouts.name(gInit().layoutIndex), "zz_pair");
        UISelect* select = list(row.screen, row.list);
        EXPECT_EQ(select->optionCount(), gInit().layouts.count());
        EXPECT_EQ(select->selectedIndex(), gInit().layoutIndex);
        ASSERT_TRUE(game().command("onMainMenu"));
    }
}

}  // namespace

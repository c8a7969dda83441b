// Hint, automatic play and the scene's timed behaviour after the fly-in.
#include <gtest/gtest.h>

#include "board/BoardScene.h"
#include "core/Random.h"
#include "support/BoardFixtures.h"

namespace {

// Each test has the board, its scene and recording hooks. Timing is driven only through
// scene.update.
class BoardPlay : public BoardSceneTest {
protected:
    // Lone tiles far apart; tiles 2i and 2i+1 are twins.
    void lonePairs(int pairs) {
        std::vector<TilePos> tiles;
        // X steps by 4 and Y alternates between 0 and 4, so no two tiles touch.
        for (int i = 0; i < 2 * pairs; ++i) tiles.push_back({4 * i, (i % 2) * 4, 0});
        ASSERT_TRUE(loadTiles(board, tiles));
        // Tiles 2i and 2i + 1 get the same face base 10 * i, so each pair matches only itself.
        for (int i = 0; i < 2 * pairs; ++i) faces(i, 10 * (i / 2));
        board.analyse();
    }
};

TEST_F(BoardPlay, HintCyclesThroughThePairs) {
    lonePairs(3);
    ASSERT_EQ(board.pairs().size(), 3u);
    // The index moves on before the mark is shown. With 3 pairs it goes 1, 2, then wraps to 0.
    board.hint(true);
    EXPECT_EQ(board.hintIndex(), 1);
    board.hint(true);
    EXPECT_EQ(board.hintIndex(), 2);
    board.hint(true);
    EXPECT_EQ(board.hintIndex(), 0);
    EXPECT_TRUE(board.hintOn());
    EXPECT_EQ(board.hintsUsed(), 3);
    EXPECT_EQ(hooks.count(BoardSound::Hint), 6) << "one at each tile of the pair";
    // Passed false, the call toggles the mark: this one turns it off without counting, and the
    // next turns it on again and counts.
    board.hint(false);
    EXPECT_FALSE(board.hintOn());
    EXPECT_EQ(board.hintsUsed(), 3) << "switching the mark off does not count";
    board.hint(false);
    EXPECT_TRUE(board.hintOn());
    EXPECT_EQ(board.hintsUsed(), 4);
    board.analyse();
    EXPECT_FALSE(board.hintOn()) << "the next analysis ends the hint";
}

TEST_F(BoardPlay, HintWithoutPairsDoesNothing) {
    // Two stacked tiles with different face sets give an empty pair list.
    ASSERT_TRUE(loadTiles(board, {{0, 0, 0}, {0, 0, 2}}));
    faces(0, 0);
    faces(1, 100);
    board.analyse();
    board.hint(true);
    EXPECT_FALSE(board.hintOn());
    EXPECT_EQ(board.hintsUsed(), 0);
    EXPECT_EQ(hooks.count(BoardSound::Hint), 0);
}

TEST_F(BoardPlay, AutoplayTakesTheLastPairEveryThreeQuarterSeconds) {
    lonePairs(2);
    // Automatic play moves once its clock passes 0.75 s. The surplus carries over: 0.8 s leaves
    // 0.05 s, and 0.05 + 0.6 = 0.65 s is still short.
    ASSERT_TRUE(board.toggleAutoPlay());
    scene.update(0.7f);
    EXPECT_EQ(board.tilesLeft(), 4);
    scene.update(0.1f);  // 0.8 s: the first move, the last pair of the list
    EXPECT_EQ(board.tilesLeft(), 2);
    ASSERT_EQ(board.undoHistory().size(), 1u);
    EXPECT_EQ(board.undoHistory()[0], (TilePair{2, 3}));
    scene.update(0.6f);  // 0.05 + 0.6: not yet
    EXPECT_EQ(board.tilesLeft(), 2);
    scene.update(0.15f);
    EXPECT_EQ(board.tilesLeft(), 0);
    // Each automatic move is counted as a hint.
    EXPECT_EQ(board.hintsUsed(), 2);
    EXPECT_TRUE(board.autoplayOn());
    scene.update(0.8f);  // no pair left: automatic play switches itself off
    EXPECT_FALSE(board.autoplayOn());
    EXPECT_TRUE(board.won());
}

TEST_F(BoardPlay, AutoplayMovesOnlyOnceItsClockExceedsThePeriod) {
    lonePairs(2);
    board.toggleAutoPlay();
    scene.update(0.5f);
    // 0.5 + 0.25 is exactly 0.75 s, and the test is strictly greater than.
    scene.update(0.25f);  // exactly one period: not yet
    EXPECT_EQ(board.tilesLeft(), 4);
    scene.update(0.01f);
    EXPECT_EQ(board.tilesLeft(), 2);
}

TEST_F(BoardPlay, AutoplayMakesOneMovePerFrameHoweverLong) {
    lonePairs(3);
    board.toggleAutoPlay();
    // A 3-second frame takes only one pair out of three, leaving 4 of 6 tiles.
    scene.update(3.0f);
    EXPECT_EQ(board.tilesLeft(), 4);
}

TEST_F(BoardPlay, ClickAndHintStopAutoplay) {
    lonePairs(2);
    board.toggleAutoPlay();
    // A click, even on empty space, ends automatic play, and so does a hint.
    board.click(-1);
    EXPECT_FALSE(board.autoplayOn());
    board.toggleAutoPlay();
    board.hint(true);
    EXPECT_FALSE(board.autoplayOn());
}

TEST_F(BoardPlay, NothingButTheFlyInRunsDuringTheFlyIn) {
    ASSERT_TRUE(loadTiles(board, row(4)));
    // While the dealt tiles are still flying in, update advances neither the lightning clock nor
    // automatic play.
    ASSERT_TRUE(board.deal(1, 1, 6, 64));
    board.toggleAutoPlay();
    float clock = scene.lightningClock();
    scene.update(0.05f);
    EXPECT_EQ(scene.lightningClock(), clock);
    EXPECT_EQ(board.undoHistory().size(), 0u);
}

TEST_F(BoardPlay, FlightsVanishAndUndoBringsATileBack) {
    lonePairs(2);
    // Taking a pair starts one flight per tile.
    board.takePair(0, 1, kFacePosZ);
    ASSERT_EQ(scene.flights().size(), 2u);
    const Vec3 start = board.tile(0).position;
    scene.update(0.01f);
    EXPECT_GT(scene.view(0).position.z, start.z) << "the tile flies along its direction";
    // Only the scene's view moves; the board keeps the tile's heap position, which undo relies on.
    EXPECT_EQ(board.tile(0).position, start) << "its place in the heap stays";
    board.undo();
    // Undo puts the view straight back, even though the flight itself lingers.
    EXPECT_EQ(scene.view(0).position, start);
    EXPECT_FALSE(board.tile(0).removed);
    // The flights end once their trails have faded.
    for (int i = 0; i < 50; ++i) scene.update(0.05f);
    EXPECT_TRUE(scene.flights().empty());

    board.takePair(0, 1, kFacePosZ);
    for (int i = 0; i < 100; ++i) scene.update(0.05f);
    // The two takes together produced two vanishes.
    EXPECT_EQ(hooks.vanishes, 2);
    EXPECT_TRUE(scene.flights().empty());
}

TEST_F(BoardPlay, FlightsDroppedWithTheLayoutStopTheirSounds) {
    for (bool clear : {false, true}) {
        lonePairs(2);
        board.takePair(0, 1, kFacePosZ);
        ASSERT_EQ(scene.flights().size(), 2u);
        // The counter is reset on each pass so that it shows only the stops caused by dropping the
        // layout.
        hooks.flyStops = 0;
        if (clear)
            board.clearLayout();
        else
            ASSERT_TRUE(loadTiles(board, row(2)));
        EXPECT_TRUE(scene.flights().empty()) << (clear ? "clearLayout" : "loadLayout");
        // Dropping the layout, by clearing or by loading, stops the sound of each of the two
        // flights.
        EXPECT_EQ(hooks.flyStops, 2) << (clear ? "clearLayout" : "loadLayout");
    }
}

TEST_F(BoardPlay, LightningStrikesAPairFarEnoughApart) {
    lonePairs(2);
    // Wait until the clock crosses zero; the strike plays one lightning sound
    // and shows the bolt for its length, then re-arms.
    int frames = 0;
    while (hooks.count(BoardSound::Lighting) == 0 && frames++ < 1000) scene.update(0.02f);
    ASSERT_EQ(hooks.count(BoardSound::Lighting), 1);
    // The clock stays positive while the bolt is shown and drops below zero again within the
    // following 0.6 s.
    EXPECT_GT(scene.lightningClock(), 0);
    for (int i = 0; i < 30; ++i) scene.update(0.02f);
    EXPECT_GT(hooks.bolts, 0);
    EXPECT_LT(scene.lightningClock(), 0) << "re-armed after the bolt";
}

TEST_F(BoardPlay, WithTheLightningSwitchedOffNoBoltIsShown) {
    lonePairs(2);
    RenderSwitches off;
    off.lightning = false;
    scene.setSwitches(off);
    // Turning the switch off removes a bolt at once, through a single reset.
    EXPECT_EQ(hooks.boltResets, 1) << "a bolt on screen goes at once";
    // The clock still crosses zero as with the switch on, but no bolt is built
    // and its pair gets no sparkles.
    int frames = 0;
    while (hooks.count(BoardSound::Lighting) == 0 && frames++ < 1000) scene.update(0.02f);
    ASSERT_EQ(hooks.count(BoardSound::Lighting), 1);
    for (int i = 0; i < 30; ++i) scene.update(0.02f);
    EXPECT_EQ(hooks.bolts, 0);
    EXPECT_EQ(scene.hintSparkle(0).count, 0);
    EXPECT_EQ(scene.hintSparkle(1).count, 0);
}

TEST_F(BoardPlay, NoBoltBetweenTilesThatTouch) {
    // Tiles at x = 0 and x = 2 touch, so their pair is never struck.
    ASSERT_TRUE(loadTiles(board, {{0, 0, 0}, {2, 0, 0}}));
    faces(0, 0);
    faces(1, 0);
    board.analyse();
    ASSERT_EQ(board.pairs().size(), 1u);
    // The loop runs 500 frames of 0.02 s, which is 10 s with no strike.
    for (int i = 0; i < 500; ++i) scene.update(0.02f);
    EXPECT_EQ(hooks.count(BoardSound::Lighting), 0);
    EXPECT_EQ(hooks.bolts, 0);
    EXPECT_LT(scene.lightningClock(), 0) << "the clock waits just below zero";
}

TEST_F(BoardPlay, SparkleRingsFollowSelectionAndHover) {
    lonePairs(2);
    board.click(0);
    scene.setHover(2);
    for (int i = 0; i < 10; ++i) scene.update(0.05f);
    // After 0.5 s both rings have grown to 5 sparkles.
    EXPECT_EQ(scene.selectedSparkle().count, 5);
    EXPECT_EQ(scene.hoverSparkle().count, 5);
    scene.setHover(-1);
    // With no hover, the click is on -1 and deselects, so both rings drain to 0.
    board.click(scene.hover());
    for (int i = 0; i < 10; ++i) scene.update(0.05f);
    EXPECT_EQ(scene.selectedSparkle().count, 0);
    EXPECT_EQ(scene.hoverSparkle().count, 0);
}

}  // namespace

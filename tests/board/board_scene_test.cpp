// The scene's view of the heap without a display: facing flags, which tiles
// are seen, and picking.
#include <gtest/gtest.h>

#include <cmath>

#include "board/BoardScene.h"
#include "core/Random.h"
#include "support/BoardFixtures.h"

namespace {

const float kZoom = 1.0f / std::sin(25.0f * 3.14159265f / 180.0f);

class BoardView : public ::testing::Test {
protected:
    Random random;
    Board board{random};
    BoardScene scene{board, random};

    void load(const std::vector<TilePos>& tiles) {
        ASSERT_TRUE(loadTiles(board, tiles));
        for (int t = 0; t < board.tileCount(); ++t) setFaces(board, t, 10 * t);
        board.analyse();
        scene.setView(Mat4(), kZoom);
    }
    // The camera-space ray from the eye through a tile's centre.
    Vec3 rayTo(int t) const { return normalize(scene.world().transformPoint(board.tile(t).position)); }
    // A ray from the eye through the centre of the heap, slightly offset.
    int pickThrough(const Vec3& boardPoint) {
        scene.pick(Vec3(), normalize(scene.world().transformPoint(boardPoint)));
        return board.hover();
    }
};

// A 3 x 3 x 3 block of tiles, the centre tile enclosed on every side.
std::vector<TilePos> block() {
    std::vector<TilePos> tiles;
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) tiles.push_back({2 * x, 2 * y, 2 * z});
    return tiles;
}

TEST_F(BoardView, TheUnturnedHeapShowsItsFrontFacesToTheViewer) {
    load({{0, 0, 0}});
    const TileView& view = scene.view(0);
    // The camera looks along +Z: the -Z face is turned to it, the +Z face away.
    EXPECT_TRUE(view.facing[kFaceNegZ]);
    EXPECT_FALSE(view.facing[kFacePosZ]);
    EXPECT_TRUE(view.visibleFree);
    EXPECT_NEAR(view.eyeDistance, kZoom * board.radius(), 1e-3f);

    // Turned half around the vertical axis, the back faces the viewer.
    scene.setView(Mat4::rotationY(3.14159265f), kZoom);
    EXPECT_TRUE(scene.view(0).facing[kFacePosZ]);
    EXPECT_FALSE(scene.view(0).facing[kFaceNegZ]);
}

TEST_F(BoardView, AnEnclosedTileIsNeverSeenNorHovered) {
    load(block());
    const int centre = 13;
    ASSERT_EQ(board.tile(centre).x, 2);
    ASSERT_EQ(board.tile(centre).z, 2);
    // From six sides and a few slants, the enclosed tile is never visible,
    // and a ray straight at it meets its neighbours first.
    const Mat4 turns[] = {Mat4(),
                          Mat4::rotationY(1.5707964f),
                          Mat4::rotationY(3.14159265f),
                          Mat4::rotationX(1.5707964f),
                          Mat4::rotationX(-1.5707964f),
                          Mat4::rotationX(0.6f) * Mat4::rotationY(0.7f)};
    for (const Mat4& turn : turns) {
        scene.setView(turn, kZoom);
        EXPECT_FALSE(scene.view(centre).visibleFree);
        scene.pick(Vec3(), rayTo(centre));
        EXPECT_NE(board.hover(), centre);
    }
}

TEST_F(BoardView, PickingTakesTheNearestFaceOnly) {
    // Three tiles in a line along the view: only the nearest is met first.
    // Tile 0 at z = 0 sits in front; tiles further back are hidden behind it.
    load({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}});
    // All three are stacked face to face along Z: the front one (tile 0) can
    // leave towards the viewer, and it hides the others.
    ASSERT_TRUE(board.takeable(0));
    EXPECT_EQ(pickThrough(board.tile(0).position), 0);
    EXPECT_EQ(pickThrough(board.tile(2).position), 0) << "the tile behind is hidden";

    // From behind, tile 2 is nearest.
    scene.setView(Mat4::rotationY(3.14159265f), kZoom);
    EXPECT_EQ(pickThrough(board.tile(0).position), 2);
}

TEST_F(BoardView, ATakeableTileBehindOneThatCannotBeTakenCannotBePicked) {
    // A 3 x 3 sheet facing the viewer, and one tile behind its middle. The
    // sheet's middle tile has no free side: it cannot be taken. The tile
    // behind can leave backwards with every side free.
    std::vector<TilePos> tiles;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) tiles.push_back({2 * x, 2 * y, 0});
    tiles.push_back({2, 2, 2});
    load(tiles);
    const int middle = 4, behind = 9;
    ASSERT_FALSE(board.takeable(middle));
    ASSERT_TRUE(board.takeable(behind));
    EXPECT_EQ(pickThrough(board.tile(behind).position), -1) << "hidden behind the middle tile";
    scene.setView(Mat4::rotationY(3.14159265f), kZoom);
    EXPECT_EQ(pickThrough(board.tile(behind).position), behind) << "seen from behind it is in front";
}

TEST_F(BoardView, TheSelectedTileGivesNoHoverAndAClickThereDeselects) {
    load({{0, 0, 0}, {6, 0, 0}});
    EXPECT_EQ(pickThrough(board.tile(0).position), 0);
    board.click();
    ASSERT_EQ(board.selected(), 0);
    EXPECT_EQ(pickThrough(board.tile(0).position), -1);
    board.click();
    EXPECT_EQ(board.selected(), -1);
}

TEST_F(BoardView, APointerOffTheHeapPicksNothing) {
    load({{0, 0, 0}});
    scene.pick(Vec3(), normalize(Vec3(0.9f, 0.9f, 1.0f)));
    EXPECT_EQ(board.hover(), -1);
}

TEST_F(BoardView, ViewsFollowTheHeap) {
    load({{0, 0, 0}, {0, 0, 2}});
    // The back tile's front face is covered: only its back is open.
    EXPECT_FALSE(scene.view(1).visibleFree);
    // Taken, the pair flies towards the viewer; undone, it is back on its place.
    board.takePair(0, 1, kFaceNegZ);
    scene.update(0.05f);
    EXPECT_LT(scene.view(0).position.z, board.tile(0).position.z);
    board.undo();
    EXPECT_EQ(scene.view(0).position, board.tile(0).position);
}

}  // namespace

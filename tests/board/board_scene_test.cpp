// The scene's view of the heap without a display: facing flags, which tiles
// are seen, and picking.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "board/BoardScene.h"
#include "core/Random.h"
#include "support/BoardFixtures.h"

namespace {

const float kZoom = 1.0f / std::sin(25.0f * 3.14159265f / 180.0f);

class BoardView : public BoardSceneTest {
protected:
    void load(const std::vector<TilePos>& tiles) {
        ASSERT_TRUE(loadTiles(board, tiles));
        for (int t = 0; t < board.tileCount(); ++t) setFaces(board, t, 10 * t);
        board.analyse();
        scene.setView(Mat4(), kZoom);
    }
    // Puts the eye at a board-space point, looking along +Z.
    void lookFrom(const Vec3& eye) {
        Mat4 turn;
        for (int a = 0; a < 3; ++a) turn.m[3][a] = -eye[a] / board.radius();
        scene.setView(turn, 0);
    }
    // The camera-space ray from the eye through a tile's centre.
    Vec3 rayTo(int t) const { return normalize(scene.world().transformPoint(board.tile(t).position)); }
    // A ray from the eye through the centre of the heap, slightly offset.
    int pickThrough(const Vec3& boardPoint) {
        return scene.pick(Vec3(), normalize(scene.world().transformPoint(boardPoint)));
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

TEST_F(BoardView, AFaceIsTurnedToTheViewerOnlyWhenTheEyeIsInFrontOfTheFaceItself) {
    // One tile centred on the origin, its faces one unit out. Close views put
    // the eye between a face's plane and the parallel plane through the centre:
    // in front of the centre plane, behind the face, which is then seen edge-on
    // at best and must not count as turned to the viewer.
    load({{0, 0, 0}});
    ASSERT_EQ(board.tile(0).position, Vec3(0, 0, 0));
    struct Case {
        Vec3 eye;
        int facing;  // bit k: face direction k is turned to the viewer
    };
    const Case cases[] = {
        {Vec3(0, 0, -0.5f), 0},
        {Vec3(0, 0, -0.99f), 0},
        {Vec3(0, 0, -1.01f), 1 << kFaceNegZ},
        {Vec3(0, 0, -5), 1 << kFaceNegZ},
        {Vec3(0.5f, 0, -5), 1 << kFaceNegZ},
        {Vec3(1.5f, 0, -5), 1 << kFaceNegZ | 1 << kFacePosX},
        {Vec3(-0.5f, 0.9f, 3), 1 << kFacePosZ},
        {Vec3(-1.2f, -0.7f, 0.5f), 1 << kFaceNegX},
        {Vec3(2, 2, 2), 1 << kFacePosX | 1 << kFacePosY | 1 << kFacePosZ},
    };
    for (const Case& c : cases) {
        lookFrom(c.eye);
        const TileView& view = scene.view(0);
        for (int k = 0; k < kFaceCount; ++k)
            EXPECT_EQ(view.facing[k], ((c.facing >> k) & 1) != 0)
                << "eye " << c.eye.x << " " << c.eye.y << " " << c.eye.z << ", face " << k;
        EXPECT_EQ(view.visibleFree, c.facing != 0);
    }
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
        EXPECT_NE(scene.hover(), centre);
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
    board.click(scene.hover());
    ASSERT_EQ(board.selected(), 0);
    EXPECT_EQ(pickThrough(board.tile(0).position), -1);
    board.click(scene.hover());
    EXPECT_EQ(board.selected(), -1);
}

TEST_F(BoardView, TheHoverStaysUntilItsTileIsSelectedTakenCoveredOrThePlayStartsAfresh) {
    // Tile 0 is boxed in across Y and Z by tiles 1 to 4; taking 1 and 2 frees
    // it. Tiles 5 to 7 lie apart, each free.
    const std::vector<TilePos> heap = {{0, 2, 2}, {0, 0, 2}, {0, 4, 2},  {0, 2, 0},
                                       {0, 2, 4}, {8, 2, 2}, {12, 2, 2}, {16, 2, 2}};
    struct Case {
        const char* what;
        int hover;
        std::function<void()> change;
        int hoverAfter;
    };
    const Case cases[] = {
        {"a pair taken elsewhere", 0, [&] { board.takePair(5, 6, kFacePosZ); }, 0},
        {"another tile selected", 0, [&] { board.click(5); }, 0},
        {"a click on empty space", 0, [&] { board.click(-1); }, 0},
        {"the tile selected", 0, [&] { board.click(0); }, -1},
        {"the tile taken", 0, [&] { board.takePair(0, 5, kFacePosX); }, -1},
        {"the tile covered by an undo", 0, [&] { board.undo(); }, -1},
        {"the layout loaded again", 5, [&] { ASSERT_TRUE(loadTiles(board, heap)); }, -1},
        {"a deal, all landed", 5,
         [&] {
             ASSERT_TRUE(board.deal(3, 1, 6, 64));
             board.placeAllTiles();
         },
         -1},
        {"the board cleared", 5, [&] { board.clearBoard(false); }, -1},
    };
    for (const Case& c : cases) {
        load(heap);
        board.takePair(1, 2, kFaceNegY);
        ASSERT_TRUE(board.takeable(0));
        // Seen along the X axis the freed tile is the nearest to the eye.
        scene.setView(Mat4::rotationY(-1.5707964f), kZoom);
        if (c.hover == 0) {
            ASSERT_EQ(pickThrough(board.tile(0).position), 0) << c.what;
        } else {
            scene.setHover(c.hover);
        }
        c.change();
        EXPECT_EQ(scene.hover(), c.hoverAfter) << c.what;
        // The hover sparkle follows the hover the scene keeps.
        for (int i = 0; i < 10; ++i) scene.update(0.05f);
        EXPECT_EQ(scene.hoverSparkle().count, c.hoverAfter >= 0 ? 5 : 0) << c.what;
    }
}

TEST_F(BoardView, APointerOffTheHeapPicksNothing) {
    load({{0, 0, 0}});
    scene.pick(Vec3(), normalize(Vec3(0.9f, 0.9f, 1.0f)));
    EXPECT_EQ(scene.hover(), -1);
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

// The screens' box in windows of every shape, and the pointer's ray.
#include <gtest/gtest.h>

#include <cmath>

#include "app/ScreenSpace.h"

TEST(ScreenBox, KeepsTheBoxWholeAndUndistortedInAnyWindow) {
    struct Case {
        int w, h;
        float width, height;   // the 2D space around the box
        int cornerX, cornerY;  // a window point ...
        float boxX, boxY;      // ... in the box
    } cases[] = {
        {800, 600, 800, 600, 0, 0, 0, 0},
        {1024, 768, 800, 600, 1024, 768, 800, 600},
        {1920, 1080, 1066.67f, 600, 0, 0, -133.33f, 0},   // wider: room left and right
        {1920, 1080, 1066.67f, 600, 960, 540, 400, 300},  // the middle stays the middle
        {1000, 1000, 800, 800, 0, 1000, 0, 700},          // taller: room above and below
        {0, 0, 800, 600, 10, 10, 0, 0},                   // an empty window maps to the corner
    };
    for (const Case& c : cases) {
        ScreenBox box;
        box.resize(c.w, c.h);
        EXPECT_NEAR(box.width(), c.width, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(box.height(), c.height, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(box.x(c.cornerX), c.boxX, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(box.y(c.cornerY), c.boxY, 0.01f) << c.w << "x" << c.h;
    }
}

TEST(PointerRay, GoesThroughTheWindowPointAtTheFieldOfView) {
    const float t = std::tan(25.0f * 3.14159265f / 180.0f);
    const Vec3 centre = pointerRay(400, 300, 800, 600);
    EXPECT_NEAR(centre.x, 0, 1e-6f);
    EXPECT_NEAR(centre.y, 0, 1e-6f);
    const Vec3 top = pointerRay(400, 0, 800, 600);
    EXPECT_NEAR(top.y, t, 1e-5f) << "the top edge is half the field of view up";
    const Vec3 right = pointerRay(800, 300, 800, 600);
    EXPECT_NEAR(right.x, t * 800.0f / 600.0f, 1e-5f);
    const Vec3 none = pointerRay(5, 5, 0, 0);
    EXPECT_EQ(none.z, 1.0f) << "an empty window looks straight ahead";
}

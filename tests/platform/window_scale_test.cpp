#include <gtest/gtest.h>

#include "platform/WindowScale.h"

namespace {

// Window points to drawable pixels for ordinary, doubled, fractional and
// unknown scales, and back for the lengths the window system is given.
TEST(PixelScale, MapsWindowPointsToDrawablePixelsAndBack) {
    struct Case {
        const char* what;
        PixelScale scale;
        int x, y;            // a position in points
        int pixelX, pixelY;  // the same in drawable pixels
    };
    const Case cases[] = {
        {"an ordinary display", {800, 600, 800, 600}, 799, 599, 799, 599},
        {"twice as dense", {800, 600, 1600, 1200}, 400, 300, 800, 600},
        {"twice as dense, the last point", {800, 600, 1600, 1200}, 799, 599, 1598, 1198},
        {"one and a half", {1280, 720, 1920, 1080}, 101, 33, 152, 50},
        {"outside the window while captured", {800, 600, 1600, 1200}, -5, 700, -10, 1400},
        {"not known yet: one to one", {0, 0, 0, 0}, 123, 45, 123, 45},
        {"a window of no size: one to one", {0, 0, 1600, 1200}, 10, 20, 10, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.scale.toPixelsX(c.x), c.pixelX) << c.what;
        EXPECT_EQ(c.scale.toPixelsY(c.y), c.pixelY) << c.what;
        EXPECT_EQ(c.scale.toPointsX(c.scale.toPixelsX(c.x)), c.x) << c.what;
        EXPECT_EQ(c.scale.toPointsY(c.scale.toPixelsY(c.y)), c.y) << c.what;
    }
}

}  // namespace

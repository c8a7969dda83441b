// The arcball: window points on the sphere, the turn of a drag, and the view
// kept after the release.
#include <gtest/gtest.h>

#include <cmath>

#include "board/Arcball.h"

namespace {

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

void expectSameMatrix(const Mat4& a, const Mat4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << r << "," << c;
}

bool finite(const Mat4& m) {
    for (auto& row : m.m)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

struct DragCase {
    const char* name;
    float x0, y0, x1, y1;  // in an 800 x 600 window
    Vec3 start, end;       // the two sphere points
    float degrees;
    Vec3 probe, turnedProbe;  // a board direction and where the turn takes it
};

// The near side of the heap is (0, 0, -1): a drag turns the heap as if the
// viewer went round it in the drag's direction.
const DragCase kDrags[] = {
    {"centre to right edge", 400, 300, 800, 300, {0, 0, 1}, {1, 0, 0}, 254.558f, {0, 0, -1}, {0.9639f, 0, 0.2663f}},
    {"centre to top edge", 400, 300, 400, 0, {0, 0, 1}, {0, 1, 0}, 254.558f, {0, 0, -1}, {0, 0.9639f, 0.2663f}},
    {"right edge to top edge rolls",
     800,
     300,
     400,
     0,
     {1, 0, 0},
     {0, 1, 0},
     254.558f,
     {1, 0, 0},
     {-0.2663f, 0.9639f, 0}},
    {"across the centre",
     200,
     300,
     600,
     300,
     {-0.5774f, 0, 0.8165f},
     {0.5774f, 0, 0.8165f},
     207.846f,
     {0, 0, -1},
     {0.4671f, 0, 0.8842f}},
    {"a little to the right",
     400,
     300,
     440,
     300,
     {0, 0, 1},
     {0.1007f, 0, 0.9949f},
     18.155f,
     {0, 0, -1},
     {-0.3116f, 0, -0.9502f}},
    {"beyond the window lands on the rim",
     400,
     300,
     2000,
     300,
     {0, 0, 1},
     {1, 0, 0},
     254.558f,
     {0, 0, -1},
     {0.9639f, 0, 0.2663f}},
    {"no movement",
     300,
     200,
     300,
     200,
     {-0.2790f, 0.3720f, 0.8853f},
     {-0.2790f, 0.3720f, 0.8853f},
     0,
     {0, 0, -1},
     {0, 0, -1}},
};

TEST(Arcball, DragTurnsTheHeapAndReleaseKeepsTheView) {
    for (const DragCase& c : kDrags) {
        SCOPED_TRACE(c.name);
        Arcball ball;
        ball.setSize(800, 600);
        expectNear(ball.mapToSphere(c.x0, c.y0), c.start, 1e-4f, "start point");
        expectNear(ball.mapToSphere(c.x1, c.y1), c.end, 1e-4f, "end point");

        ball.beginDrag(c.x0, c.y0);
        ball.drag(c.x1, c.y1);
        EXPECT_TRUE(ball.dragging());
        EXPECT_NEAR(ball.angle(), c.degrees, 0.01f);
        Mat4 during = ball.rotation();
        expectNear(during.transformVector(c.probe), c.turnedProbe, 1e-3f, "turned probe");

        ball.endDrag();
        EXPECT_FALSE(ball.dragging());
        expectSameMatrix(ball.rotation(), during);
        // Moving the pointer after the release turns nothing more.
        ball.drag(0, 0);
        expectSameMatrix(ball.rotation(), during);
    }
}

// A second drag turns on top of the first, even when nobody asked for the
// rotation between the release and the next press.
TEST(Arcball, SecondDragBuildsOnTheFirst) {
    Arcball ball;
    ball.setSize(800, 600);
    ball.beginDrag(400, 300);
    ball.drag(440, 300);
    ball.endDrag();
    Mat4 first = ball.rotation();

    Arcball twice;
    twice.setSize(800, 600);
    twice.beginDrag(400, 300);
    twice.drag(440, 300);
    twice.endDrag();
    twice.beginDrag(400, 300);
    twice.drag(400, 260);
    Mat4 second = Mat4::rotationAxis(twice.axis(), -twice.angle() * 3.14159265f / 180);
    expectSameMatrix(twice.rotation(), second * first);
    twice.endDrag();
    expectSameMatrix(twice.rotation(), second * first);
}

// A window of no size (minimised) must not turn the view into numbers that
// are not numbers, which would lose the heap for good.
TEST(Arcball, EmptyWindowKeepsTheRotationFinite) {
    Arcball ball;
    ball.setSize(0, 0);
    ball.beginDrag(0, 0);
    ball.drag(0, 0);
    ball.drag(5, 3);
    ball.endDrag();
    EXPECT_TRUE(finite(ball.rotation()));
}

}  // namespace

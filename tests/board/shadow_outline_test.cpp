// The heap's shadow volume against a brute-force shadow: for points seen from
// an eye on the light's side, the signed count of volume faces between the eye
// and the point (up where the eye sees a face counter-clockwise, down where
// clockwise, as the two stencil passes count) is non-zero exactly where a ray
// from the point towards the light meets a filled cell.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "board/ShadowOutline.h"

namespace {

struct D3 {
    double x = 0, y = 0, z = 0;
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
D3 unit(D3 a) { return a * (1 / std::sqrt(dot(a, a))); }
D3 fromVec(const Vec3& v) { return {v.x, v.y, v.z}; }

struct Heap {
    const char* name;
    int dim[3];
    std::vector<std::array<int, 3>> tiles;  // grid cells of the tiles' lowest corners
};

const Heap kHeaps[] = {
    {"one cube", {2, 2, 2}, {{0, 0, 0}}},
    {"two adjacent", {4, 2, 2}, {{0, 0, 0}, {2, 0, 0}}},
    {"an L", {4, 4, 2}, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}},
    {"touching along an edge", {4, 4, 2}, {{0, 0, 0}, {2, 2, 0}}},
    {"touching at a corner", {4, 4, 4}, {{0, 0, 0}, {2, 2, 2}}},
    {"half a tile apart", {4, 4, 3}, {{0, 0, 0}, {1, 2, 1}, {2, 0, 1}}},
    {"a step",
     {6, 6, 4},
     {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 4, 0}, {0, 0, 2}, {2, 0, 2}, {4, 0, 2}, {0, 2, 2}}},
    {"3x3x2 block with a hole",
     {6, 4, 6},
     {{0, 0, 0},
      {2, 0, 0},
      {4, 0, 0},
      {0, 0, 2},
      {4, 0, 2},
      {0, 0, 4},
      {2, 0, 4},
      {4, 0, 4},
      {0, 2, 0},
      {2, 2, 0},
      {4, 2, 0},
      {0, 2, 2},
      {4, 2, 2},
      {0, 2, 4},
      {2, 2, 4},
      {4, 2, 4}}},
    // The second cube lies in the first one's shadow further than 20 units away.
    {"two cubes far apart", {34, 2, 2}, {{0, 0, 0}, {32, 0, 0}}},
};

// Travel directions of the light: the display's light, general ones, one
// straight down and two with a zero component.
const D3 kLights[] = {{-0.3, -0.7, 1.0}, {0.5, -0.8, 0.3}, {-0.2, 0.9, -0.45}, {0, -1, 0},
                      {1, -1, 0},        {0, 0.3, -1},     {1, -0.02, 0.015}};

BoardGrid makeGrid(const Heap& heap) {
    BoardGrid grid;
    grid.reset(heap.dim[0], heap.dim[1], heap.dim[2]);
    for (size_t t = 0; t < heap.tiles.size(); ++t)
        grid.fill(static_cast<int>(t), heap.tiles[t][0], heap.tiles[t][1], heap.tiles[t][2]);
    return grid;
}

// The filled cells as board-space boxes: cell c spans [c - 1, c].
struct Box {
    D3 lo, hi;
};
std::vector<Box> cellBoxes(const BoardGrid& grid) {
    std::vector<Box> boxes;
    for (int z = 0; z < grid.dim(2); ++z)
        for (int y = 0; y < grid.dim(1); ++y)
            for (int x = 0; x < grid.dim(0); ++x)
                if (grid.at(x, y, z) >= 0)
                    boxes.push_back({{x - 1.0, y - 1.0, z - 1.0}, {double(x), double(y), double(z)}});
    return boxes;
}

// Whether from + t * dir meets the box grown by margin for some t in (0, tMax).
bool hits(const Box& box, D3 from, D3 dir, double tMax, double margin) {
    double t0 = 0, t1 = tMax;
    for (int a = 0; a < 3; ++a) {
        double lo = box.lo[a] - margin, hi = box.hi[a] + margin;
        if (std::fabs(dir[a]) < 1e-12) {
            if (from[a] <= lo || from[a] >= hi) return false;
            continue;
        }
        double ta = (lo - from[a]) / dir[a], tb = (hi - from[a]) / dir[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 >= t1) return false;
    }
    return true;
}

bool hitsAny(const std::vector<Box>& boxes, D3 from, D3 dir, double tMax, double margin) {
    for (const Box& b : boxes)
        if (hits(b, from, dir, tMax, margin)) return true;
    return false;
}

bool insideAny(const std::vector<Box>& boxes, D3 p, double margin) {
    for (const Box& b : boxes)
        if (p.x > b.lo.x - margin && p.x < b.hi.x + margin && p.y > b.lo.y - margin && p.y < b.hi.y + margin &&
            p.z > b.lo.z - margin && p.z < b.hi.z + margin)
            return true;
    return false;
}

// Signed crossings of the segment eye -> point with the volume's triangles.
int stencilCount(const ShadowOutline& outline, D3 eye, D3 point) {
    D3 dir = point - eye;
    int count = 0;
    const Vec3* v = outline.vertices();
    for (int i = 0; i + 2 < outline.vertexCount(); i += 3) {
        D3 a = fromVec(v[i]), b = fromVec(v[i + 1]), c = fromVec(v[i + 2]);
        D3 e1 = b - a, e2 = c - a;
        D3 p = cross(dir, e2);
        double det = dot(e1, p);
        if (std::fabs(det) < 1e-12) continue;
        D3 s = eye - a;
        double bu = dot(s, p) / det;
        if (bu < 0 || bu > 1) continue;
        D3 q = cross(s, e1);
        double bv = dot(dir, q) / det;
        if (bv < 0 || bu + bv > 1) continue;
        double t = dot(e2, q) / det;
        if (t <= 0 || t >= 1) continue;
        // Seen counter-clockwise from the eye (normal pointing away from it):
        // the counting-up pass draws it.
        count += dot(cross(e1, e2), dir) > 0 ? 1 : -1;
    }
    return count;
}

// A small fixed generator so that every run checks the same points.
struct Sampler {
    uint32_t state = 12345;
    double next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24);
    }
};

TEST(ShadowOutline, StencilCountMatchesBruteForceShadow) {
    const double kMargin = 1e-4;
    for (const Heap& heap : kHeaps) {
        BoardGrid grid = makeGrid(heap);
        std::vector<Box> boxes = cellBoxes(grid);
        ShadowOutline outline;
        outline.rebuild(grid);
        D3 lo{-1.5, -1.5, -1.5}, hi{heap.dim[0] - 0.5, heap.dim[1] - 0.5, heap.dim[2] - 0.5};
        D3 centre = (lo + hi) * 0.5;
        double reach = std::sqrt(dot(hi - lo, hi - lo));
        int heapChecked = 0, heapShadowed = 0;
        for (const D3& lightRaw : kLights) {
            D3 light = unit(lightRaw);
            outline.setLight(Vec3(float(lightRaw.x), float(lightRaw.y), float(lightRaw.z)));
            SCOPED_TRACE(std::string(heap.name) + ", light (" + std::to_string(lightRaw.x) + ", " +
                         std::to_string(lightRaw.y) + ", " + std::to_string(lightRaw.z) + ")");
            ASSERT_GT(outline.vertexCount(), 0);
            ASSERT_EQ(outline.vertexCount() % 3, 0);
            Sampler random;
            int checked = 0, shadowed = 0, wrong = 0;
            for (int e = 0; e < 3; ++e) {
                // An eye far out on the light's side of the heap, often at a
                // slant so that it sees the shadowed sides.
                D3 r{random.next() - 0.5, random.next() - 0.5, random.next() - 0.5};
                D3 across = unit(r - light * dot(r, light));
                D3 eye = centre + unit(light * -(0.25 + random.next()) + across) * (4 * reach);
                for (int s = 0; s < 600; ++s) {
                    D3 p{lo.x + (hi.x - lo.x) * random.next(), lo.y + (hi.y - lo.y) * random.next(),
                         lo.z + (hi.z - lo.z) * random.next()};
                    // Outside the cubes, seen from the eye, and not so near a
                    // shadow border that rounding could decide it.
                    if (insideAny(boxes, p, kMargin) || hitsAny(boxes, eye, p - eye, 1, kMargin)) continue;
                    bool wide = hitsAny(boxes, p, light * -1.0, 1e6, kMargin);
                    bool narrow = hitsAny(boxes, p, light * -1.0, 1e6, -kMargin);
                    if (wide != narrow) continue;
                    int count = stencilCount(outline, eye, p);
                    ++checked;
                    shadowed += narrow;
                    if (count < 0 || (count != 0) != narrow) {
                        if (++wrong <= 3)
                            ADD_FAILURE() << "point (" << p.x << ", " << p.y << ", " << p.z << ") count " << count
                                          << (narrow ? ", in shadow" : ", in light");
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "of " << checked << " points";
            heapChecked += checked;
            heapShadowed += shadowed;
        }
        // The sampling must have seen both light and shadow to mean anything.
        EXPECT_GT(heapShadowed, 0) << heap.name;
        EXPECT_LT(heapShadowed, heapChecked) << heap.name;
    }
}

std::vector<Vec3> copy(const ShadowOutline& outline) {
    return std::vector<Vec3>(outline.vertices(), outline.vertices() + outline.vertexCount());
}

// The same light gives the same volume, from the same storage.
TEST(ShadowOutline, SameLightSameVolume) {
    ShadowOutline outline;
    outline.rebuild(makeGrid(kHeaps[7]));
    Vec3 light(-0.3f, -0.7f, 1.0f);
    outline.setLight(light);
    std::vector<Vec3> first = copy(outline);
    const Vec3* storage = outline.vertices();
    outline.setLight(light);
    EXPECT_EQ(copy(outline), first);
    outline.setLight(Vec3(0.5f, -0.8f, 0.3f));
    outline.setLight(light);
    EXPECT_EQ(copy(outline), first);
    EXPECT_EQ(outline.vertices(), storage);
}

// Rebuilding after a change of the heap forgets the old heap entirely.
TEST(ShadowOutline, RebuildAfterChangeMatchesFreshOutline) {
    BoardGrid grid = makeGrid(kHeaps[6]);  // the step
    ShadowOutline reused;
    reused.rebuild(grid);
    Vec3 light(0.5f, -0.8f, 0.3f);
    reused.setLight(light);

    grid.clear(2, 2, 0);
    grid.fill(50, 2, 4, 2);
    grid.fill(51, 4, 2, 0);
    reused.rebuild(grid);
    reused.setLight(light);
    ShadowOutline fresh;
    fresh.rebuild(grid);
    fresh.setLight(light);
    EXPECT_EQ(copy(reused), copy(fresh));
    EXPECT_EQ(reused.bentEdgeCount(), fresh.bentEdgeCount());
}

// No light, an empty heap: nothing to draw.
TEST(ShadowOutline, NothingToShade) {
    ShadowOutline outline;
    outline.rebuild(makeGrid(kHeaps[2]));
    outline.setLight(Vec3(0, 0, 0));
    EXPECT_EQ(outline.vertexCount(), 0);

    BoardGrid empty;
    empty.reset(4, 4, 4);
    outline.rebuild(empty);
    outline.setLight(Vec3(-0.3f, -0.7f, 1.0f));
    EXPECT_EQ(outline.vertexCount(), 0);
}

}  // namespace

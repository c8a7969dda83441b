/*
 * Draws textured isometric cubes and a soft ground shadow into a straight-alpha picture. project
 * maps grid points to the screen. drawCube projects the corners of three faces and hands each
 * parallelogram to drawQuad. drawQuad inverts the face basis to map screen subsamples back into
 * the face picture, then blends the result with antialiased edges.
 */
#include "paint/Iso.h"

#include <algorithm>
#include <cmath>

namespace paint {

namespace {

const float kCos30 = 0.8660254f;

// With origin (0,0) and edge 10, grid point (1,0,0) lands at (8.66, 5), (0,0,1) at (-8.66, 5) and
// (0,1,0) at (0, -10).
V2 project(const IsoView& v, float x, float y, float z) {
    // x runs right and down, z left and down, y straight up.
    return {v.origin.x + (x - z) * kCos30 * v.edge, v.origin.y + (x + z) * 0.5f * v.edge - y * v.edge};
}

// Fills the parallelogram o, o + u, o + u + w, o + w with the picture mapped
// onto it (picture x along u, y along w), darkened by `light`.
void drawQuad(Image& dst, V2 o, V2 u, V2 w, const Image& pic, float light) {
    float det = u.x * w.y - u.y * w.x;
    // det is the cross product of u and w; near zero the face is seen edge-on and is skipped.
    if (std::fabs(det) < 1e-6f) return;
    V2 corners[4] = {o, o + u, o + u + w, o + w};
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (V2 c : corners)
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x), minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    const int n = 3;  // subsamples per axis at the edges
    for (int y = std::max(0, int(minY)); y <= std::min(dst.height() - 1, int(maxY)); ++y)
        for (int x = std::max(0, int(minX)); x <= std::min(dst.width() - 1, int(maxX)); ++x) {
            float cover = 0;
            Rgba acc;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    V2 p = {x + (i + 0.5f) / n - o.x, y + (j + 0.5f) / n - o.y};
                    // Cramer's rule solves p = a*u + b*w. a and b in 0..1 mean the subsample lies
                    // on the face, and they scale directly into picture coordinates.
                    float a = (p.x * w.y - p.y * w.x) / det, b = (u.x * p.y - u.y * p.x) / det;
                    if (a < 0 || a > 1 || b < 0 || b > 1) continue;
                    Rgba c = pic.sample(a * pic.width(), b * pic.height());
                    acc.r += c.r, acc.g += c.g, acc.b += c.b;
                    cover += 1;
                }
            if (cover == 0) continue;
            // The face picture's alpha is ignored. Colour is the mean of the hit subsamples times
            // light, and the hit fraction of the 9 subsamples becomes coverage.
            Rgba c = {acc.r / cover * light, acc.g / cover * light, acc.b / cover * light, 1};
            Rgba& d = dst.at(x, y);
            float k = cover / (n * n);
            float outA = k + d.a * (1 - k);
            d.r = (c.r * k + d.r * d.a * (1 - k)) / outA;
            d.g = (c.g * k + d.g * d.a * (1 - k)) / outA;
            d.b = (c.b * k + d.b * d.a * (1 - k)) / outA;
            d.a = outA;
        }
}

}  // namespace

void drawCube(Image& dst, const IsoView& view, float gx, float gy, float gz, const Image& top, const Image& left,
              const Image& right) {
    float x = gx, y = gy, z = gz;
    // Top face: picture top-left at the back-left corner.
    V2 o = project(view, x, y + 1, z);
    // The three faces are lit at 1, 0.8 and 0.62, so top, left and right read as distinct sides.
    drawQuad(dst, o, project(view, x + 1, y + 1, z) - o, project(view, x, y + 1, z + 1) - o, top, 1.0f);
    // Left face (facing +z): from the top-left corner down.
    V2 l = project(view, x, y + 1, z + 1);
    drawQuad(dst, l, project(view, x + 1, y + 1, z + 1) - l, project(view, x, y, z + 1) - l, left, 0.8f);
    // Right face (facing +x).
    V2 r = project(view, x + 1, y + 1, z + 1);
    drawQuad(dst, r, project(view, x + 1, y + 1, z) - r, project(view, x + 1, y, z + 1) - r, right, 0.62f);
}

void drawGroundShadow(Image& dst, const IsoView& view, float x0, float z0, float x1, float z1, float strength) {
    V2 a = project(view, x0, 0, z0), b = project(view, x1, 0, z1), c = project(view, x1, 0, z0),
       d = project(view, x0, 0, z1);
    // The ellipse centres on the midpoint of the footprint's diagonal, with radii at 0.55 of its
    // projected width and height.
    V2 centre = (a + b) * 0.5f;
    float rx = std::fabs(c.x - d.x) * 0.55f, ry = std::fabs(b.y - a.y) * 0.55f;
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x) {
            float dx = (x + 0.5f - centre.x) / rx, dy = (y + 0.5f - centre.y) / ry;
            float r = std::sqrt(dx * dx + dy * dy);
            // The shadow has full strength inside 0.6 of the radius and is gone by 1.15; every
            // pixel of dst is tested.
            float s = strength * (1.0f - smoothstep(0.6f, 1.15f, r));
            if (s <= 0) continue;
            Rgba& p = dst.at(x, y);
            float outA = s + p.a * (1 - s);
            // Black is composited at alpha s, so colour only shrinks by the remaining weight while
            // alpha rises.
            p.r = p.r * p.a * (1 - s) / outA;
            p.g = p.g * p.a * (1 - s) / outA;
            p.b = p.b * p.a * (1 - s) / outA;
            p.a = outA;
        }
}

}  // namespace paint

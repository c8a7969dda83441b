/*
 * Implements the shape builders as closures that capture their parameters by value. Primitives
 * return signed distances, combinators wrap other Sdf closures, and rasterize calls the final
 * closure once per pixel centre to get coverage. Nothing is evaluated until a closure is called,
 * so a composed shape re-runs every part at each sample point.
 */
#include "paint/Shape.h"

#include <algorithm>

namespace paint {
namespace sdf {

Sdf circle(V2 c, float r) {
    return [=](V2 p) { return length(p - c) - r; };
}

Sdf ellipse(V2 c, V2 radii, float angle) {
    return [=](V2 p) {
        V2 q = rotate(p - c, -angle);
        float k0 = length({q.x / radii.x, q.y / radii.y});
        float k1 = length({q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)});
        // At the exact centre both lengths vanish, so the smaller radius is returned as the depth
        // instead of dividing by zero.
        if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
        // Approximate distance: the implicit value k0 - 1 scaled by k0 and divided by the gradient
        // length k1. It is close to exact near the boundary, but not exact far from it.
        return k0 * (k0 - 1.0f) / k1;
    };
}

Sdf box(V2 c, V2 half, float round, float angle) {
    return [=](V2 p) {
        V2 q = rotate(p - c, -angle);
        // Round is taken off the half size and added back as a radius, so the outer extent stays
        // the same. For example, half 1 with round 0.2 gives a 0.8 core grown by 0.2.
        V2 d = {std::fabs(q.x) - half.x + round, std::fabs(q.y) - half.y + round};
        V2 outside = {std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
        return length(outside) + std::min(std::max(d.x, d.y), 0.0f) - round;
    };
}

namespace {
float segmentDistance(V2 p, V2 a, V2 b) {
    V2 pa = p - a, ba = b - a;
    float len2 = dot(ba, ba);
    // Clamping to [0, 1] keeps the nearest point on the segment. A zero-length segment measures to
    // its endpoint a.
    float h = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return length(pa - ba * h);
}
}  // namespace

Sdf segment(V2 a, V2 b, float halfWidth) {
    return [=](V2 p) { return segmentDistance(p, a, b) - halfWidth; };
}

Sdf polyline(const std::vector<V2>& points, float halfWidth, bool closed) {
    return [=](V2 p) {
        float d = 1e9f;
        size_t n = points.size();
        // With fewer than two points no segment runs, and the result is 1e9 minus the half width.
        for (size_t i = 0; i + 1 < n; ++i) d = std::min(d, segmentDistance(p, points[i], points[i + 1]));
        // The closing edge is added only when there are more than two points, since two points
        // already form the whole segment.
        if (closed && n > 2) d = std::min(d, segmentDistance(p, points[n - 1], points[0]));
        return d - halfWidth;
    };
}

Sdf polygon(const std::vector<V2>& v) {
    return [=](V2 p) {
        size_t n = v.size();
        // Distances stay squared until the final sqrt. The start value is the squared distance to
        // the first vertex.
        float d = dot(p - v[0], p - v[0]);
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            V2 e = v[j] - v[i], w = p - v[i];
            // The 1e-12 floor keeps repeated vertices, which make zero-length edges, from dividing
            // by zero.
            float h = std::clamp(dot(w, e) / std::max(dot(e, e), 1e-12f), 0.0f, 1.0f);
            V2 b = w - e * h;
            d = std::min(d, dot(b, b));
            // Even-odd rule: inside flips each time an edge straddles p's row with p on the
            // matching side of that edge, so self-overlapping outlines fill in alternating
            // regions.
            bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
        }
        return (inside ? -1.0f : 1.0f) * std::sqrt(d);
    };
}

Sdf regular(V2 c, int sides, float radius, float angle) {
    std::vector<V2> pts;
    for (int i = 0; i < sides; ++i) pts.push_back(c + polar(radius, angle + 2 * kPi * i / sides));
    return polygon(pts);
}

Sdf star(V2 c, int points, float outer, float inner, float angle) {
    std::vector<V2> pts;
    // Even indices lie on the outer radius and odd ones on the inner. Five points give ten
    // vertices 36 degrees apart.
    for (int i = 0; i < points * 2; ++i) pts.push_back(c + polar(i % 2 ? inner : outer, angle + kPi * i / points));
    return polygon(pts);
}

Sdf ring(V2 c, float r, float halfWidth) {
    return [=](V2 p) { return std::fabs(length(p - c) - r) - halfWidth; };
}

Sdf arc(V2 c, float r, float a0, float a1, float halfWidth) {
    std::vector<V2> pts;
    // Uses about 24 segments per radian, with at least 8. A quarter turn of 1.57 rad gives 37
    // segments.
    int steps = std::max(8, static_cast<int>(std::fabs(a1 - a0) * 24));
    for (int i = 0; i <= steps; ++i) pts.push_back(c + polar(r, a0 + (a1 - a0) * i / steps));
    return polyline(pts, halfWidth);
}

std::vector<V2> bezier(V2 p0, V2 p1, V2 p2, V2 p3, int steps) {
    std::vector<V2> pts;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps, u = 1 - t;
        pts.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
    }
    return pts;
}

Sdf unite(std::vector<Sdf> parts) {
    return [parts = std::move(parts)](V2 p) {
        float d = 1e9f;
        for (const Sdf& s : parts) d = std::min(d, s(p));
        return d;
    };
}

Sdf subtract(Sdf a, Sdf b) {
    return [=](V2 p) { return std::max(a(p), -b(p)); };
}

Sdf intersect(Sdf a, Sdf b) {
    return [=](V2 p) { return std::max(a(p), b(p)); };
}

Sdf outline(Sdf a, float halfWidth) {
    return [=](V2 p) { return std::fabs(a(p)) - halfWidth; };
}

Sdf grow(Sdf a, float amount) {
    return [=](V2 p) { return a(p) - amount; };
}

Sdf moved(Sdf a, V2 offset) {
    return [=](V2 p) { return a(p - offset); };
}

Sdf turned(Sdf a, V2 centre, float angle) {
    return [=](V2 p) { return a(centre + rotate(p - centre, -angle)); };
}

Sdf scaled(Sdf a, V2 centre, float factor) {
    // The point is scaled toward the centre by 1/factor, and the result is multiplied by factor so
    // the distance is in the outer units again.
    return [=](V2 p) { return a(centre + (p - centre) * (1.0f / factor)) * factor; };
}

}  // namespace sdf

Mask rasterize(const Sdf& shape, int width, int height, V2 origin, float unit) {
    Mask m(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            V2 p = {(x + 0.5f - origin.x) / unit, (y + 0.5f - origin.y) / unit};
            // The distance is turned into pixels and offset by a half. On the edge coverage is
            // 0.5, half a pixel or more inside it is 1, and half a pixel or more outside it is 0.
            m.at(x, y) = clamp01(0.5f - shape(p) * unit);
        }
    return m;
}

}  // namespace paint

// Shapes as signed distance functions (negative inside), combined freely and
// rasterised into anti-aliased coverage masks.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "paint/Image.h"

namespace paint {

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
inline float length(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline V2 rotate(V2 p, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}
inline V2 polar(float radius, float angle) { return {radius * std::cos(angle), radius * std::sin(angle)}; }

constexpr float kPi = 3.14159265358979f;

using Sdf = std::function<float(V2)>;

namespace sdf {

Sdf circle(V2 c, float r);
Sdf ellipse(V2 c, V2 radii, float angle = 0);
Sdf box(V2 c, V2 half, float round = 0, float angle = 0);
Sdf segment(V2 a, V2 b, float halfWidth);
Sdf polyline(const std::vector<V2>& points, float halfWidth, bool closed = false);
Sdf polygon(const std::vector<V2>& points);  // filled, any simple polygon
Sdf regular(V2 c, int sides, float radius, float angle = 0);
Sdf star(V2 c, int points, float outer, float inner, float angle = -kPi / 2);
// A ring of the given radius and half-width.
Sdf ring(V2 c, float r, float halfWidth);
// An arc of a circle from angle a0 to a1 (radians, clockwise on screen), as a stroke.
Sdf arc(V2 c, float r, float a0, float a1, float halfWidth);
// A cubic Bézier curve as a stroke.
std::vector<V2> bezier(V2 p0, V2 p1, V2 p2, V2 p3, int steps = 24);

Sdf unite(std::vector<Sdf> parts);
Sdf subtract(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf outline(Sdf a, float halfWidth);
Sdf grow(Sdf a, float amount);
Sdf moved(Sdf a, V2 offset);
Sdf turned(Sdf a, V2 centre, float angle);
Sdf scaled(Sdf a, V2 centre, float factor);

}  // namespace sdf

// Rasterises a shape into a width x height mask; a pixel centre (x + 0.5, y + 0.5)
// maps to the shape point (pixel - origin) / unit.
Mask rasterize(const Sdf& shape, int width, int height, V2 origin, float unit);

}  // namespace paint

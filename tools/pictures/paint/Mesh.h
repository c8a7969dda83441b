// Triangle meshes of positions and normals, written as CMS text files, and the
// triangulation of glyph outlines (polygons with holes) for extruded lettering.
#pragma once

#include <string>
#include <vector>

#include "paint/Shape.h"

namespace paint {

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 normalize(V3 v);

// Triangles are wound so that cross(b - a, c - a) points along the outward
// normal: clockwise seen from outside in the game's left-handed frame.
class TriMesh {
public:
    struct Vertex {
        V3 position, normal;
    };
    int addVertex(V3 position, V3 normal);
    void addTriangle(int a, int b, int c);
    // A flat convex polygon; its winding is chosen so the normal points away from `inside`.
    void addFacet(const std::vector<V3>& points, V3 inside);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    // The CMS text: counts, vertex records, then 1-based triangle indices.
    std::string cms() const;
    void translate(V3 offset);

private:
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

// Splits closed contours into filled regions: each outer contour (made
// counter-clockwise, y up) with the holes directly inside it (made clockwise).
struct Region {
    std::vector<V2> outer;
    std::vector<std::vector<V2>> holes;
};
std::vector<Region> regions(const std::vector<std::vector<V2>>& contours);

// Triangulates a region by ear clipping after joining its holes to the outer
// contour; triangles are counter-clockwise (y up) over the returned points.
void triangulate(const Region& region, std::vector<V2>& points, std::vector<int>& triangles);

float signedArea(const std::vector<V2>& polygon);

}  // namespace paint

/*
 * Builds triangle meshes with per-vertex normals, writes them as CMS text, and triangulates 2D
 * contours. regions sorts contours into outer boundaries and holes by nesting depth and fixes
 * their windings. triangulate then splices each hole into its outer contour through a bridge. It
 * ear-clips the single resulting polygon into point and index lists that several regions can
 * share.
 */
#include "paint/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace paint {

V3 normalize(V3 v) {
    float l = std::sqrt(dot(v, v));
    // A zero-length vector is returned unchanged rather than divided by zero.
    return l > 0 ? v * (1.0f / l) : v;
}

int TriMesh::addVertex(V3 position, V3 normal) {
    vertices_.push_back({position, normalize(normal)});
    // The returned index is 0-based, as addTriangle expects.
    return static_cast<int>(vertices_.size()) - 1;
}

void TriMesh::addTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void TriMesh::addFacet(const std::vector<V3>& points, V3 inside) {
    V3 normal{}, centre{};
    // Summing cross(p, q) over the edges gives a normal along the polygon's area vector, whichever
    // vertex comes first. points must not be empty, since the centroid divides by its size.
    for (size_t i = 0; i < points.size(); ++i) {
        V3 p = points[i], q = points[(i + 1) % points.size()];
        normal = normal + cross(p, q);
        centre = centre + p;
    }
    centre = centre * (1.0f / points.size());
    normal = normalize(normal);
    // A normal pointing from the centroid towards inside is reversed, along with the fan winding.
    bool flip = dot(normal, centre - inside) < 0;
    if (flip) normal = normal * -1.0f;
    std::vector<int> ids;
    // Each facet gets its own vertices, so normals are never shared and facets shade flat.
    for (const V3& p : points) ids.push_back(addVertex(p, normal));
    // The fan from vertex 0 needs a convex polygon; a pentagon gives (0,1,2), (0,2,3) and (0,3,4).
    for (size_t i = 1; i + 1 < ids.size(); ++i) {
        if (flip)
            addTriangle(ids[0], ids[i + 1], ids[i]);
        else
            addTriangle(ids[0], ids[i], ids[i + 1]);
    }
}

std::string TriMesh::cms() const {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "%zu %zu\n", vertices_.size(), indices_.size() / 3);
    out += line;
    auto num = [](float v) {  // avoids "-0.0000"
        // For example, -0.00003 becomes 0 and prints as 0.0000.
        return std::fabs(v) < 0.00005f ? 0.0f : v;
    };
    for (const Vertex& v : vertices_) {
        std::snprintf(line, sizeof line, "%.4f %.4f %.4f %.4f %.4f %.4f\n", num(v.position.x), num(v.position.y),
                      num(v.position.z), num(v.normal.x), num(v.normal.y), num(v.normal.z));
        out += line;
    }
    for (size_t i = 0; i < indices_.size(); i += 3) {
        // Indices are stored 0-based and written 1-based.
        std::snprintf(line, sizeof line, "%d %d %d\n", indices_[i] + 1, indices_[i + 1] + 1, indices_[i + 2] + 1);
        out += line;
    }
    return out;
}

void TriMesh::translate(V3 offset) {
    for (Vertex& v : vertices_) v.position = v.position + offset;
}

float signedArea(const std::vector<V2>& polygon) {
    float a = 0;
    // This is the shoelace formula: the unit square listed counter-clockwise with y up gives +1. j
    // starts at the last vertex, so the closing edge is counted.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) a += cross(polygon[j], polygon[i]);
    return a / 2;
}

namespace {

bool insidePolygon(V2 p, const std::vector<V2>& poly) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // This is an even-odd ray cast to +x. The y test skips horizontal edges, so the division
        // never meets zero.
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    }
    return inside;
}

bool pointInTriangle(V2 p, V2 a, V2 b, V2 c) {
    float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    // This is true only for a counter-clockwise triangle with p on or left of every edge, so
    // callers order the corners to match.
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// This tolerance matches coincident vertices, such as the duplicated bridge ends.
bool same(V2 a, V2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

// Joins one hole to the polygon with a two-way bridge from the hole's rightmost
// vertex to a vertex of the polygon it can see.
void bridge(std::vector<V2>& poly, const std::vector<V2>& hole) {
    // A ray to +x from the hole's rightmost vertex leaves the hole without crossing it.
    size_t m = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (hole[i].x > hole[m].x) m = i;
    V2 M = hole[m];
    // Nearest crossing of the ray to +x with an edge of the polygon.
    float bestX = std::numeric_limits<float>::max();
    size_t edge = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        V2 a = poly[i], b = poly[(i + 1) % poly.size()];
        if ((a.y > M.y) == (b.y > M.y)) continue;
        float x = a.x + (M.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x >= M.x && x < bestX) bestX = x, edge = i;
    }
    V2 I = {bestX, M.y};
    size_t a = edge, b = (edge + 1) % poly.size();
    // The right-hand end of the crossed edge is the first candidate.
    size_t pick = poly[a].x > poly[b].x ? a : b;
    // A reflex vertex inside triangle M, I, P would block the view: take the one
    // nearest in angle to the ray instead.
    V2 P = poly[pick];
    float bestAngle = std::numeric_limits<float>::max();
    for (size_t i = 0; i < poly.size(); ++i) {
        V2 v = poly[i];
        if (same(v, P)) continue;
        V2 prev = poly[(i + poly.size() - 1) % poly.size()], next = poly[(i + 1) % poly.size()];
        // In the counter-clockwise outer polygon, a non-positive turn marks a reflex or flat
        // vertex. Only such vertices can sit inside the triangle and block the segment from M to
        // P.
        bool reflex = cross(v - prev, next - v) <= 0;
        if (!reflex) continue;
        // The corner order keeps the triangle counter-clockwise, as pointInTriangle needs.
        bool inside = P.y > M.y ? pointInTriangle(v, M, I, P) : pointInTriangle(v, M, P, I);
        if (!inside) continue;
        float angle = std::atan2(std::fabs(v.y - M.y), v.x - M.x);
        if (angle < bestAngle) bestAngle = angle, pick = i;
    }
    // The outer vertices up to pick come first, then the hole from M all the way back to M, then
    // pick again and the rest. A 4-vertex hole adds 6 vertices.
    std::vector<V2> joined(poly.begin(), poly.begin() + static_cast<long>(pick) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(m + k) % hole.size()]);
    joined.push_back(poly[pick]);
    joined.insert(joined.end(), poly.begin() + static_cast<long>(pick) + 1, poly.end());
    poly = std::move(joined);
}

}  // namespace

std::vector<Region> regions(const std::vector<std::vector<V2>>& contours) {
    std::vector<int> depth(contours.size(), 0);
    // Depth counts the other contours that hold this contour's first vertex. In a letter O the
    // outer ring has depth 0 and the inner ring 1, and an island inside the hole has depth 2,
    // which makes it outer again.
    for (size_t i = 0; i < contours.size(); ++i)
        for (size_t j = 0; j < contours.size(); ++j)
            if (i != j && contours[i].size() > 2 && insidePolygon(contours[i][0], contours[j])) ++depth[i];
    std::vector<Region> out;
    std::vector<int> regionOf(contours.size(), -1);
    for (size_t i = 0; i < contours.size(); ++i) {
        // Even depth means filled; such contours are made counter-clockwise and given a region
        // index.
        if (contours[i].size() < 3 || depth[i] % 2) continue;
        Region r;
        r.outer = contours[i];
        if (signedArea(r.outer) < 0) std::reverse(r.outer.begin(), r.outer.end());
        regionOf[i] = static_cast<int>(out.size());
        out.push_back(r);
    }
    for (size_t i = 0; i < contours.size(); ++i) {
        if (contours[i].size() < 3 || depth[i] % 2 == 0) continue;
        // The hole belongs to the innermost outer contour around it.
        int owner = -1, ownerDepth = -1;
        for (size_t j = 0; j < contours.size(); ++j)
            if (regionOf[j] >= 0 && depth[j] == depth[i] - 1 && insidePolygon(contours[i][0], contours[j]) &&
                depth[j] > ownerDepth)
                owner = regionOf[j], ownerDepth = depth[j];
        // A hole with no outer contour one level up is dropped.
        if (owner < 0) continue;
        std::vector<V2> hole = contours[i];
        // Holes are made clockwise, the opposite of the outer contour, which bridge relies on.
        if (signedArea(hole) > 0) std::reverse(hole.begin(), hole.end());
        out[static_cast<size_t>(owner)].holes.push_back(hole);
    }
    return out;
}

void triangulate(const Region& region, std::vector<V2>& points, std::vector<int>& triangles) {
    std::vector<V2> poly = region.outer;
    std::vector<std::vector<V2>> holes = region.holes;
    // Holes are joined in descending order of their rightmost x.
    std::sort(holes.begin(), holes.end(), [](const std::vector<V2>& a, const std::vector<V2>& b) {
        auto maxX = [](const std::vector<V2>& h) {
            float m = h[0].x;
            for (V2 p : h) m = std::max(m, p.x);
            return m;
        };
        return maxX(a) > maxX(b);
    });
    for (const auto& h : holes) bridge(poly, h);

    // base shifts local indices so several regions can append to one points list.
    size_t base = points.size();
    points.insert(points.end(), poly.begin(), poly.end());
    std::vector<int> live(poly.size());
    for (size_t i = 0; i < live.size(); ++i) live[i] = static_cast<int>(i);
    size_t guard = 0;
    // guard caps the rounds at n squared plus 10, so the loop cannot run unbounded.
    while (live.size() > 3 && guard < poly.size() * poly.size() + 10) {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < live.size(); ++i) {
            size_t ip = (i + live.size() - 1) % live.size(), in = (i + 1) % live.size();
            V2 a = poly[live[ip]], b = poly[live[i]], c = poly[live[in]];
            if (cross(b - a, c - b) <= 1e-9f) continue;  // reflex or flat: not an ear
            bool blocked = false;
            for (size_t k = 0; k < live.size() && !blocked; ++k) {
                if (k == ip || k == i || k == in) continue;
                V2 p = poly[live[k]];
                // Vertices that coincide with a corner, such as bridge duplicates, do not block
                // the ear.
                if (same(p, a) || same(p, b) || same(p, c)) continue;
                blocked = pointInTriangle(p, a, b, c);
            }
            if (blocked) continue;
            triangles.push_back(static_cast<int>(base) + live[ip]);
            triangles.push_back(static_cast<int>(base) + live[i]);
            triangles.push_back(static_cast<int>(base) + live[in]);
            live.erase(live.begin() + static_cast<long>(i));
            clipped = true;
            // After a clip the scan restarts from the first live vertex.
            break;
        }
        // When no ear is found, the vertex with the smallest turn is removed without a triangle,
        // so the loop still progresses.
        if (!clipped) {
            // Only flat vertices are left where no ear was found: drop one.
            size_t drop = 0;
            float smallest = std::numeric_limits<float>::max();
            for (size_t i = 0; i < live.size(); ++i) {
                V2 a = poly[live[(i + live.size() - 1) % live.size()]], b = poly[live[i]],
                   c = poly[live[(i + 1) % live.size()]];
                float area = std::fabs(cross(b - a, c - b));
                if (area < smallest) smallest = area, drop = i;
            }
            live.erase(live.begin() + static_cast<long>(drop));
        }
    }
    // The last three vertices become a triangle only if they turn counter-clockwise.
    if (live.size() == 3 && cross(poly[live[1]] - poly[live[0]], poly[live[2]] - poly[live[1]]) > 1e-9f)
        for (int v : live) triangles.push_back(static_cast<int>(base) + v);
}

}  // namespace paint

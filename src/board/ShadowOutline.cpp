#include "board/ShadowOutline.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The shortest push of the silhouette away from the light.
constexpr float kMinExtrusion = 20;

Vec3 axisVector(int axis, float length) {
    Vec3 v;
    v[axis] = length;
    return v;
}

}  // namespace

void ShadowOutline::rebuild(const BoardGrid& grid) {
    for (int a = 0; a < 3; ++a) lattice_[a] = grid.dim(a) + 1;
    visited_.assign(static_cast<size_t>(lattice_[0]) * lattice_[1] * lattice_[2] * 3, 0);
    edges_.clear();
    vertices_.clear();

    // Every bent edge has a filled cell beside it, so walking the twelve edges
    // of each filled cell finds them all; the table sees that each is examined
    // once although up to four cells share it.
    for (int z = 0; z < grid.dim(2); ++z)
        for (int y = 0; y < grid.dim(1); ++y)
            for (int x = 0; x < grid.dim(0); ++x) {
                if (grid.at(x, y, z) < 0) continue;
                for (int a = 0; a < 3; ++a) {
                    int u = (a + 1) % 3, v = (a + 2) % 3;
                    for (int du = 0; du < 2; ++du)
                        for (int dv = 0; dv < 2; ++dv) {
                            int p[3] = {x, y, z};
                            p[u] += du;
                            p[v] += dv;
                            size_t slot =
                                ((static_cast<size_t>(p[2]) * lattice_[1] + p[1]) * lattice_[0] + p[0]) * 3 + a;
                            if (visited_[slot]) continue;
                            visited_[slot] = 1;
                            examineEdge(grid, p[0], p[1], p[2], a);
                        }
                }
            }

    // In line order, so that setLight can join neighbouring edges of one line
    // into one quad.
    std::sort(edges_.begin(), edges_.end(), [](const BentEdge& l, const BentEdge& r) { return l.order < r.order; });

    // Past the grid's diagonal the open end of the volume lies beyond every
    // point of the heap, whatever the light's direction.
    float diagonal =
        length(Vec3(static_cast<float>(grid.dim(0)), static_cast<float>(grid.dim(1)), static_cast<float>(grid.dim(2))));
    extrusion_ = std::max(kMinExtrusion, diagonal + 2);
    // Each bent edge gives at most one quad of two triangles.
    vertices_.reserve(edges_.size() * 6);
}

// The lattice edge from point (i, j, k) along axis. Seen along the axis, its
// four cells are quadrants around it; the four faces between neighbouring
// quadrants lie on the four half-lines +u, -u, +v, -v from the edge.
void ShadowOutline::examineEdge(const BoardGrid& grid, int i, int j, int k, int axis) {
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    bool filled[2][2];  // [plus side of u][plus side of v]
    int count = 0;
    for (int su = 0; su < 2; ++su)
        for (int sv = 0; sv < 2; ++sv) {
            int c[3] = {i, j, k};
            c[u] += su - 1;
            c[v] += sv - 1;
            filled[su][sv] = grid.at(c[0], c[1], c[2]) >= 0;
            count += filled[su][sv];
        }
    // With two cells side by side the surface runs flat through the edge and
    // cannot carry a silhouette. Two cells touching only along the edge can:
    // their silhouettes there cancel for most lights, but not for a light
    // parallel to one of the two faces between them.
    bool diagonal = count == 2 && filled[0][0] == filled[1][1];
    if (count != 1 && count != 3 && !diagonal) return;

    BentEdge edge{};
    edge.start[0] = static_cast<int16_t>(i);
    edge.start[1] = static_cast<int16_t>(j);
    edge.start[2] = static_cast<int16_t>(k);
    edge.axis = static_cast<uint8_t>(axis);
    // Lattice coordinates are at most 256, nine bits each.
    edge.order = static_cast<uint32_t>(axis) << 27 | static_cast<uint32_t>(edge.start[u]) << 18 |
                 static_cast<uint32_t>(edge.start[v]) << 9 | static_cast<uint32_t>(edge.start[axis]);
    int faces = 0;
    // A surface face with outward normal s * (normal axis) on the half-line
    // towards p shades the region swept from it along the light, which lies on
    // the side of the extruded quad given by the sign of cross(light, p) in
    // the (u, v) plane; for a lit face that sign is fixed by s alone.
    auto face = [&](bool inner, bool outer, int normalAxis, int sideFactor) {
        if (inner == outer) return;
        int s = outer ? -1 : 1;  // the normal points from the filled cell to the empty one
        edge.normal[faces] = static_cast<uint8_t>(normalAxis * 2 + (s > 0 ? 1 : 0));
        edge.side[faces] = static_cast<int8_t>(s * sideFactor);
        ++faces;
    };
    face(filled[1][0], filled[1][1], v, 1);   // +u half-line, normal along v
    face(filled[0][0], filled[0][1], v, -1);  // -u half-line
    face(filled[0][1], filled[1][1], u, -1);  // +v half-line, normal along u
    face(filled[0][0], filled[1][0], u, 1);   // -v half-line
    edge.faces = static_cast<uint8_t>(faces);
    edges_.push_back(edge);
}

void ShadowOutline::emitQuad(const Vec3& a, const Vec3& b, int sign) {
    Vec3 farA = a + offset_, farB = b + offset_;
    // The triangle normal cross(b - a, farB - a) points to the side of the quad
    // where the count is higher, so the eye sees the triangle counter-clockwise
    // when it crosses into more shadow.
    if (sign > 0) {
        vertices_.insert(vertices_.end(), {a, b, farB, a, farB, farA});
    } else {
        vertices_.insert(vertices_.end(), {a, farB, b, a, farA, farB});
    }
}

void ShadowOutline::setLight(const Vec3& lightDirection) {
    vertices_.clear();
    offset_ = normalize(lightDirection) * extrusion_;
    bool lit[6];
    for (int a = 0; a < 3; ++a) {
        lit[a * 2] = -lightDirection[a] < 0;     // normal along -axis
        lit[a * 2 + 1] = lightDirection[a] < 0;  // normal along +axis
    }

    // Neighbouring silhouette edges of one line with the same sense make one
    // quad; the run is [runStart, runEnd) along its axis.
    const BentEdge* run = nullptr;
    int runEnd = 0, runSign = 0;
    auto flush = [&]() {
        if (!run) return;
        Vec3 a(run->start[0] - 1.0f, run->start[1] - 1.0f, run->start[2] - 1.0f);
        Vec3 b = a + axisVector(run->axis, static_cast<float>(runEnd - run->start[run->axis]));
        emitQuad(a, b, runSign);
        run = nullptr;
    };
    for (const BentEdge& e : edges_) {
        int sign = 0;
        for (int f = 0; f < e.faces; ++f) sign += lit[e.normal[f]] ? e.side[f] : 0;
        if (sign == 0) continue;
        int u = (e.axis + 1) % 3, v = (e.axis + 2) % 3;
        bool continues = run && run->axis == e.axis && run->start[u] == e.start[u] && run->start[v] == e.start[v] &&
                         runEnd == e.start[e.axis] && runSign == sign;
        if (!continues) {
            flush();
            run = &e;
            runSign = sign;
        }
        runEnd = e.start[e.axis] + 1;
    }
    flush();
}

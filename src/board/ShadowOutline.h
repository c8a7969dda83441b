// The stencil shadow volume of the heap: the silhouette of the union of the
// filled cells, as seen from a directional light, extruded away from the light
// into quads. Drawn twice into the stencil buffer (faces turned to the viewer
// count up, faces turned away count down), it leaves a non-zero count exactly
// where the heap is in its own shadow.
//
// Board space: cell c of an axis spans [c - 1, c], so lattice point i sits at
// i - 1 and a tile at grid cell (x, y, z) covers the cube (x, y, z) +- 1.
//
// Two stages, because the heap changes rarely and the view often: rebuild()
// after every change of the heap finds the edges where the surface bends,
// setLight() after every change of the view picks the silhouette among them
// and extrudes it.
#pragma once

#include <cstdint>
#include <vector>

#include "board/BoardGrid.h"
#include "core/Math.h"

class ShadowOutline {
public:
    // Finds the bent surface edges of the filled cells (grid.at(x, y, z) >= 0).
    // Clears the light-dependent output: call setLight again.
    void rebuild(const BoardGrid& grid);

    // Builds the volume for a light travelling along lightDirection (board
    // space, any length; a zero vector gives no volume). A face with outward
    // normal d is lit when dot(d, light) < 0. Allocates nothing once the
    // outline has been rebuilt.
    void setLight(const Vec3& lightDirection);

    // The volume as a triangle list of board-space positions. A triangle whose
    // corners appear counter-clockwise to the viewer is one the ray from the eye
    // enters the shadow through (the counting-up pass, with clockwise triangles
    // culled); clockwise ones are left through (the counting-down pass).
    const Vec3* vertices() const { return vertices_.data(); }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const { return vertexCount() / 3; }

    // How far the silhouette is pushed away from the light: at least 20 units,
    // and always past the far side of the grid, so that the open end of the
    // volume lies beyond everything it can shade.
    float extrusion() const { return extrusion_; }
    // Surface edges kept by the last rebuild (those that can be silhouette).
    int bentEdgeCount() const { return static_cast<int>(edges_.size()); }

private:
    // One lattice edge where the surface bends (one or three of its four
    // cells filled, or two touching only along it): its two or four surface
    // faces, each by its outward normal (axis * 2 + 1 when positive) and the
    // side of the extruded quad its shadow lies on (+1 or -1). The sides of
    // the lit faces add up to -1, 0 or +1.
    struct BentEdge {
        uint32_t order;  // axis, then the line across it, then the place along it
        int16_t start[3];
        uint8_t axis;
        uint8_t faces;
        uint8_t normal[4];
        int8_t side[4];
    };

    void examineEdge(const BoardGrid& grid, int i, int j, int k, int axis);
    void emitQuad(const Vec3& a, const Vec3& b, int sign);

    int lattice_[3] = {0, 0, 0};
    std::vector<uint8_t> visited_;  // one byte per lattice point and axis
    std::vector<BentEdge> edges_;   // ordered by axis, line and position along it
    float extrusion_ = 20;
    Vec3 offset_;  // the light's direction times the extrusion
    std::vector<Vec3> vertices_;
};

// The occupancy grid of the heap: which tile fills each cell, plus one bit line
// per row of cells along each axis, so that "is everything beyond this face
// empty?" is a few word operations instead of a walk through the cells.
#pragma once

#include <cstdint>
#include <vector>

class BoardGrid {
public:
    // Largest extent of one axis, in cells.
    static constexpr int kMaxDim = 256;

    // Empties the grid and sizes it; dimensions must be 0..kMaxDim.
    void reset(int dimX, int dimY, int dimZ);
    int dim(int axis) const { return dim_[axis]; }

    bool inside(int x, int y, int z) const {
        return x >= 0 && y >= 0 && z >= 0 && x < dim_[0] && y < dim_[1] && z < dim_[2];
    }
    // The tile filling a cell, or -1 (also for cells outside the grid).
    int at(int x, int y, int z) const { return inside(x, y, z) ? cells_[index(x, y, z)] : -1; }

    // Sets or clears the eight cells of a tile at (x, y, z); the block must lie
    // inside the grid.
    void fill(int tile, int x, int y, int z);
    void clear(int x, int y, int z);

    // Bit d is set when the tile at (x, y, z) can slide out along face direction d
    // (its path to the grid edge is empty) while one of its four sides across
    // that direction is free. Independent of whether the tile itself is placed.
    int leaveMask(int x, int y, int z) const;

    // Bit d set when face d of the tile at (x, y, z) is covered: all four cells
    // of the slab one cell thick in front of it are filled.
    int coveredMask(int x, int y, int z) const;

private:
    int index(int x, int y, int z) const { return (dim_[1] * z + y) * dim_[0] + x; }

    int dim_[3] = {0, 0, 0};
    int words_[3] = {0, 0, 0};  // 64-bit words per line along each axis
    std::vector<int32_t> cells_;
    // Lines along X indexed by (z * dimY + y), along Y by (z * dimX + x), along
    // Z by (y * dimX + x); each line words_[axis] words long.
    std::vector<uint64_t> lines_[3];
};

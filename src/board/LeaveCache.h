// The directions each tile can leave the heap by, kept per tile and recomputed
// only for tiles whose rows of cells a placement or a lift touched.
#pragma once

#include <cstdint>
#include <vector>

#include "board/BoardGrid.h"

class LeaveCache {
public:
    // Learns which tiles depend on which: positions holds x, y, z per tile, on a
    // grid of the given size. Every mask is recomputed on its next use.
    void build(const std::vector<int32_t>& positions, const int dims[3]);
    // The cells of tile t were filled or emptied.
    void touched(int t) {
        if (tooLarge_ || allDirty_) {
            allDirty_ = true;
            return;
        }
        for (int i = start_[t]; i < start_[t + 1]; ++i) dirty_[related_[i]] = 1;
    }
    void invalidateAll() { allDirty_ = true; }
    // Whether the relation lists are kept (not for very large heaps).
    bool hasRelations() const { return !tooLarge_ && !start_.empty(); }
    // The tiles whose leave masks depend on the cells of tile t (hasRelations only).
    const int* relatedBegin(int t) const { return related_.data() + start_[t]; }
    const int* relatedEnd(int t) const { return related_.data() + start_[t + 1]; }
    // The leave mask of tile t at (x, y, z) on the grid.
    int mask(int t, int x, int y, int z, const BoardGrid& grid) {
        if (allDirty_) {
            std::fill(dirty_.begin(), dirty_.end(), 1);
            allDirty_ = false;
        }
        if (dirty_[t]) {
            mask_[t] = static_cast<uint8_t>(grid.leaveMask(x, y, z));
            dirty_[t] = 0;
        }
        return mask_[t];
    }

private:
    // start_/related_: per tile, the tiles whose masks depend on its cells.
    std::vector<int> start_;
    std::vector<int> related_;
    bool tooLarge_ = false;
    std::vector<uint8_t> mask_;
    std::vector<uint8_t> dirty_;
    bool allDirty_ = true;
};

#include "board/BoardGrid.h"

#include <algorithm>

namespace {

constexpr int kMaxWords = BoardGrid::kMaxDim / 64;

// A line of up to kMaxDim bits: the OR of the four lines that a tile's 2 x 2
// cross-section spans along one axis.
struct Span {
    uint64_t word[kMaxWords];
    int words;

    bool bit(int pos) const {
        if (pos < 0 || pos >= words * 64) return false;
        return (word[pos >> 6] >> (pos & 63)) & 1u;
    }
    // Any bit at pos or above.
    bool anyFrom(int pos) const {
        if (pos >= words * 64) return false;
        int w = pos >> 6;
        if (word[w] & (~uint64_t{0} << (pos & 63))) return true;
        for (++w; w < words; ++w)
            if (word[w]) return true;
        return false;
    }
    // Any bit below pos.
    bool anyBelow(int pos) const {
        int w = pos >> 6;
        for (int i = 0; i < w && i < words; ++i)
            if (word[i]) return true;
        if (w < words && (pos & 63) && (word[w] & ((uint64_t{1} << (pos & 63)) - 1))) return true;
        return false;
    }
};

}  // namespace

void BoardGrid::reset(int dimX, int dimY, int dimZ) {
    dim_[0] = dimX;
    dim_[1] = dimY;
    dim_[2] = dimZ;
    cells_.assign(static_cast<size_t>(dimX) * dimY * dimZ, -1);
    for (int a = 0; a < 3; ++a) words_[a] = (dim_[a] + 63) / 64;
    lines_[0].assign(static_cast<size_t>(dimY) * dimZ * words_[0], 0);
    lines_[1].assign(static_cast<size_t>(dimX) * dimZ * words_[1], 0);
    lines_[2].assign(static_cast<size_t>(dimX) * dimY * words_[2], 0);
}

void BoardGrid::fill(int tile, int x, int y, int z) {
    // Eight cells, and two neighbouring bits in each of the four lines along
    // every axis that pass through the block.
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy) {
            int32_t* row = &cells_[index(x, y + dy, z + dz)];
            row[0] = row[1] = tile;
        }
    auto mark = [tile](uint64_t* line, int pos) {
        const uint64_t first = uint64_t{1} << (pos & 63);
        if ((pos & 63) != 63) {
            const uint64_t both = first | (first << 1);
            if (tile >= 0)
                *line |= both;
            else
                *line &= ~both;
        } else {  // the pair of bits straddles two words
            if (tile >= 0)
                line[0] |= first, line[1] |= 1;
            else
                line[0] &= ~first, line[1] &= ~uint64_t{1};
        }
    };
    const size_t dx = static_cast<size_t>(dim_[0]), dy = static_cast<size_t>(dim_[1]);
    for (int b = 0; b < 2; ++b)
        for (int a = 0; a < 2; ++a) {
            mark(&lines_[0][((z + b) * dy + (y + a)) * words_[0] + (x >> 6)], x);
            mark(&lines_[1][((z + b) * dx + (x + a)) * words_[1] + (y >> 6)], y);
            mark(&lines_[2][((y + b) * dx + (x + a)) * words_[2] + (z >> 6)], z);
        }
}

void BoardGrid::clear(int x, int y, int z) { fill(-1, x, y, z); }

namespace {

// The leave mask from the three spans of a tile, each a single word: the common
// case of grids up to 64 cells on every axis.
int leaveMaskFromWords(uint64_t sx, uint64_t sy, uint64_t sz, int x, int y, int z) {
    auto bit = [](uint64_t s, int pos) { return pos >= 0 && pos < 64 && ((s >> pos) & 1u); };
    auto anyFrom = [](uint64_t s, int pos) { return pos < 64 && (s >> pos) != 0; };
    auto anyBelow = [](uint64_t s, int pos) { return (s & ((uint64_t{1} << pos) - 1)) != 0; };
    const bool slabXp = !bit(sx, x + 2), slabXn = !bit(sx, x - 1);
    const bool slabYp = !bit(sy, y + 2), slabYn = !bit(sy, y - 1);
    const bool slabZp = !bit(sz, z + 2), slabZn = !bit(sz, z - 1);
    int mask = 0;
    if (slabXp || slabXn || slabYp || slabYn) {
        if (!anyFrom(sz, z + 2)) mask |= 1 << 0;
        if (!anyBelow(sz, z)) mask |= 1 << 5;
    }
    if (slabYp || slabYn || slabZp || slabZn) {
        if (!anyFrom(sx, x + 2)) mask |= 1 << 1;
        if (!anyBelow(sx, x)) mask |= 1 << 2;
    }
    if (slabXp || slabXn || slabZp || slabZn) {
        if (!anyFrom(sy, y + 2)) mask |= 1 << 3;
        if (!anyBelow(sy, y)) mask |= 1 << 4;
    }
    return mask;
}

}  // namespace

int BoardGrid::leaveMask(int x, int y, int z) const {
    if (words_[0] == 1 && words_[1] == 1 && words_[2] == 1) {
        const size_t dx = static_cast<size_t>(dim_[0]), dy = static_cast<size_t>(dim_[1]);
        const uint64_t* lx = &lines_[0][z * dy + y];
        const uint64_t* ly = &lines_[1][z * dx + x];
        const uint64_t* lz = &lines_[2][y * dx + x];
        return leaveMaskFromWords(lx[0] | lx[1] | lx[dy] | lx[dy + 1], ly[0] | ly[1] | ly[dx] | ly[dx + 1],
                                  lz[0] | lz[1] | lz[dx] | lz[dx + 1], x, y, z);
    }
    // The OR of the four lines through the tile's cross-section along each axis.
    auto span = [this](int axis, size_t first, size_t strideB, size_t strideC) {
        Span s;
        s.words = words_[axis];
        const std::vector<uint64_t>& lines = lines_[axis];
        const size_t w = static_cast<size_t>(s.words);
        for (int i = 0; i < s.words; ++i)
            s.word[i] = lines[first * w + i] | lines[(first + strideB) * w + i] | lines[(first + strideC) * w + i] |
                        lines[(first + strideB + strideC) * w + i];
        return s;
    };
    const size_t dx = static_cast<size_t>(dim_[0]), dy = static_cast<size_t>(dim_[1]);
    Span sx = span(0, z * dy + y, 1, dy);
    Span sy = span(1, z * dx + x, 1, dx);
    Span sz = span(2, y * dx + x, 1, dx);

    // A slab is clear when its layer is empty or lies outside the grid.
    const bool slabXp = !sx.bit(x + 2), slabXn = !sx.bit(x - 1);
    const bool slabYp = !sy.bit(y + 2), slabYn = !sy.bit(y - 1);
    const bool slabZp = !sz.bit(z + 2), slabZn = !sz.bit(z - 1);
    const bool sideX = slabYp || slabYn || slabZp || slabZn;
    const bool sideY = slabXp || slabXn || slabZp || slabZn;
    const bool sideZ = slabXp || slabXn || slabYp || slabYn;

    int mask = 0;
    if (sideZ) {
        if (!sz.anyFrom(z + 2)) mask |= 1 << 0;  // +Z
        if (!sz.anyBelow(z)) mask |= 1 << 5;     // -Z
    }
    if (sideX) {
        if (!sx.anyFrom(x + 2)) mask |= 1 << 1;  // +X
        if (!sx.anyBelow(x)) mask |= 1 << 2;     // -X
    }
    if (sideY) {
        if (!sy.anyFrom(y + 2)) mask |= 1 << 3;  // +Y
        if (!sy.anyBelow(y)) mask |= 1 << 4;     // -Y
    }
    return mask;
}

int BoardGrid::coveredMask(int x, int y, int z) const {
    // A face is covered when the slab in front of it is filled in all four of the
    // lines that cross it: the AND of those lines has the slab's bit set.
    auto both = [this](int axis, size_t first, size_t strideC, int pos) {
        if (pos < 0 || pos >= dim_[axis]) return false;
        const std::vector<uint64_t>& lines = lines_[axis];
        const size_t w = static_cast<size_t>(words_[axis]), word = static_cast<size_t>(pos >> 6);
        const uint64_t all = lines[first * w + word] & lines[(first + 1) * w + word] &
                             lines[(first + strideC) * w + word] & lines[(first + strideC + 1) * w + word];
        return ((all >> (pos & 63)) & 1) != 0;
    };
    const size_t dx = static_cast<size_t>(dim_[0]), dy = static_cast<size_t>(dim_[1]);
    const size_t lx = z * dy + y, ly = z * dx + x, lz = y * dx + x;
    int mask = 0;
    if (both(2, lz, dx, z + 2)) mask |= 1 << 0;
    if (both(0, lx, dy, x + 2)) mask |= 1 << 1;
    if (both(0, lx, dy, x - 1)) mask |= 1 << 2;
    if (both(1, ly, dx, y + 2)) mask |= 1 << 3;
    if (both(1, ly, dx, y - 1)) mask |= 1 << 4;
    if (both(2, lz, dx, z - 1)) mask |= 1 << 5;
    return mask;
}

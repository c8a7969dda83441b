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

void BoardGrid::setCell(int x, int y, int z, int tile) {
    cells_[index(x, y, z)] = tile;
    uint64_t* lx = &lines_[0][(static_cast<size_t>(z) * dim_[1] + y) * words_[0] + (x >> 6)];
    uint64_t* ly = &lines_[1][(static_cast<size_t>(z) * dim_[0] + x) * words_[1] + (y >> 6)];
    uint64_t* lz = &lines_[2][(static_cast<size_t>(y) * dim_[0] + x) * words_[2] + (z >> 6)];
    if (tile >= 0) {
        *lx |= uint64_t{1} << (x & 63);
        *ly |= uint64_t{1} << (y & 63);
        *lz |= uint64_t{1} << (z & 63);
    } else {
        *lx &= ~(uint64_t{1} << (x & 63));
        *ly &= ~(uint64_t{1} << (y & 63));
        *lz &= ~(uint64_t{1} << (z & 63));
    }
}

void BoardGrid::fill(int tile, int x, int y, int z) {
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) setCell(x + dx, y + dy, z + dz, tile);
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
            s.word[i] = lines[first * w + i] | lines[(first + strideB) * w + i] |
                        lines[(first + strideC) * w + i] | lines[(first + strideB + strideC) * w + i];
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

bool BoardGrid::faceCovered(int x, int y, int z, int d) const {
    // The slab one cell thick in front of the face, as a corner and two in-plane axes.
    int sx = x, sy = y, sz = z;
    int ua = 0, va = 0;
    switch (d) {
        case 0: sz = z + 2; ua = 0; va = 1; break;
        case 1: sx = x + 2; ua = 1; va = 2; break;
        case 2: sx = x - 1; ua = 1; va = 2; break;
        case 3: sy = y + 2; ua = 0; va = 2; break;
        case 4: sy = y - 1; ua = 0; va = 2; break;
        default: sz = z - 1; ua = 0; va = 1; break;
    }
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 2; ++u) {
            int c[3] = {sx, sy, sz};
            c[ua] += u;
            c[va] += v;
            if (at(c[0], c[1], c[2]) < 0) return false;
        }
    return true;
}

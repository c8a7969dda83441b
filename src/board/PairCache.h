// The available pairs of positions already seen in this deal. The pair list of
// a position depends only on which tiles are on the board (the match test's
// draw picks a direction, never the answer), so the solver, which walks the
// same positions again and again from one move to the next, looks lists up
// here instead of rebuilding them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "board/TilePair.h"

class PairCache {
public:
    struct Entry {
        uint64_t hash = 0;
        uint32_t bits = 0;   // offset of the position's tile bits in the bit pool
        uint32_t pairs = 0;  // offset of its pairs in the pair pool
        uint32_t pairCount = 0;
        int32_t next = -1;   // next entry with the same hash
        uint64_t tests = 0;  // match tests (draws) the list took to build
    };

    // Forgets everything; positions will have `words` 64-bit words of tile bits.
    void reset(int words);
    // The entry of a position, or nullptr.
    const Entry* find(uint64_t hash, const uint64_t* bits) const;
    // Stores a position's pair list (count pairs from `pairs`); may forget older
    // entries first to stay within its memory bound.
    const Entry& add(uint64_t hash, const uint64_t* bits, const TilePair* pairs, size_t count, uint64_t tests);
    const TilePair* pairsOf(const Entry& entry) const { return pairPool_.data() + entry.pairs; }
    size_t size() const { return entries_.size(); }

private:
    int words_ = 0;
    std::unordered_map<uint64_t, int32_t> first_;
    std::vector<Entry> entries_;
    std::vector<uint64_t> bitPool_;
    std::vector<TilePair> pairPool_;
};

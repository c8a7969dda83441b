/*
 * Keeps each position's pair list in shared pools: the tile bits and pairs are appended to flat
 * vectors, and each entry records its offsets into them. Entries with the same hash form a chain
 * through next, and first_ maps a hash to the newest entry of its chain. Call reset before the
 * first add, because words_ sets how many words are stored and compared per position.
 */
#include "board/PairCache.h"

#include <algorithm>

namespace {
// Bounds that keep the cache to a few tens of megabytes however long a game runs.
constexpr size_t kMaxEntries = size_t{1} << 18;
constexpr size_t kMaxPairs = size_t{1} << 22;
}  // namespace

void PairCache::reset(int words) {
    words_ = words;
    first_.clear();
    entries_.clear();
    bitPool_.clear();
    pairPool_.clear();
}

const PairCache::Entry* PairCache::find(uint64_t hash, const uint64_t* bits) const {
    auto it = first_.find(hash);
    if (it == first_.end()) return nullptr;
    for (int32_t i = it->second; i >= 0; i = entries_[i].next) {
        const Entry& e = entries_[i];
        // Equal hashes are not enough; all words_ words of tile bits must match.
        if (std::equal(bits, bits + words_, bitPool_.begin() + e.bits)) return &e;
    }
    return nullptr;
}

const PairCache::Entry& PairCache::add(uint64_t hash, const uint64_t* bits, const TilePair* pairs, size_t count,
                                       uint64_t tests) {
    // Past either bound the whole cache is dropped. References from earlier find or add calls are
    // invalid after any add, since push_back may move entries_.
    if (entries_.size() >= kMaxEntries || pairPool_.size() + count > kMaxPairs) reset(words_);
    Entry e;
    e.hash = hash;
    e.bits = static_cast<uint32_t>(bitPool_.size());
    e.pairs = static_cast<uint32_t>(pairPool_.size());
    e.pairCount = static_cast<uint32_t>(count);
    e.tests = tests;
    bitPool_.insert(bitPool_.end(), bits, bits + words_);
    pairPool_.insert(pairPool_.end(), pairs, pairs + count);
    auto [it, inserted] = first_.try_emplace(hash, static_cast<int32_t>(entries_.size()));
    // A hash already present: the new entry becomes the chain's head and links to the old head.
    if (!inserted) {
        e.next = it->second;
        it->second = static_cast<int32_t>(entries_.size());
    }
    entries_.push_back(e);
    return entries_.back();
}

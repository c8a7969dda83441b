// The deep solver's search: static partners, forced moves, proofs of loss,
// greedy dives and the depth-first search with its table of lost positions.
#include "board/Solver.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "board/BoardGrid.h"
#include "board/LeaveCache.h"
#include "core/Random.h"

namespace {

// More candidate partner pairs than this (a tileset of very few symbols on a
// huge heap) and the solver declines: the answer stays "unknown".
constexpr size_t kMaxPartnerPairs = size_t{1} << 22;

uint64_t mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A key per tile, from its index and its symbols, so that the same tiles with
// other symbols (after a shuffle) make another position.
uint64_t tileKey(int t, const FaceSet& faces, uint64_t salt) {
    uint64_t h = mix64((static_cast<uint64_t>(t) + 1) * 0x9E3779B97F4A7C15ull ^ salt);
    for (int k = 0; k < kFaceCount; ++k)
        h = mix64(h ^ (static_cast<uint64_t>(static_cast<uint32_t>(faces[k])) << 8 | k));
    return h;
}

// The parity proof walks the whole heap; on larger heaps it almost never
// finds anything, so the depth-first search tries it only below this size.
constexpr int kParityCheckTiles = 72;

constexpr uint64_t kSaltA = 0x243F6A8885A308D3ull, kSaltB = 0x13198A2E03707344ull;

int lowestBit(int mask) { return __builtin_ctz(static_cast<unsigned>(mask)); }

enum Outcome { kLost = kVerdictLost, kWon = kVerdictWinnable, kOpen = kVerdictUnknown };

}  // namespace

// ---- the position

SolverPosition SolverPosition::of(const Board& board) {
    SolverPosition p;
    for (int a = 0; a < 3; ++a) p.dims[a] = board.gridSize()[a];
    const int n = board.tileCount();
    p.cells.reserve(3 * static_cast<size_t>(n));
    p.faces.resize(static_cast<size_t>(n));
    p.onBoard.resize(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t) {
        const BoardTile& tile = board.tile(t);
        p.cells.insert(p.cells.end(), {tile.x, tile.y, tile.z});
        std::copy(tile.face, tile.face + kFaceCount, p.faces[t].begin());
        p.onBoard[t] = !tile.removed || board.waiting(t);
    }
    return p;
}

int SolverPosition::tilesOnBoard() const { return static_cast<int>(std::count(onBoard.begin(), onBoard.end(), 1)); }

uint64_t SolverPosition::key() const {
    uint64_t key = 0;
    for (int t = 0; t < tileCount(); ++t)
        if (onBoard[t]) key ^= tileKey(t, faces[t], kSaltA);
    return key;
}

uint64_t SolverPosition::keyWithout(uint64_t key, int a, int b) const {
    return key ^ tileKey(a, faces[a], kSaltA) ^ tileKey(b, faces[b], kSaltA);
}

int SolverPosition::take(int a, int b) {
    const int n = tileCount();
    if (a < 0 || b < 0 || a >= n || b >= n || a == b || !onBoard[a] || !onBoard[b]) return -1;
    BoardGrid grid;
    grid.reset(dims[0], dims[1], dims[2]);
    for (int t = 0; t < n; ++t)
        if (onBoard[t]) grid.fill(t, cells[3 * t], cells[3 * t + 1], cells[3 * t + 2]);
    const int leaveA = grid.leaveMask(cells[3 * a], cells[3 * a + 1], cells[3 * a + 2]);
    const int leaveB = grid.leaveMask(cells[3 * b], cells[3 * b + 1], cells[3 * b + 2]);
    int same = 0;
    for (int k = 0; k < kFaceCount; ++k)
        if (faces[a][k] == faces[b][k]) same |= 1 << k;
    same &= leaveA & leaveB;
    if (same == 0) return -1;
    onBoard[a] = onBoard[b] = 0;
    return lowestBit(same);
}

// ---- the search

class Solver::Search {
public:
    // Learns the position; false when it is too large to search.
    bool load(const SolverPosition& position);
    SolverResult run(const SolverLimits& limits, const std::atomic<bool>* cancel);

private:
    struct Edge {
        int other;
        int same;  // faces on which both show the same symbol and could leave together
    };

    int mask(int t) { return leave_.mask(t, cells_[3 * t], cells_[3 * t + 1], cells_[3 * t + 2], grid_); }
    int direction(int a, int same) { return same & mask(a); }
    void take(const SolverMove& m);
    void put(const SolverMove& m);
    void undoTo(size_t length);
    // Takes every pair a tile with one partner left must go with, while they can go now.
    void takeForced();
    bool oddGroup();
    void moves(std::vector<SolverMove>& out, size_t from, bool jitter);
    int freedBy(const SolverMove& m);
    bool outOfBudget();
    int dive(bool jitter);
    int depthFirst();
    bool knownLost();
    void rememberLost();

    int n_ = 0;
    std::vector<int32_t> cells_;
    std::vector<FaceSet> faces_;
    BoardGrid grid_;
    LeaveCache leave_;
    std::vector<uint8_t> on_;
    int count_ = 0;
    uint64_t keyA_ = 0, keyB_ = 0;
    std::vector<uint64_t> tileA_, tileB_;
    std::vector<int> edgeStart_;
    std::vector<Edge> edges_;
    std::vector<int> live_;  // partners on the board, per tile
    int dead_ = 0;           // tiles on the board with no partner left
    // Tiles on the board with exactly one partner left, and where each sits in that list.
    std::vector<int> singles_;
    std::vector<int> singleAt_;
    void noteSingle(int t) {
        const bool single = on_[t] && live_[t] == 1;
        if (single == (singleAt_[t] >= 0)) return;
        if (single) {
            singleAt_[t] = static_cast<int>(singles_.size());
            singles_.push_back(t);
        } else {
            const int last = singles_.back();
            singles_[singleAt_[t]] = last;
            singleAt_[last] = singleAt_[t];
            singles_.pop_back();
            singleAt_[t] = -1;
        }
    }
    std::vector<SolverMove> line_;
    std::vector<SolverMove> moveStack_;
    std::vector<int> scores_;
    std::vector<uint32_t> stamp_;
    uint32_t stampNow_ = 0;
    std::vector<int> queue_;

    // The lost table: open addressing, two key halves per slot, 0 for empty.
    std::vector<uint64_t> lost_;
    std::vector<uint32_t> lostUsed_;
    size_t lostMask_ = 0;
    int lostBits_ = 0;

    long nodes_ = 0, budget_ = 0;
    bool stopped_ = false;
    const std::atomic<bool>* cancel_ = nullptr;
    Random random_;
};

bool Solver::Search::load(const SolverPosition& p) {
    n_ = p.tileCount();
    cells_ = p.cells;
    faces_ = p.faces;
    for (int a = 0; a < 3; ++a)
        if (p.dims[a] < 0 || p.dims[a] > BoardGrid::kMaxDim) return false;
    if (cells_.size() != 3 * static_cast<size_t>(n_) || p.onBoard.size() != static_cast<size_t>(n_)) return false;
    for (int t = 0; t < n_; ++t)
        for (int a = 0; a < 3; ++a)
            if (cells_[3 * t + a] < 0 || cells_[3 * t + a] + 2 > p.dims[a]) return false;

    // Candidate partners: tiles sharing a symbol on some face direction.
    std::unordered_map<uint64_t, std::vector<int>> buckets;
    for (int t = 0; t < n_; ++t)
        if (p.onBoard[t])
            for (int k = 0; k < kFaceCount; ++k)
                buckets[static_cast<uint64_t>(static_cast<uint32_t>(faces_[t][k])) * kFaceCount + k].push_back(t);
    std::unordered_map<uint64_t, int> shared;
    size_t candidates = 0;
    for (auto& [symbol, tiles] : buckets) {
        candidates += tiles.size() * (tiles.size() - 1) / 2;
        if (candidates > kMaxPartnerPairs) return false;
        const int k = static_cast<int>(symbol % kFaceCount);
        for (size_t i = 0; i < tiles.size(); ++i)
            for (size_t j = i + 1; j < tiles.size(); ++j)
                shared[static_cast<uint64_t>(tiles[i]) << 32 | static_cast<uint32_t>(tiles[j])] |= 1 << k;
    }

    // A pair is a partner only when both could leave by a shared face with every
    // other tile gone; taking tiles only ever frees the rest, so a pair that
    // cannot match then never can.
    grid_.reset(p.dims[0], p.dims[1], p.dims[2]);
    std::vector<std::vector<Edge>> adjacency(static_cast<size_t>(n_));
    for (const auto& [packed, same] : shared) {
        const int a = static_cast<int>(packed >> 32), b = static_cast<int>(packed & 0xFFFFFFFFu);
        const int32_t* ca = &cells_[3 * a];
        const int32_t* cb = &cells_[3 * b];
        grid_.fill(a, ca[0], ca[1], ca[2]);
        grid_.fill(b, cb[0], cb[1], cb[2]);
        const int can = same & grid_.leaveMask(ca[0], ca[1], ca[2]) & grid_.leaveMask(cb[0], cb[1], cb[2]);
        grid_.clear(ca[0], ca[1], ca[2]);
        grid_.clear(cb[0], cb[1], cb[2]);
        if (can == 0) continue;
        adjacency[a].push_back({b, can});
        adjacency[b].push_back({a, can});
    }
    edgeStart_.assign(static_cast<size_t>(n_) + 1, 0);
    edges_.clear();
    for (int t = 0; t < n_; ++t) {
        std::sort(adjacency[t].begin(), adjacency[t].end(),
                  [](const Edge& x, const Edge& y) { return x.other < y.other; });
        edges_.insert(edges_.end(), adjacency[t].begin(), adjacency[t].end());
        edgeStart_[t + 1] = static_cast<int>(edges_.size());
    }

    on_.assign(p.onBoard.begin(), p.onBoard.end());
    count_ = 0;
    tileA_.resize(static_cast<size_t>(n_));
    tileB_.resize(static_cast<size_t>(n_));
    keyA_ = keyB_ = 0;
    for (int t = 0; t < n_; ++t) {
        tileA_[t] = tileKey(t, faces_[t], kSaltA);
        tileB_[t] = tileKey(t, faces_[t], kSaltB);
        if (!on_[t]) continue;
        ++count_;
        keyA_ ^= tileA_[t];
        keyB_ ^= tileB_[t];
        grid_.fill(t, cells_[3 * t], cells_[3 * t + 1], cells_[3 * t + 2]);
    }
    leave_.build(cells_, p.dims);
    live_.assign(static_cast<size_t>(n_), 0);
    dead_ = 0;
    for (int t = 0; t < n_; ++t) {
        for (int e = edgeStart_[t]; e < edgeStart_[t + 1]; ++e) live_[t] += on_[edges_[e].other];
        if (on_[t] && live_[t] == 0) ++dead_;
    }
    singles_.clear();
    singleAt_.assign(static_cast<size_t>(n_), -1);
    for (int t = 0; t < n_; ++t) noteSingle(t);
    stamp_.assign(static_cast<size_t>(n_), 0);
    stampNow_ = 0;
    line_.clear();
    moveStack_.clear();
    return true;
}

void Solver::Search::take(const SolverMove& m) {
    for (int t : {m.first, m.second}) {
        on_[t] = 0;
        grid_.clear(cells_[3 * t], cells_[3 * t + 1], cells_[3 * t + 2]);
        leave_.touched(t);
        keyA_ ^= tileA_[t];
        keyB_ ^= tileB_[t];
        noteSingle(t);
    }
    count_ -= 2;
    for (int t : {m.first, m.second})
        for (int e = edgeStart_[t]; e < edgeStart_[t + 1]; ++e) {
            const int o = edges_[e].other;
            if (--live_[o] == 0 && on_[o]) ++dead_;
            noteSingle(o);
        }
}

void Solver::Search::put(const SolverMove& m) {
    for (int t : {m.first, m.second})
        for (int e = edgeStart_[t]; e < edgeStart_[t + 1]; ++e) {
            const int o = edges_[e].other;
            if (live_[o]++ == 0 && on_[o]) --dead_;
            noteSingle(o);
        }
    count_ += 2;
    for (int t : {m.first, m.second}) {
        on_[t] = 1;
        grid_.fill(t, cells_[3 * t], cells_[3 * t + 1], cells_[3 * t + 2]);
        leave_.touched(t);
        keyA_ ^= tileA_[t];
        keyB_ ^= tileB_[t];
        noteSingle(t);
    }
}

void Solver::Search::undoTo(size_t length) {
    while (line_.size() > length) {
        put(line_.back());
        line_.pop_back();
    }
}

void Solver::Search::takeForced() {
    // A tile whose one partner left can go with it now goes: every winning line
    // takes that pair at some point, and taking it earlier blocks nothing.
    for (bool again = true; again && dead_ == 0;) {
        again = false;
        for (size_t i = 0; i < singles_.size() && !again; ++i) {
            const int t = singles_[i];
            const int mt = mask(t);
            if (mt == 0) continue;
            for (int e = edgeStart_[t]; e < edgeStart_[t + 1]; ++e) {
                const Edge& edge = edges_[e];
                if (!on_[edge.other]) continue;
                const int can = edge.same & mt & mask(edge.other);
                if (can) {
                    // Taking changes the list of singles: start over.
                    const SolverMove m{t, edge.other, lowestBit(can)};
                    take(m);
                    line_.push_back(m);
                    again = true;
                }
                break;
            }
        }
    }
}

bool Solver::Search::oddGroup() {
    // Tiles only ever leave with a partner, so a group of tiles that can pair
    // only among themselves must be even in number.
    if (++stampNow_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        stampNow_ = 1;
    }
    for (int s = 0; s < n_; ++s) {
        if (!on_[s] || stamp_[s] == stampNow_) continue;
        int size = 0;
        queue_.assign(1, s);
        stamp_[s] = stampNow_;
        for (size_t q = 0; q < queue_.size(); ++q) {
            const int t = queue_[q];
            ++size;
            for (int e = edgeStart_[t]; e < edgeStart_[t + 1]; ++e) {
                const int o = edges_[e].other;
                if (on_[o] && stamp_[o] != stampNow_) {
                    stamp_[o] = stampNow_;
                    queue_.push_back(o);
                }
            }
        }
        if (size & 1) return true;
    }
    return false;
}

int Solver::Search::freedBy(const SolverMove& m) {
    // Tiles near the pair that cannot leave now and could once the pair is gone.
    if (!leave_.hasRelations()) return 0;
    if (++stampNow_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        stampNow_ = 1;
    }
    queue_.clear();
    for (int t : {m.first, m.second})
        for (const int* r = leave_.relatedBegin(t); r != leave_.relatedEnd(t); ++r)
            if (on_[*r] && stamp_[*r] != stampNow_ && *r != m.first && *r != m.second) {
                stamp_[*r] = stampNow_;
                if (mask(*r) == 0) queue_.push_back(*r);
            }
    if (queue_.empty()) return 0;
    take(m);
    int freed = 0;
    for (int t : queue_) freed += mask(t) != 0;
    put(m);
    return freed;
}

void Solver::Search::moves(std::vector<SolverMove>& out, size_t from, bool jitter) {
    for (int t = 0; t < n_; ++t) {
        if (!on_[t]) continue;
        const int mt = mask(t);
        if (mt == 0) continue;
        for (int e = edgeStart_[t]; e < edgeStart_[t + 1]; ++e) {
            const Edge& edge = edges_[e];
            if (edge.other < t || !on_[edge.other]) continue;
            const int can = edge.same & mt;
            if (can == 0) continue;
            const int both = can & mask(edge.other);
            if (both) out.push_back({t, edge.other, lowestBit(both)});
        }
    }
    // Best first: pairs that free the most tiles, then pairs of tiles alike on
    // every face (they take no symbol from another tile).
    const size_t count = out.size() - from;
    scores_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const SolverMove& m = out[from + i];
        int score = freedBy(m) * 8;
        if (faces_[m.first] == faces_[m.second]) score += 1000;
        if (jitter) score += random_.draw() % 6;
        scores_[i] = score;
    }
    // A small insertion sort keeps the order stable and needs no scratch space.
    for (size_t i = 1; i < count; ++i) {
        const SolverMove m = out[from + i];
        const int s = scores_[i];
        size_t j = i;
        for (; j > 0 && scores_[j - 1] < s; --j) {
            out[from + j] = out[from + j - 1];
            scores_[j] = scores_[j - 1];
        }
        out[from + j] = m;
        scores_[j] = s;
    }
}

bool Solver::Search::outOfBudget() {
    if (stopped_) return true;
    if (nodes_ >= budget_ || ((nodes_ & 255) == 0 && cancel_ && cancel_->load(std::memory_order_relaxed)))
        stopped_ = true;
    return stopped_;
}

int Solver::Search::dive(bool jitter) {
    // One greedy game: the best pair that leaves every tile a partner, until the
    // heap is empty or no such pair is left.
    const size_t start = line_.size();
    for (;;) {
        takeForced();
        if (count_ == 0) return kWon;
        if (dead_ > 0 || outOfBudget()) break;
        ++nodes_;
        const size_t from = moveStack_.size();
        moves(moveStack_, from, jitter);
        bool moved = false;
        for (size_t i = from; i < moveStack_.size() && !moved; ++i) {
            const SolverMove m = moveStack_[i];
            take(m);
            if (dead_ == 0) {
                line_.push_back(m);
                moved = true;
            } else {
                put(m);
            }
        }
        moveStack_.resize(from);
        if (!moved) break;
    }
    undoTo(start);
    return kLost;
}

bool Solver::Search::knownLost() {
    if (lost_.empty()) return false;
    const uint64_t a = keyA_ | 1;
    for (size_t slot = keyB_ & lostMask_;; slot = (slot + 1) & lostMask_) {
        if (lost_[2 * slot] == 0) return false;
        if (lost_[2 * slot] == a && lost_[2 * slot + 1] == keyB_) return true;
    }
}

void Solver::Search::rememberLost() {
    // The table stops taking entries at 70 % full, so a probe always ends.
    if (lost_.empty() || lostUsed_.size() * 10 >= (lostMask_ + 1) * 7) return;
    const uint64_t a = keyA_ | 1;
    size_t slot = keyB_ & lostMask_;
    while (lost_[2 * slot] != 0) {
        if (lost_[2 * slot] == a && lost_[2 * slot + 1] == keyB_) return;
        slot = (slot + 1) & lostMask_;
    }
    lost_[2 * slot] = a;
    lost_[2 * slot + 1] = keyB_;
    lostUsed_.push_back(static_cast<uint32_t>(slot));
}

int Solver::Search::depthFirst() {
    const size_t start = line_.size();
    takeForced();
    if (count_ == 0) return kWon;
    if (dead_ > 0 || (count_ <= kParityCheckTiles && oddGroup()) || knownLost()) {
        undoTo(start);
        return kLost;
    }
    if (outOfBudget()) {
        undoTo(start);
        return kOpen;
    }
    ++nodes_;
    const size_t from = moveStack_.size();
    moves(moveStack_, from, false);
    bool open = false;
    for (size_t i = from; i < moveStack_.size(); ++i) {
        const SolverMove m = moveStack_[i];
        take(m);
        if (dead_ == 0) {
            line_.push_back(m);
            const int result = depthFirst();
            if (result == kWon) {
                moveStack_.resize(from);
                return kWon;
            }
            line_.pop_back();
            if (result == kOpen) open = true;
        }
        put(m);
        if (stopped_) {
            open = true;
            break;
        }
    }
    moveStack_.resize(from);
    if (!open) rememberLost();
    undoTo(start);
    return open ? kOpen : kLost;
}

SolverResult Solver::Search::run(const SolverLimits& limits, const std::atomic<bool>* cancel) {
    SolverResult result;
    nodes_ = 0;
    budget_ = limits.nodes;
    stopped_ = false;
    cancel_ = cancel;
    // The solver's own generator, seeded from the position: the game's generator
    // decides deals, match directions and effects, and drawing from it here would
    // change the games whenever the solver runs; seeded so, the same position
    // always gives the same line.
    random_.seed(static_cast<uint32_t>(keyA_ ^ (keyA_ >> 32)));
    // The table is made when the depth-first search first needs it (most
    // positions are decided by the dives), and emptied slot by slot after.
    lostBits_ = std::clamp(limits.lostTableBits, 4, 24);
    for (uint32_t slot : lostUsed_) lost_[2 * slot] = lost_[2 * slot + 1] = 0;
    lostUsed_.clear();

    int outcome = kOpen;
    if (count_ == 0) {
        outcome = kWon;
    } else if (dead_ > 0 || oddGroup()) {
        outcome = kLost;
    } else {
        for (int d = 0; d < limits.dives && outcome == kOpen && !outOfBudget(); ++d) {
            const size_t before = line_.size();
            if (dive(d > 0) == kWon) outcome = kWon;
            if (outcome != kWon) undoTo(before);
        }
        if (outcome == kOpen) {
            const size_t slots = size_t{1} << lostBits_;
            if (lostMask_ + 1 != slots) {
                lost_.assign(2 * slots, 0);
                lostMask_ = slots - 1;
            }
            stopped_ = false;
            outcome = depthFirst();
        }
    }
    result.verdict = outcome;
    if (outcome == kWon) result.line = line_;
    result.nodes = nodes_;
    undoTo(0);
    return result;
}

// ---- the solver

Solver::Solver(SolverLimits limits) : limits_(limits), search_(std::make_unique<Search>()) {}

Solver::~Solver() = default;

SolverResult Solver::solve(const SolverPosition& position, const std::atomic<bool>* cancel) {
    const auto start = std::chrono::steady_clock::now();
    SolverResult result;
    if (search_->load(position)) result = search_->run(limits_, cancel);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// ---- shuffle

uint32_t shuffleSeed(uint32_t gameNumber, int tilesLeft, int shufflesMade) {
    const uint64_t mixed =
        mix64((static_cast<uint64_t>(gameNumber) << 32) ^
              (static_cast<uint64_t>(static_cast<uint32_t>(tilesLeft)) << 12) ^ static_cast<uint32_t>(shufflesMade));
    return static_cast<uint32_t>(mixed ^ (mixed >> 32));
}

ShuffleResult shuffleSymbols(const SolverPosition& position, uint32_t seed, Solver& solver, int maxAttempts) {
    ShuffleResult result;
    Random random(seed);
    std::vector<int> tiles;
    for (int t = 0; t < position.tileCount(); ++t)
        if (position.onBoard[t]) tiles.push_back(t);
    SolverPosition next = position;
    std::vector<FaceSet> sets;
    for (int t : tiles) sets.push_back(position.faces[t]);
    for (result.attempts = 1; result.attempts <= maxAttempts; ++result.attempts) {
        // Fisher-Yates on two draws, so heaps above 32768 tiles shuffle fully too.
        for (size_t i = sets.size(); i > 1; --i) {
            const uint32_t r = static_cast<uint32_t>(random.draw()) << 15 | static_cast<uint32_t>(random.draw());
            std::swap(sets[i - 1], sets[r % i]);
        }
        for (size_t i = 0; i < tiles.size(); ++i) next.faces[tiles[i]] = sets[i];
        SolverResult solved = solver.solve(next);
        if (solved.verdict == kVerdictWinnable) {
            result.found = true;
            result.faces = next.faces;
            result.solution = std::move(solved);
            return result;
        }
    }
    result.attempts = maxAttempts;
    return result;
}

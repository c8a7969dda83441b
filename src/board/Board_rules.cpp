// The rules: which tiles can be taken, when two tiles match, the available
// pairs, the bounded solver, and taking, undoing and clearing.
#include <algorithm>

#include "board/Board.h"
#include "shell/Random.h"

// ---- free-space tests

namespace {
// Beyond this many entries the relation lists are not kept; every change then
// marks every tile for recomputation instead.
constexpr size_t kMaxRelated = size_t{1} << 22;
}  // namespace

void Board::buildRelations() {
    // A tile's leave mask depends on the cells of its rows along each axis: the
    // 2 x 2 cross-section extended to the grid edge. Another tile's cells lie in
    // those rows when its two other coordinates are each within one cell.
    const int n = tileCount();
    relatedStart_.assign(static_cast<size_t>(n) + 1, 0);
    related_.clear();
    relationsTooLarge_ = false;
    leave_.assign(static_cast<size_t>(n), 0);
    leaveDirty_.assign(static_cast<size_t>(n), 1);
    allDirty_ = true;
    if (n == 0) return;

    static const int kOther[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    std::vector<std::vector<int>> buckets[3];
    for (int a = 0; a < 3; ++a) {
        const int u = kOther[a][0], v = kOther[a][1];
        buckets[a].resize(static_cast<size_t>(gridSize_[u]) * gridSize_[v]);
        for (int t = 0; t < n; ++t) {
            const int* c = &tiles_[t].x;
            buckets[a][static_cast<size_t>(c[v]) * gridSize_[u] + c[u]].push_back(t);
        }
    }
    std::vector<int> gathered;
    for (int t = 0; t < n; ++t) {
        gathered.clear();
        const int* c = &tiles_[t].x;
        for (int a = 0; a < 3; ++a) {
            const int u = kOther[a][0], v = kOther[a][1];
            for (int dv = -1; dv <= 1; ++dv)
                for (int du = -1; du <= 1; ++du) {
                    const int cu = c[u] + du, cv = c[v] + dv;
                    if (cu < 0 || cv < 0 || cu >= gridSize_[u] || cv >= gridSize_[v]) continue;
                    const std::vector<int>& bucket = buckets[a][static_cast<size_t>(cv) * gridSize_[u] + cu];
                    gathered.insert(gathered.end(), bucket.begin(), bucket.end());
                }
        }
        std::sort(gathered.begin(), gathered.end());
        gathered.erase(std::unique(gathered.begin(), gathered.end()), gathered.end());
        if (related_.size() + gathered.size() > kMaxRelated) {
            relationsTooLarge_ = true;
            related_.clear();
            related_.shrink_to_fit();
            return;
        }
        for (int r : gathered)
            if (r != t) related_.push_back(r);
        relatedStart_[t + 1] = static_cast<int>(related_.size());
    }
}

void Board::touchTile(int t) {
    if (relationsTooLarge_ || allDirty_) {
        allDirty_ = true;
        return;
    }
    for (int i = relatedStart_[t]; i < relatedStart_[t + 1]; ++i) leaveDirty_[related_[i]] = 1;
}

int Board::leaveMaskOf(int t) const {
    if (allDirty_) {
        std::fill(leaveDirty_.begin(), leaveDirty_.end(), 1);
        allDirty_ = false;
    }
    if (leaveDirty_[t]) {
        const BoardTile& tile = tiles_[t];
        leave_[t] = static_cast<uint8_t>(grid_.leaveMask(tile.x, tile.y, tile.z));
        leaveDirty_[t] = 0;
    }
    return leave_[t];
}

bool Board::canLeave(int t, int d) const { return (leaveMaskOf(t) >> d) & 1; }

bool Board::takeable(int t) const { return !tiles_[t].removed && leaveMaskOf(t) != 0; }

// ---- matching

int Board::matchMasked(int a, int b, int leaveA, int leaveB) {
    // The draw decides only which face is tried first; it is consumed on every
    // call, whatever the answer, because deals and effects depend on the sequence.
    const unsigned r = static_cast<unsigned>(random_.draw());
    const int both = leaveA & leaveB;
    if (both == 0) return -1;
    const int32_t* fa = tiles_[a].face;
    const int32_t* fb = tiles_[b].face;
    int same = 0;
    for (int f = 0; f < kFaceCount; ++f)
        if (fa[f] == fb[f]) same |= 1 << f;
    same &= both;
    if (same == 0) return -1;
    for (unsigned i = 0; i < kFaceCount; ++i) {
        int f = static_cast<int>((r + i) % kFaceCount);
        if ((same >> f) & 1) return f;
    }
    return -1;
}

int Board::match(int a, int b) {
    return matchMasked(a, b, leaveMaskOf(a), leaveMaskOf(b));
}

void Board::buildPairs(std::vector<TilePair>& out) {
    // The pair list is every pair (i < j) of takeable tiles, in list order, that
    // passes the match test, and every test consumes one draw. Only tiles that
    // show the same symbol on a face both can leave by can match, so those
    // candidates are found through buckets of symbols, and the draws of all other tests are
    // skipped over in one jump of the generator: the same list and the same
    // generator state as testing every pair, at a fraction of the cost.
    std::vector<int>& takeableTiles = takeableScratch_;
    std::vector<uint8_t>& leave = leaveScratch_;
    takeableTiles.clear();
    leave.clear();
    for (int t = 0; t < tileCount(); ++t) {
        const BoardTile& tile = tiles_[t];
        if (tile.removed) continue;
        int mask = leaveMaskOf(t);
        if (mask == 0) continue;
        takeableTiles.push_back(t);
        leave.push_back(static_cast<uint8_t>(mask));
    }
    const uint64_t count = takeableTiles.size();

    // Candidates: per face direction, the tiles that can leave by it, chained in
    // buckets by the symbol they show there; tiles sharing a bucket are candidates.
    int symbolLimit = 1;
    for (uint64_t i = 0; i < count; ++i)
        for (int f = 0; f < kFaceCount; ++f) symbolLimit = std::max(symbolLimit, tiles_[takeableTiles[i]].face[f] + 1);
    if (bucketHead_.size() < static_cast<size_t>(symbolLimit)) bucketHead_.resize(symbolLimit, -1);
    bucketNext_.resize(count);
    std::vector<uint64_t>& candidates = candidateScratch_;
    candidates.clear();
    for (int f = 0; f < kFaceCount; ++f) {
        for (uint64_t i = 0; i < count; ++i) {
            if (!((leave[i] >> f) & 1)) continue;
            const int symbol = std::max(0, tiles_[takeableTiles[i]].face[f]);
            for (int j = bucketHead_[symbol]; j >= 0; j = bucketNext_[j])
                candidates.push_back((static_cast<uint64_t>(j) << 32) | i);
            bucketNext_[i] = bucketHead_[symbol];
            bucketHead_[symbol] = static_cast<int>(i);
        }
        for (uint64_t i = 0; i < count; ++i)
            if ((leave[i] >> f) & 1) bucketHead_[std::max(0, tiles_[takeableTiles[i]].face[f])] = -1;
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    // Walk the candidates in pair order; the tests in between only draw.
    uint64_t position = 0;  // index of the next match test in pair order
    for (uint64_t packed : candidates) {
        const uint64_t i = packed >> 32, j = packed & 0xFFFFFFFFu;
        const uint64_t index = i * (2 * count - i - 1) / 2 + (j - i - 1);
        random_.discard(index - position);
        position = index + 1;
        if (matchMasked(takeableTiles[i], takeableTiles[j], leave[i], leave[j]) >= 0)
            out.push_back({takeableTiles[i], takeableTiles[j]});
    }
    random_.discard(count * (count - (count > 0)) / 2 - position);
}

// ---- analysis and the bounded solver

void Board::analyse() {
    hintOn_ = false;
    if (lightningClock_ >= 0) rearmLightning();

    pairs_.clear();
    buildPairs(pairs_);

    // A position proven lost stays lost until an undo.
    if (!solverEnabled_ || verdict_ == kVerdictLost) return;

    solution_.clear();
    won_ = onBoard_ == 0;
    if (won_) {
        verdict_ = kVerdictWinnable;
        return;
    }
    runSolver();
}

void Board::placeSolution() {
    for (const TilePair& pair : solution_) {
        placeTile(pair.first);
        placeTile(pair.second);
    }
}

void Board::runSolver() {
    // Depth-first search over pair removals. The stack of pair lists is one flat
    // array: the list on top always sits at its end, starting at stackStart_.back().
    stackPairs_.assign(pairs_.begin(), pairs_.end());
    stackStart_.assign(1, 0);
    int steps = 0;
    while (steps < solverStepLimit_) {
        while (static_cast<int>(stackPairs_.size()) == stackStart_.back()) {
            stackStart_.pop_back();
            if (stackStart_.empty()) {
                verdict_ = kVerdictLost;
                placeSolution();
                solution_.clear();
                return;
            }
            TilePair back = solution_.back();
            placeTile(back.first);
            placeTile(back.second);
            solution_.pop_back();
        }
        TilePair pair = stackPairs_.back();
        stackPairs_.pop_back();
        liftTile(pair.first);
        liftTile(pair.second);
        solution_.push_back(pair);
        if (onBoard_ == 0) {
            verdict_ = kVerdictWinnable;
            placeSolution();
            return;
        }
        stackStart_.push_back(static_cast<int>(stackPairs_.size()));
        buildPairs(stackPairs_);
        ++steps;
    }
    verdict_ = kVerdictUnknown;
    placeSolution();
}

// ---- selecting, taking, undo, clearing

void Board::click() {
    hintOn_ = false;
    autoplayOn_ = false;
    if (hover_ < 0) {
        selected_ = -1;
        return;
    }
    if (selected_ >= 0) {
        int direction = match(selected_, hover_);
        if (direction >= 0) {
            takePair(selected_, hover_, direction);
            return;
        }
    }
    selected_ = hover_;
    hooks_->playSound(BoardSound::Select, &tiles_[selected_].position);
    hover_ = -1;
}

void Board::takePair(int a, int b, int direction) {
    if (hover_ == a || hover_ == b) hover_ = -1;
    if (selected_ == a || selected_ == b) selected_ = -1;
    liftTile(a);
    liftTile(b);
    tilesLeft_ -= 2;
    undoHistory_.push_back({a, b});
    startFlight(a, direction);
    startFlight(b, direction);
    analyse();
    refreshAll();
}

void Board::startFlight(int t, int direction) {
    BoardTile& tile = tiles_[t];
    // A tile taken again after an undo may still have a flight with a fading trail.
    flights_.erase(std::remove_if(flights_.begin(), flights_.end(),
                                  [&](const Flight& f) {
                                      if (f.tile != t) return false;
                                      if (f.sound >= 0) hooks_->stopFlySound(f.sound);
                                      return true;
                                  }),
                   flights_.end());
    Flight flight;
    flight.tile = t;
    flight.direction = faceVector(direction);
    // Roughly to the far side of the heap's bounding sphere at 15 units a second,
    // give or take a third.
    float u = random_.unit2();
    flight.timeLeft = (dot(centre_ - tile.position, flight.direction) + radius_) / 15.0f * (1 + (u - 1) / 3);
    flight.sound = hooks_->startFlySound(tile.position, flight.direction);
    flights_.push_back(flight);
}

void Board::undo() {
    if (undoHistory_.empty()) return;
    autoplayOn_ = false;
    hintOn_ = false;
    TilePair pair = undoHistory_.back();
    undoHistory_.pop_back();
    placeTile(pair.first);
    placeTile(pair.second);
    tilesLeft_ += 2;
    selected_ = -1;
    if (verdict_ == kVerdictLost) verdict_ = kVerdictUnknown;
    analyse();
    refreshAll();
    for (int t : {pair.first, pair.second}) {
        hooks_->arrivalBurst(tiles_[t].position);
        hooks_->playSound(BoardSound::Tin, &tiles_[t].position);
    }
}

void Board::clearBoard(bool withEffects) {
    for (Flight& flight : flights_)
        if (flight.sound >= 0) hooks_->stopFlySound(flight.sound);
    flights_.clear();
    selected_ = hover_ = -1;
    tilesLeft_ = 0;
    undoHistory_.clear();
    flyInFinished_ = true;
    bool lifted = false;
    for (int t = 0; t < tileCount(); ++t) {
        if (tiles_[t].removed) continue;
        liftTile(t);
        lifted = true;
        if (withEffects) hooks_->clearBurst(tiles_[t].position);
    }
    if (withEffects && lifted) hooks_->playSound(BoardSound::Tout, nullptr);
    refreshAll();
    analyse();
}

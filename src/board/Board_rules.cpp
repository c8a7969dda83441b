// The rules: which tiles can be taken, when two tiles match, the available
// pairs, the bounded solver, and taking, undoing and clearing.
#include <algorithm>

#include "board/Board.h"
#include "core/Random.h"

// ---- free-space tests

int Board::leaveMaskOf(int t) const {
    const BoardTile& tile = tiles_[t];
    return leaveCache_.mask(t, tile.x, tile.y, tile.z, grid_);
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

int Board::match(int a, int b) { return matchMasked(a, b, leaveMaskOf(a), leaveMaskOf(b)); }

uint64_t Board::buildPairs(std::vector<TilePair>& out) {
    // The pair list is every pair (i < j) of takeable tiles, in list order, that
    // passes the match test. Whether a pair passes does not depend on the test's
    // draw, so the list is built here without drawing, and the caller consumes
    // one draw per test. Only tiles that show the same symbol on a face both can
    // leave by can match; they are found through buckets of symbols instead of
    // comparing every pair.
    std::vector<int>& takeableTiles = takeableScratch_;
    std::vector<uint8_t>& leave = leaveScratch_;
    takeableTiles.clear();
    leave.clear();
    for (int t = 0; t < tileCount(); ++t) {
        if (tiles_[t].removed) continue;
        int mask = leaveMaskOf(t);
        if (mask == 0) continue;
        takeableTiles.push_back(t);
        leave.push_back(static_cast<uint8_t>(mask));
    }
    const uint64_t count = takeableTiles.size();

    // One bucket per face direction and symbol; a bucket is live only when its
    // stamp is this build's, so nothing needs clearing between builds.
    const size_t buckets = static_cast<size_t>(kFaceCount) * static_cast<size_t>(symbolLimit_);
    if (bucketHead_.size() < buckets) {
        bucketHead_.resize(buckets, -1);
        bucketStamp_.resize(buckets, 0);
    }
    if (++bucketGeneration_ == 0) {
        std::fill(bucketStamp_.begin(), bucketStamp_.end(), 0);
        bucketGeneration_ = 1;
    }
    bucketNext_.resize(count * kFaceCount);
    std::vector<uint64_t>& candidates = candidateScratch_;
    candidates.clear();
    for (uint64_t i = 0; i < count; ++i) {
        const int32_t* face = tiles_[takeableTiles[i]].face;
        for (unsigned m = leave[i]; m != 0; m &= m - 1) {
            const int f = __builtin_ctz(m);
            const size_t key = static_cast<size_t>(f) * symbolLimit_ + static_cast<size_t>(std::max(0, face[f]));
            int& head = bucketHead_[key];
            if (bucketStamp_[key] != bucketGeneration_) {
                bucketStamp_[key] = bucketGeneration_;
                head = -1;
            }
            // Entries are (tile index * 6 + direction) so each tile can sit in six chains.
            for (int e = head; e >= 0; e = bucketNext_[e])
                candidates.push_back((static_cast<uint64_t>(e / kFaceCount) << 32) | i);
            const int entry = static_cast<int>(i) * kFaceCount + f;
            bucketNext_[entry] = head;
            head = entry;
        }
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    for (uint64_t packed : candidates) {
        const int a = takeableTiles[packed >> 32], b = takeableTiles[packed & 0xFFFFFFFFu];
        const int32_t* fa = tiles_[a].face;
        const int32_t* fb = tiles_[b].face;
        const int both = leave[packed >> 32] & leave[packed & 0xFFFFFFFFu];
        for (int f = 0; f < kFaceCount; ++f)
            if (((both >> f) & 1) && fa[f] == fb[f]) {
                out.push_back({a, b});
                break;
            }
    }
    return count * (count - (count > 0)) / 2;
}

void Board::appendPairs(std::vector<TilePair>& out) {
    const PairCache::Entry* entry = pairCache_.find(positionHash_, positionBits_.data());
    if (!entry) {
        buildScratch_.clear();
        uint64_t tests = buildPairs(buildScratch_);
        entry = &pairCache_.add(positionHash_, positionBits_.data(), buildScratch_.data(), buildScratch_.size(), tests);
    }
    const TilePair* pairs = pairCache_.pairsOf(*entry);
    out.insert(out.end(), pairs, pairs + entry->pairCount);
    // The draws of the match tests, one per test, as if each had been made.
    random_.discard(entry->tests);
}

// ---- analysis and the bounded solver

void Board::analyse() {
    hintOn_ = false;
    if (listener_) listener_->analysing();

    pairs_.clear();
    appendPairs(pairs_);

    if (waitingCount_ > 0) {
        // Part of the deal is still flying in: the tiles on the board are not the
        // whole position, so the verdict waits for the end of the fly-in.
        analysisStale_ = true;
        won_ = false;
        if (verdict_ != kVerdictLost) verdict_ = kVerdictUnknown;
        return;
    }
    analysisStale_ = false;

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
        appendPairs(stackPairs_);
        ++steps;
    }
    verdict_ = kVerdictUnknown;
    placeSolution();
}

// ---- selecting, taking, undo, clearing

void Board::click(int tile) {
    hintOn_ = false;
    autoplayOn_ = false;
    // Only a takeable tile other than the selected one can be picked: a tile
    // found before the heap changed (an undo or a landing may have covered it)
    // counts as empty space.
    if (tile >= tileCount() || (tile >= 0 && (tile == selected_ || !takeable(tile)))) tile = -1;
    if (tile < 0) {
        selected_ = -1;
        return;
    }
    if (selected_ >= 0) {
        int direction = match(selected_, tile);
        if (direction >= 0) {
            takePair(selected_, tile, direction);
            return;
        }
    }
    selected_ = tile;
    hooks_->playSound(BoardSound::Select, &tiles_[selected_].position);
    if (listener_) listener_->tileSelected(tile);
}

void Board::takePair(int a, int b, int direction) {
    redoHistory_.clear();
    takeOff(a, b, direction);
}

bool Board::redo() {
    if (redoHistory_.empty() || !flyInFinished_) return false;
    const TilePair pair = redoHistory_.back();
    // The pair's tiles are back where they were, so they match as they did.
    const int direction = match(pair.first, pair.second);
    if (direction < 0) {
        redoHistory_.clear();
        return false;
    }
    autoplayOn_ = false;
    hintOn_ = false;
    redoHistory_.pop_back();
    takeOff(pair.first, pair.second, direction);
    return true;
}

void Board::takeOff(int a, int b, int direction) {
    if (selected_ == a || selected_ == b) selected_ = -1;
    liftTile(a);
    liftTile(b);
    tilesLeft_ -= 2;
    undoHistory_.push_back({a, b});
    taken_.push_back({a, b});
    startFlight(a, direction);
    startFlight(b, direction);
    analyse();
    refreshAll();
}

void Board::startFlight(int t, int direction) {
    // Roughly to the far side of the heap's bounding sphere at 15 units a second,
    // give or take a third; the draw is the rules', so every game number plays
    // the same with or without a scene.
    const float u = random_.unit2();
    const float timeLeft =
        (dot(centre_ - tiles_[t].position, faceVector(direction)) + radius_) / 15.0f * (1 + (u - 1) / 3);
    if (listener_) listener_->flightStarted(t, direction, timeLeft);
}

void Board::undo() {
    if (undoHistory_.empty()) return;
    autoplayOn_ = false;
    hintOn_ = false;
    TilePair pair = undoHistory_.back();
    undoHistory_.pop_back();
    if (!taken_.empty()) taken_.pop_back();
    redoHistory_.push_back(pair);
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
    notifyPlayReset();
    selected_ = -1;
    tilesLeft_ = 0;
    undoHistory_.clear();
    redoHistory_.clear();
    taken_.clear();
    flyInFinished_ = true;
    forgetWaitingTiles();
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

void Board::reassignFaces(const std::vector<FaceSet>& faces) {
    if (faces.size() != tiles_.size()) return;
    hintOn_ = false;
    selected_ = -1;
    undoHistory_.clear();
    redoHistory_.clear();
    ++hintsUsed_;
    bool changed = false;
    for (int t = 0; t < tileCount(); ++t) {
        BoardTile& tile = tiles_[t];
        if (std::equal(tile.face, tile.face + kFaceCount, faces[t].begin())) continue;
        std::copy(faces[t].begin(), faces[t].end(), tile.face);
        changed = true;
        if (!tile.removed) hooks_->arrivalBurst(tile.position);
    }
    hooks_->playSound(BoardSound::Hint, nullptr);
    if (changed) {
        rebuildLeaveCache();
        forgetPairs();
    }
    if (verdict_ == kVerdictLost) verdict_ = kVerdictUnknown;
    analyse();
    refreshAll();
}

// ---- a kept game

bool Board::restorePlay(const std::vector<FaceSet>& faces, const std::vector<TilePair>& taken, int undoable,
                        int hintsUsed, std::string& why) {
    why.clear();
    const int n = tileCount();
    if (static_cast<int>(faces.size()) != n) {
        why = "it holds " + std::to_string(faces.size()) + " tiles, the layout " + std::to_string(n);
        return false;
    }
    if (!flyInFinished_ || onBoard_ != n || static_cast<int>(taken.size()) * 2 > n || undoable < 0 ||
        undoable > static_cast<int>(taken.size()) || hintsUsed < 0) {
        why = "its counts do not fit the layout";
        return false;
    }
    for (int t = 0; t < n; ++t) {
        for (int32_t symbol : faces[t]) {
            if (symbol < 0) {
                why = "a tile has a negative symbol";
                return false;
            }
            symbolLimit_ = std::max(symbolLimit_, symbol + 1);
        }
        std::copy(faces[t].begin(), faces[t].end(), tiles_[t].face);
    }
    rebuildLeaveCache();
    forgetPairs();
    selected_ = -1;
    hintOn_ = false;
    autoplayOn_ = false;
    undoHistory_.clear();
    redoHistory_.clear();
    taken_.clear();
    // Each pair is checked as a take would be, without the match test's draw:
    // the same symbol on a face both tiles can leave by.
    for (size_t i = 0; i < taken.size(); ++i) {
        const int a = taken[i].first, b = taken[i].second;
        if (a < 0 || b < 0 || a >= n || b >= n || a == b || tiles_[a].removed || tiles_[b].removed) {
            why = "pair " + std::to_string(i + 1) + " names tiles that are not on the board";
            return false;
        }
        const int both = leaveMaskOf(a) & leaveMaskOf(b);
        int same = 0;
        for (int f = 0; f < kFaceCount; ++f)
            if (tiles_[a].face[f] == tiles_[b].face[f]) same |= 1 << f;
        if ((same & both) == 0) {
            why = "pair " + std::to_string(i + 1) + " cannot be taken";
            return false;
        }
        liftTile(a);
        liftTile(b);
        tilesLeft_ -= 2;
        taken_.push_back(taken[i]);
    }
    if (tilesLeft_ == 0) {
        why = "it holds no tile left to play";
        return false;
    }
    undoHistory_.assign(taken.end() - undoable, taken.end());
    hintsUsed_ = hintsUsed;
    won_ = false;
    verdict_ = kVerdictUnknown;
    analyse();
    refreshAll();
    return true;
}

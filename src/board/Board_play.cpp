// Hint, automatic play and the board's timed behaviour: the fly-in, flights,
// sparkles, the wandering spark and the idle lightning.
#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "shell/Random.h"

namespace {

constexpr float kAutoplayPeriod = 0.75f;
constexpr float kLandPeriod = 0.1f;
constexpr float kParticlePeriod = 0.04f;
constexpr float kSparkPeriod = 0.07f;
constexpr float kFlightSpeed = 15.0f;

// Advances a periodic timer; returns the whole periods that passed (0 unless
// the accumulator exceeded the period), keeping the remainder.
int advance(float& clock, float dt, float period) {
    clock += dt;
    if (clock <= period) return 0;
    int k = static_cast<int>(std::floor(clock / period));
    clock -= static_cast<float>(k) * period;
    return k;
}

}  // namespace

// ---- hint and automatic play

void Board::hint(bool force) {
    autoplayOn_ = false;
    if (pairs_.empty()) return;
    hintOn_ = force ? true : !hintOn_;
    if (!hintOn_) return;
    ++hintsUsed_;
    hintIndex_ = (hintIndex_ + 1) % static_cast<int>(pairs_.size());
    const TilePair& pair = pairs_[hintIndex_];
    hooks_->playSound(BoardSound::Hint, &tiles_[pair.first].position);
    hooks_->playSound(BoardSound::Hint, &tiles_[pair.second].position);
}

bool Board::toggleAutoPlay() {
    hintOn_ = false;
    autoplayOn_ = !autoplayOn_;
    return autoplayOn_;
}

int Board::autoMove(TilePair* taken) {
    if (pairs_.empty()) return -1;
    TilePair pair = pairs_.back();
    // The deal's pairs name tiles that may still be flying in; those wait.
    if (tiles_[pair.first].removed || tiles_[pair.second].removed) return -1;
    int direction = match(pair.first, pair.second);
    if (direction < 0) return -1;
    takePair(pair.first, pair.second, direction);
    ++hintsUsed_;
    if (taken) *taken = pair;
    return direction;
}

void Board::updateAutoplay(float dt) {
    if (!autoplayOn_) return;
    if (advance(autoplayClock_, dt, kAutoplayPeriod) == 0) return;
    // At most one move per frame, however long the frame was.
    if (autoMove() < 0) autoplayOn_ = false;
}

// ---- lightning and spark

void Board::rearmLightning() {
    hooks_->resetBolt();
    float u = random_.unit2();
    float u2 = random_.unit2();
    lightningClock_ = 2 * (u - 1) - 4;
    lightningLength_ = (u2 - 1) * 0.1f + 0.35f;
}

void Board::restartSpark() {
    // From a random tile onwards, the first tile on the board; then a random axis.
    const int n = tileCount();
    if (n > 0) {
        int start = random_.draw() % n;
        for (int i = 0; i < n; ++i) {
            const BoardTile& tile = tiles_[(start + i) % n];
            if (tile.removed) continue;
            sparkCell_[0] = tile.x;
            sparkCell_[1] = tile.y;
            sparkCell_[2] = tile.z;
            break;
        }
    }
    static const int kAxisDirections[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const int* d = kAxisDirections[random_.draw() % 6];
    for (int a = 0; a < 3; ++a) sparkDirection_[a] = d[a];
}

bool Board::segmentHitsTile(const Vec3& from, const Vec3& to, int t) const {
    const Vec3 p = tiles_[t].position;
    const Vec3 a = from - p;
    const Vec3 seg = to - from;
    for (int k = 0; k < kFaceCount; ++k) {
        const Vec3 n = faceVector(k);
        const float facing = dot(seg, n);
        if (facing >= 0) continue;  // only faces met from the front
        const float s = (1 - dot(a, n)) / facing;
        if (s < 0 || s > 1) continue;
        const Vec3 hit = a + seg * s;
        if (std::fabs(hit.x) <= 1.02f && std::fabs(hit.y) <= 1.02f && std::fabs(hit.z) <= 1.02f) return true;
    }
    return false;
}

bool Board::boltPossible(int a, int b) const {
    const Vec3 from = tiles_[a].position;
    const Vec3 to = tiles_[b].position;
    if (length(to - from) < 3.0f) return false;
    for (int t = 0; t < tileCount(); ++t) {
        if (t == a || t == b || tiles_[t].removed) continue;
        if (segmentHitsTile(from, to, t)) return false;
    }
    return true;
}

void Board::updateLightning(float dt) {
    if (lightningClock_ >= 0 || lightningClock_ + dt <= 0) {
        lightningClock_ += dt;
    } else if (!pairs_.empty()) {
        // The clock crosses zero in this frame: strike, if a bolt can join the pair.
        const int count = static_cast<int>(pairs_.size());
        int index = hintOn_ ? hintIndex_ % count : (random_.draw() + lightningIndex_) % count;
        lightningIndex_ = index;
        const TilePair pair = pairs_[index];
        if (boltPossible(pair.first, pair.second)) {
            lightningClock_ += dt;
            const BoardTile& tile = tiles_[pair.first];
            sparkCell_[0] = tile.x;
            sparkCell_[1] = tile.y;
            sparkCell_[2] = tile.z;
            Vec3 middle = (tile.position + tiles_[pair.second].position) * 0.5f;
            hooks_->playSound(BoardSound::Lighting, &middle);
        }
    }

    if (lightningClock_ > 0 && hooks_->lightningEnabled()) {
        if (lightningClock_ <= lightningLength_) {
            if (lightningIndex_ < static_cast<int>(pairs_.size())) {
                const TilePair pair = pairs_[lightningIndex_];
                hooks_->boltEffect(tiles_[pair.first].position, tiles_[pair.second].position);
                hintRing_[0].emit(tiles_[pair.first].position);
                hintRing_[1].emit(tiles_[pair.second].position);
            }
        } else {
            rearmLightning();
        }
    }
}

void Board::updateSpark(float dt) {
    if (advance(sparkClock_, dt, kSparkPeriod) == 0) return;
    auto onBoardAt = [this](const int* cell) {
        int t = grid_.at(cell[0], cell[1], cell[2]);
        return t >= 0 && !tiles_[t].removed ? t : -1;
    };
    bool stopped = false;
    for (int move = 0; move < 7 && !stopped; ++move) {
        for (int a = 0; a < 3; ++a) {
            sparkCell_[a] += 2 * sparkDirection_[a];
            sparkCell_[a] = std::clamp(sparkCell_[a], 0, std::max(0, gridSize_[a] - 1));
        }
        if (onBoardAt(sparkCell_) >= 0) {
            stopped = true;
            break;
        }
        // Turn across the old axis: the two other axes, positive then negative.
        int r = random_.draw() & 3;
        int axis = sparkDirection_[0] ? 0 : (sparkDirection_[1] ? 1 : 2);
        static const int kTurnAxes[3][2] = {{1, 2}, {0, 2}, {1, 0}};
        int newAxis = kTurnAxes[axis][r >> 1];
        sparkDirection_[0] = sparkDirection_[1] = sparkDirection_[2] = 0;
        sparkDirection_[newAxis] = (r & 1) ? -1 : 1;
    }
    if (!stopped) restartSpark();
    int t = onBoardAt(sparkCell_);
    if (t >= 0) sparkRing_.emit(tiles_[t].position);
}

// ---- the frame

void Board::updateFlyIn(float dt) {
    int landTicks = advance(landClock_, dt, kLandPeriod);
    // The fly-in ends in the first frame that finds no tile waiting.
    if (waitingCount_ == 0) {
        finishFlyIn();
        return;
    }
    bool landed = false;
    for (int t = 0; t < static_cast<int>(waiting_.size()); ++t) {
        // A tile taken after it landed is removed as well, but stays taken.
        if (!waiting_[t]) continue;
        BoardTile& tile = tiles_[t];
        tile.flyDelay -= dt;
        if (tile.flyDelay > 0 && tile.flyDelay <= 0.12f && 0.12f < tile.flyDelay + dt) {
            hooks_->arrivalBurst(tile.position);
            // Within one frame at most one landing sound starts while an earlier one sounds.
            if (landTicks >= 1 || !hooks_->soundPlaying(BoardSound::Tin)) {
                hooks_->playSound(BoardSound::Tin, &tile.position);
                landTicks = 0;
            }
        }
        if (tile.flyDelay <= 0) {
            placeTile(t);
            waiting_[t] = 0;
            --waitingCount_;
            landed = true;
        }
    }
    if (landed) {
        dropStaleHover();
        refreshAll();
    }
}

void Board::finishFlyIn() {
    flyInFinished_ = true;
    // Pairs taken or undone during the fly-in were analysed on the tiles landed
    // so far; now the whole position is known.
    if (analysisStale_) analyse();
}

void Board::dropStaleHover() {
    if (hover_ >= 0 && !takeable(hover_)) hover_ = -1;
}

void Board::updateFlights(float dt) {
    for (Flight& flight : flights_) {
        BoardTile& tile = tiles_[flight.tile];
        if (flight.timeLeft > 0 && flight.timeLeft < dt && tile.removed) {
            hooks_->vanishBurst(tile.position);
            if (flight.sound >= 0) hooks_->stopFlySound(flight.sound);
            flight.sound = -1;
        }
        flight.timeLeft -= dt;
        if (tile.removed) {
            tile.position += flight.direction * (kFlightSpeed * dt);
            if (flight.sound >= 0) hooks_->moveFlySound(flight.sound, tile.position);
        }
    }
}

void Board::updateParticles(float dt) {
    if (advance(particleClock_, dt, kParticlePeriod) == 0) {
        // Between ticks the newest particle of each trail trembles a little.
        for (Flight& flight : flights_) {
            Vec3 shake(random_.signedUnit(), random_.signedUnit(), random_.signedUnit());
            if (flight.trail.count > 0) flight.trail.newest() += shake * 0.04f;
        }
        return;
    }
    if (selected_ >= 0)
        selectedRing_.emit(tiles_[selected_].position);
    else
        selectedRing_.fade();
    if (hover_ >= 0)
        hoverRing_.emit(tiles_[hover_].position);
    else
        hoverRing_.fade();

    // A flight whose time is over, or whose tile is back on the board after an
    // undo, lets its trail fade and ends when the trail is gone.
    auto ending = [this](const Flight& f) { return f.timeLeft < 0 || !tiles_[f.tile].removed; };
    for (Flight& flight : flights_) {
        if (!ending(flight)) {
            flight.trail.emit(tiles_[flight.tile].position);
            continue;
        }
        flight.trail.fade();
        if (flight.trail.count == 0 && flight.sound >= 0) {
            hooks_->stopFlySound(flight.sound);
            flight.sound = -1;
        }
    }
    flights_.erase(std::remove_if(flights_.begin(), flights_.end(),
                                  [&](const Flight& f) { return ending(f) && f.trail.count == 0; }),
                   flights_.end());

    if (hintOn_ && !pairs_.empty()) {
        const TilePair& pair = pairs_[hintIndex_ % pairs_.size()];
        hintRing_[0].emit(tiles_[pair.first].position);
        hintRing_[1].emit(tiles_[pair.second].position);
    } else {
        hintRing_[0].fade();
        hintRing_[1].fade();
    }
}

void Board::update(float dt) {
    if (!flyInFinished_) {
        updateFlyIn(dt);
        return;
    }
    updateLightning(dt);
    updateFlights(dt);
    updateParticles(dt);
    updateSpark(dt);
    updateAutoplay(dt);
}

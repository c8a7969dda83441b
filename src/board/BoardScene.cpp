// The board's scene: the fly-in, flights, sparkles, the wandering spark and
// the idle lightning, each frame; the view transform, facing flags and picking.
#include "board/BoardScene.h"

#include <algorithm>
#include <cmath>

#include "core/Random.h"

namespace {

constexpr float kLandPeriod = 0.1f;
constexpr float kParticlePeriod = 0.04f;
constexpr float kSparkPeriod = 0.07f;
constexpr float kFlightSpeed = 15.0f;

}  // namespace

BoardScene::BoardScene(Board& board, Random& random) : board_(board), random_(random) {
    // The lightning starts waiting a random while, as after every strike.
    lightningClock_ = 2 * (random_.unit2() - 1) - 4;
    lightningLength_ = (random_.unit2() - 1) * 0.1f + 0.35f;
    board_.setListener(this);
    syncViews();
    refreshAllFacing();
}

BoardScene::~BoardScene() {
    dropFlights();
    if (board_.listener() == this) board_.setListener(nullptr);
}

// ---- what the board tells its scene

void BoardScene::dealt(int sparkStartDraw, int sparkAxisDraw) {
    restartSpark(sparkStartDraw, sparkAxisDraw);
    selectedRing_.clear();
    hoverRing_.clear();
    hintRing_[0].clear();
    hintRing_[1].clear();
    sparkRing_.clear();
    landClock_ = 0;
    flyDelay_.resize(board_.tiles().size());
    for (size_t t = 0; t < flyDelay_.size(); ++t) flyDelay_[t] = board_.tiles()[t].flyDelay;
    if (lightningIdle()) rearmLightning();
}

void BoardScene::flightStarted(int t, int direction, float timeLeft) {
    BoardHooks& hooks = board_.hooks();
    // A tile taken again after an undo may still have a flight with a fading
    // trail: the new flight replaces it, so one tile never has two flights.
    flights_.erase(std::remove_if(flights_.begin(), flights_.end(),
                                  [&](const Flight& f) {
                                      if (f.tile != t) return false;
                                      if (f.sound >= 0) hooks.stopFlySound(f.sound);
                                      return true;
                                  }),
                   flights_.end());
    Flight flight;
    flight.tile = t;
    flight.direction = faceVector(direction);
    flight.timeLeft = timeLeft;
    syncViews();
    views_[t].position = board_.tile(t).position;
    flight.sound = hooks.startFlySound(views_[t].position, flight.direction);
    flights_.push_back(flight);
}

void BoardScene::analysing() {
    if (lightningIdle()) rearmLightning();
}

void BoardScene::playReset() {
    dropFlights();
    hover_ = -1;
}

void BoardScene::tileSelected(int tile) {
    if (hover_ == tile) hover_ = -1;
}

void BoardScene::setSwitches(const RenderSwitches& switches) {
    switches_ = switches;
    // The board would leave a bolt on screen standing until its next re-arm.
    if (!switches_.lightning) board_.hooks().resetBolt();
}

void BoardScene::rearmLightning() {
    board_.hooks().resetBolt();
    float u = random_.unit2();
    float u2 = random_.unit2();
    lightningClock_ = 2 * (u - 1) - 4;
    lightningLength_ = (u2 - 1) * 0.1f + 0.35f;
}

void BoardScene::dropFlights() {
    for (Flight& flight : flights_)
        if (flight.sound >= 0) board_.hooks().stopFlySound(flight.sound);
    flights_.clear();
}

void BoardScene::heapChanged() {
    syncViews();
    refreshAllFacing();
    if (hover_ >= 0 && (hover_ >= board_.tileCount() || !board_.takeable(hover_))) hover_ = -1;
}

void BoardScene::syncViews() {
    const int n = board_.tileCount();
    if (static_cast<int>(views_.size()) != n) {
        views_.resize(n);
        flyDelay_.resize(n, 0.0f);
    }
    // A tile on the board rests on its place; a removed one keeps its flight's.
    for (int t = 0; t < n; ++t) {
        const BoardTile& tile = board_.tile(t);
        if (!tile.removed) views_[t].position = tile.position;
    }
}

// ---- lightning and spark

void BoardScene::restartSpark(int startDraw, int axisDraw) {
    // From a random tile onwards, the first tile on the board; then a random axis.
    const int n = board_.tileCount();
    if (n > 0) {
        const int start = startDraw % n;
        for (int i = 0; i < n; ++i) {
            const BoardTile& tile = board_.tile((start + i) % n);
            if (tile.removed) continue;
            sparkCell_[0] = tile.x;
            sparkCell_[1] = tile.y;
            sparkCell_[2] = tile.z;
            break;
        }
    }
    static const int kAxisDirections[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const int* d = kAxisDirections[axisDraw % 6];
    for (int a = 0; a < 3; ++a) sparkDirection_[a] = d[a];
}

bool BoardScene::segmentHitsTile(const Vec3& from, const Vec3& to, int t) const {
    const Vec3 p = board_.tile(t).position;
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

bool BoardScene::boltPossible(int a, int b) const {
    const Vec3 from = board_.tile(a).position;
    const Vec3 to = board_.tile(b).position;
    if (length(to - from) < 3.0f) return false;
    for (int t = 0; t < board_.tileCount(); ++t) {
        if (t == a || t == b || board_.tile(t).removed) continue;
        if (segmentHitsTile(from, to, t)) return false;
    }
    return true;
}

void BoardScene::updateLightning(float dt) {
    const std::vector<TilePair>& pairs = board_.pairs();
    BoardHooks& hooks = board_.hooks();
    if (lightningClock_ >= 0 || lightningClock_ + dt <= 0) {
        lightningClock_ += dt;
    } else if (!pairs.empty()) {
        // The clock crosses zero in this frame: strike, if a bolt can join the pair.
        const int count = static_cast<int>(pairs.size());
        int index = board_.hintOn() ? board_.hintIndex() % count : (random_.draw() + lightningIndex_) % count;
        lightningIndex_ = index;
        const TilePair pair = pairs[index];
        if (boltPossible(pair.first, pair.second)) {
            lightningClock_ += dt;
            const BoardTile& tile = board_.tile(pair.first);
            sparkCell_[0] = tile.x;
            sparkCell_[1] = tile.y;
            sparkCell_[2] = tile.z;
            Vec3 middle = (tile.position + board_.tile(pair.second).position) * 0.5f;
            hooks.playSound(BoardSound::Lighting, &middle);
        }
    }

    if (lightningClock_ > 0 && switches_.lightning) {
        if (lightningClock_ <= lightningLength_) {
            if (lightningIndex_ < static_cast<int>(pairs.size())) {
                const TilePair pair = pairs[lightningIndex_];
                hooks.boltEffect(board_.tile(pair.first).position, board_.tile(pair.second).position);
                hintRing_[0].emit(board_.tile(pair.first).position);
                hintRing_[1].emit(board_.tile(pair.second).position);
            }
        } else {
            rearmLightning();
        }
    }
}

void BoardScene::updateSpark(float dt) {
    if (advanceClock(sparkClock_, dt, kSparkPeriod) == 0) return;
    const int* gridSize = board_.gridSize();
    auto onBoardAt = [this](const int* cell) {
        int t = board_.grid().at(cell[0], cell[1], cell[2]);
        return t >= 0 && !board_.tile(t).removed ? t : -1;
    };
    bool stopped = false;
    for (int move = 0; move < 7 && !stopped; ++move) {
        for (int a = 0; a < 3; ++a) {
            sparkCell_[a] += 2 * sparkDirection_[a];
            sparkCell_[a] = std::clamp(sparkCell_[a], 0, std::max(0, gridSize[a] - 1));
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
    if (!stopped) {
        const int startDraw = board_.tileCount() > 0 ? random_.draw() : 0;
        restartSpark(startDraw, random_.draw());
    }
    int t = onBoardAt(sparkCell_);
    if (t >= 0) sparkRing_.emit(board_.tile(t).position);
}

// ---- the frame

void BoardScene::updateFlyIn(float dt) {
    BoardHooks& hooks = board_.hooks();
    int landTicks = advanceClock(landClock_, dt, kLandPeriod);
    // The fly-in ends in the first frame that finds no tile waiting.
    if (board_.tilesWaiting() == 0) {
        board_.finishFlyIn();
        return;
    }
    bool landed = false;
    const int n = std::min(board_.tileCount(), static_cast<int>(flyDelay_.size()));
    for (int t = 0; t < n; ++t) {
        if (!board_.waiting(t)) continue;
        float& delay = flyDelay_[t];
        delay -= dt;
        const Vec3& where = board_.tile(t).position;
        if (delay > 0 && delay <= 0.12f && 0.12f < delay + dt) {
            hooks.arrivalBurst(where);
            // Within one frame at most one landing sound starts while an earlier one sounds.
            if (landTicks >= 1 || !hooks.soundPlaying(BoardSound::Tin)) {
                hooks.playSound(BoardSound::Tin, &where);
                landTicks = 0;
            }
        }
        if (delay <= 0) {
            board_.landTile(t);
            landed = true;
        }
    }
    if (landed) board_.landingsDone();
}

void BoardScene::updateFlights(float dt) {
    BoardHooks& hooks = board_.hooks();
    for (Flight& flight : flights_) {
        const bool removed = board_.tile(flight.tile).removed;
        TileView& view = views_[flight.tile];
        if (flight.timeLeft > 0 && flight.timeLeft < dt && removed) {
            hooks.vanishBurst(view.position);
            if (flight.sound >= 0) hooks.stopFlySound(flight.sound);
            flight.sound = -1;
        }
        flight.timeLeft -= dt;
        if (removed) {
            view.position += flight.direction * (kFlightSpeed * dt);
            view.world = Mat4::translation(view.position) * world_;
            if (flight.sound >= 0) hooks.moveFlySound(flight.sound, view.position);
        }
    }
}

void BoardScene::updateParticles(float dt) {
    if (advanceClock(particleClock_, dt, kParticlePeriod) == 0) {
        // Between ticks the newest particle of each trail trembles a little.
        for (Flight& flight : flights_) {
            Vec3 shake(random_.signedUnit(), random_.signedUnit(), random_.signedUnit());
            if (flight.trail.count > 0) flight.trail.newest() += shake * 0.04f;
        }
        return;
    }
    const int selected = board_.selected();
    if (selected >= 0)
        selectedRing_.emit(board_.tile(selected).position);
    else
        selectedRing_.fade();
    if (hover_ >= 0)
        hoverRing_.emit(board_.tile(hover_).position);
    else
        hoverRing_.fade();

    // A flight whose time is over, or whose tile is back on the board after an
    // undo, lets its trail fade and ends when the trail is gone.
    auto ending = [this](const Flight& f) { return f.timeLeft < 0 || !board_.tile(f.tile).removed; };
    for (Flight& flight : flights_) {
        if (!ending(flight)) {
            flight.trail.emit(views_[flight.tile].position);
            continue;
        }
        flight.trail.fade();
        if (flight.trail.count == 0 && flight.sound >= 0) {
            board_.hooks().stopFlySound(flight.sound);
            flight.sound = -1;
        }
    }
    flights_.erase(std::remove_if(flights_.begin(), flights_.end(),
                                  [&](const Flight& f) { return ending(f) && f.trail.count == 0; }),
                   flights_.end());

    const std::vector<TilePair>& pairs = board_.pairs();
    if (board_.hintOn() && !pairs.empty()) {
        const TilePair& pair = pairs[board_.hintIndex() % pairs.size()];
        hintRing_[0].emit(board_.tile(pair.first).position);
        hintRing_[1].emit(board_.tile(pair.second).position);
    } else {
        hintRing_[0].fade();
        hintRing_[1].fade();
    }
}

void BoardScene::update(float dt) {
    if (!board_.flyInFinished()) {
        updateFlyIn(dt);
        return;
    }
    // The glow's pulse starts again with each hint asked for (each is counted).
    const int shown = board_.hintOn() ? board_.hintsUsed() : -1;
    if (shown != hintShown_) {
        hintShown_ = shown;
        hintClock_ = 0;
    }
    if (shown >= 0) hintClock_ += dt;
    updateLightning(dt);
    updateFlights(dt);
    updateParticles(dt);
    updateSpark(dt);
    board_.updateAutoplay(dt);
}

bool BoardScene::hintedPair(TilePair& pair) const {
    const std::vector<TilePair>& pairs = board_.pairs();
    if (!board_.hintOn() || pairs.empty()) return false;
    pair = pairs[board_.hintIndex() % pairs.size()];
    return true;
}

float BoardScene::hintGlow() const {
    if (!board_.hintOn() || board_.pairs().empty()) return 0;
    // Between 0.4 and 1 once a second, bright when the hint appears (before
    // the frame that starts its clock).
    constexpr float kPeriod = 1.0f;
    const float clock = board_.hintsUsed() == hintShown_ ? hintClock_ : 0;
    return 0.7f + 0.3f * std::cos(2 * kPi * clock / kPeriod);
}

// ---- view

void BoardScene::setView(const Mat4& rotation, float zoom) {
    const float radius = board_.radius();
    Mat4 r = rotation;
    for (int i = 0; i < 3; ++i) r.m[3][i] *= radius;
    // Centre the heap on the origin, turn it, and push it in front of the camera.
    world_ = Mat4::translation(-board_.centre()) * r * Mat4::translation(0, 0, zoom * radius);
    worldInverse_ = world_.inverse();
    refreshAllFacing();
}

void BoardScene::refreshFacing(int t) {
    TileView& view = views_[t];
    const BoardTile& tile = board_.tile(t);
    view.world = Mat4::translation(view.position) * world_;
    // The camera sits at the origin of world space; bring it into the tile's frame.
    const Vec3 eye = worldInverse_.transformPoint(Vec3()) - view.position;
    view.visibleFree = false;
    for (int k = 0; k < kFaceCount; ++k) {
        view.facing[k] = dot(faceVector(k), eye) - 1.0f > 0;
        if (view.facing[k] && tile.open[k]) view.visibleFree = true;
    }
    if (view.visibleFree) view.eyeDistance = length(eye);
}

void BoardScene::refreshAllFacing() {
    if (static_cast<int>(views_.size()) != board_.tileCount()) syncViews();
    for (int t = 0; t < board_.tileCount(); ++t)
        if (!board_.tile(t).removed) refreshFacing(t);
}

int BoardScene::pick(const Vec3& origin, const Vec3& direction) {
    int hover = -1;
    float best = 10000.0f;
    const Vec3 boardOrigin = worldInverse_.transformPoint(origin);
    const Vec3 boardDirection = worldInverse_.transformVector(direction);
    const int selected = board_.selected();
    for (int t = 0; t < board_.tileCount(); ++t) {
        const BoardTile& tile = board_.tile(t);
        if (tile.removed) continue;
        const Vec3 o = boardOrigin - tile.position;
        for (int k = 0; k < kFaceCount; ++k) {
            const Vec3 n = faceVector(k);
            const float along = dot(boardDirection, n);
            if (along >= -0.01f) continue;  // faces met from the front only
            const float distance = (1.0f - dot(o, n)) / along;
            if (distance < 0 || distance >= best) continue;
            const Vec3 hit = o + boardDirection * distance;
            if (std::fabs(hit.x) > 1.02f || std::fabs(hit.y) > 1.02f || std::fabs(hit.z) > 1.02f) continue;
            // The nearest face decides: a tile that cannot be taken, or the
            // selected one, hides whatever lies behind it.
            best = distance;
            hover = (t != selected && board_.takeable(t)) ? t : -1;
        }
    }
    hover_ = hover;
    return hover;
}

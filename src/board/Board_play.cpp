// Hint, automatic play, and the rules' side of the fly-in: tiles land on the
// board as the scene's clock says.
#include <cmath>

#include "board/Board.h"
#include "core/Random.h"

namespace {

constexpr float kAutoplayPeriod = 0.75f;

}  // namespace

int advanceClock(float& clock, float dt, float period) {
    clock += dt;
    if (clock <= period) return 0;
    int k = static_cast<int>(std::floor(clock / period));
    clock -= static_cast<float>(k) * period;
    return k;
}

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

bool Board::hintAt(TilePair pair) {
    for (size_t i = 0; i < pairs_.size(); ++i) {
        const TilePair& p = pairs_[i];
        if (!((p.first == pair.first && p.second == pair.second) || (p.first == pair.second && p.second == pair.first)))
            continue;
        autoplayOn_ = false;
        hintOn_ = true;
        ++hintsUsed_;
        hintIndex_ = static_cast<int>(i);
        hooks_->playSound(BoardSound::Hint, &tiles_[p.first].position);
        hooks_->playSound(BoardSound::Hint, &tiles_[p.second].position);
        return true;
    }
    return false;
}

bool Board::toggleAutoPlay() {
    hintOn_ = false;
    autoplayOn_ = !autoplayOn_;
    return autoplayOn_;
}

int Board::autoMove(TilePair* taken) {
    if (pairs_.empty()) return -1;
    TilePair pair = pairs_.back();
    // A known line's next pair goes first, while it is one of the list's.
    if (autoplayPair_.first >= 0)
        for (const TilePair& p : pairs_)
            if ((p.first == autoplayPair_.first && p.second == autoplayPair_.second) ||
                (p.first == autoplayPair_.second && p.second == autoplayPair_.first)) {
                pair = p;
                break;
            }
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
    if (advanceClock(autoplayClock_, dt, kAutoplayPeriod) == 0) return;
    // At most one move per frame, however long the frame was.
    if (autoMove() < 0) autoplayOn_ = false;
}

// ---- the fly-in

void Board::landTile(int t) {
    // A tile taken after it landed is removed as well, but stays taken.
    if (!waiting(t)) return;
    placeTile(t);
    waiting_[t] = 0;
    --waitingCount_;
}

void Board::landingsDone() { refreshAll(); }

void Board::finishFlyIn() {
    flyInFinished_ = true;
    // Pairs taken or undone during the fly-in were analysed on the tiles landed
    // so far; now the whole position is known.
    if (analysisStale_) analyse();
}

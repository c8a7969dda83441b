#include "game/GameRound.h"

#include <algorithm>

#include "app/HeapView.h"
#include "board/Board.h"
#include "core/Random.h"

namespace {

// A deal proven lost is dealt again with a new number at most this often.
constexpr int kDealRetries = 5;
// Each face of a cube tile gets its own pair, in groups of six symbols that move together.
constexpr int kPairsPerKind = 1, kSwapGroup = 6;

}  // namespace

GameRound::GameRound(Board& board, const TileFaces& faces, Random& random)
    : board_(board), faces_(faces), random_(random) {}

void GameRound::drawNumber() { number_ = random_.draw(); }

bool GameRound::deal() { return board_.deal(shownNumber(), kPairsPerKind, kSwapGroup, std::max(1, faces_.count())); }

bool GameRound::dealWithRetries() {
    if (!deal()) return false;
    for (int retry = 0; retry < kDealRetries && board_.verdict() == kVerdictLost; ++retry) {
        drawNumber();
        deal();
    }
    return true;
}

void GameRound::start() {
    inPlay_ = true;
    elapsedMs_ = 0;
    ++gamesPlayed_;
}

void GameRound::clearForNewDeal() {
    board_.clearBoard(true);
    inPlay_ = false;
}

bool GameRound::won() const { return inPlay_ && board_.won(); }

// The deal: face symbols for every tile from a game number, and the fly-in.
#include <algorithm>
#include <utility>

#include "board/Board.h"
#include "core/Random.h"
#include "shell/Log.h"

bool Board::deal(uint32_t gameNumber, int pairsPerKind, int swapGroup, int faceImages) {
    const int n = tileCount();
    const int S = faceImages;
    // A deal needs tiles in twins and at least one face image; anything else
    // would leave a tile without symbols or divide by zero.
    if (n == 0 || n % 2 != 0 || S <= 0 || pairsPerKind <= 0 || swapGroup <= 0 || n % (2 * pairsPerKind) != 0) {
        gLog().printf("Deal refused: %d tiles, %d face images, %d pairs per kind", n, S, pairsPerKind);
        return false;
    }

    // 1. Reset the game state.
    won_ = false;
    hintOn_ = false;
    autoplayOn_ = false;
    flyInFinished_ = false;
    hintsUsed_ = 0;
    selected_ = -1;
    undoHistory_.clear();
    redoHistory_.clear();
    taken_.clear();
    solution_.clear();
    pairs_.clear();
    verdict_ = kVerdictUnknown;
    notifyPlayReset();
    // No tile of an earlier deal is still on its way.
    forgetWaitingTiles();
    analysisStale_ = false;

    // 2.-4.
    const int P = n / (2 * pairsPerKind);
    random_.seed(gameNumber);
    std::vector<int> lists[kFaceCount];

    // 5. An independent shuffle of the face images for every face direction.
    for (int k = 0; k < kFaceCount; ++k) {
        std::vector<int>& list = lists[k];
        list.resize(S);
        for (int i = 0; i < S; ++i) list[i] = i;
        for (int i = 0; i < S; ++i) {
            int a = random_.draw() % S;
            int b = random_.draw() % S;
            std::swap(list[a], list[b]);
        }
    }

    // 6. One symbol list entry per kind; more kinds than faces get random symbols.
    const int d = S - P;
    if (d > 0) {
        for (std::vector<int>& list : lists) list.resize(P);
    } else {
        for (int i = 0; i < -d; ++i)
            for (std::vector<int>& list : lists) list.push_back(random_.draw() % S);
    }

    // 7. Every kind twice (or 2 * pairsPerKind times).
    for (std::vector<int>& list : lists) {
        std::vector<int> kinds = list;
        list.clear();
        for (int c = 0; c < 2 * pairsPerKind; ++c) list.insert(list.end(), kinds.begin(), kinds.end());
    }

    // 8. Shuffle the kinds among the tiles, the six lists in step.
    const int M = 2 * pairsPerKind * P;
    int a = 0, b = 0;
    for (int round = 0; round < M; ++round) {
        for (int k = 0; k < kFaceCount; ++k) {
            if (k % swapGroup == 0) {
                a = random_.draw() % M;
                b = random_.draw() % M;
            }
            std::swap(lists[k][a], lists[k][b]);
        }
    }

    // 9. Assign in tile-list order.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < kFaceCount; ++k) tiles_[i].face[k] = lists[k][i];

    // 10. The full position and its analysis.
    symbolLimit_ = S;
    forgetPairs();
    for (int t = 0; t < n; ++t) placeTile(t);
    tilesLeft_ = n;
    analyse();

    // 11. The fly-in: every tile waits a random moment before it lands.
    const float spread = std::min(n * 0.005f, 0.5f);
    for (int t = 0; t < n; ++t) {
        tiles_[t].flyDelay = 0.14f + spread * random_.unit2();
        liftTile(t);
    }
    waiting_.assign(n, 1);
    waitingCount_ = n;

    // 12. The wandering spark starts from two draws of the deal, so that a game
    // number plays the same with or without a scene to show it.
    const int sparkStart = random_.draw();
    const int sparkAxis = random_.draw();
    if (listener_) listener_->dealt(sparkStart, sparkAxis);
    refreshAll();
    return true;
}

void Board::placeAllTiles() {
    // Only the tiles still waiting land: a pair taken during the fly-in stays taken.
    for (int t = 0; t < static_cast<int>(waiting_.size()); ++t)
        if (waiting_[t]) placeTile(t);
    forgetWaitingTiles();
    finishFlyIn();
    refreshAll();
}

void Board::setTileFaces(int t, const int32_t (&faces)[kFaceCount]) {
    for (int k = 0; k < kFaceCount; ++k) {
        tiles_[t].face[k] = faces[k];
        symbolLimit_ = std::max(symbolLimit_, faces[k] + 1);
    }
    forgetPairs();
}

#include "game/GameRound.h"

#include <chrono>

#include "app/HeapView.h"
#include "board/Board.h"
#include "core/Random.h"

namespace {

// A deal proven lost is dealt again with a new number at most this often.
constexpr int kDealRetries = 5;
// Each face of a cube tile gets its own pair, in groups of six symbols that move together.
constexpr int kPairsPerKind = 1, kSwapGroup = 6;
// The search for a winnable deal gives up after this many candidates.
constexpr int kWinnableCandidates = 200;

}  // namespace

GameRound::GameRound(Board& board, const TileFaces& faces, Random& random)
    : board_(board), faces_(faces), random_(random) {}

void GameRound::drawNumber() { number_ = random_.draw(); }

bool GameRound::hasFaces() const { return faces_.count() > 0; }

// Without faces every tile would bear the same symbol and any two free tiles
// would match: no game is dealt.
bool GameRound::deal() { return hasFaces() && board_.deal(shownNumber(), kPairsPerKind, kSwapGroup, faces_.count()); }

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

// ---- winnable games

bool GameRound::loadScratch(const std::string& layoutPath) {
    // The scratch board is the search thread's while it runs.
    if (searching_.joinable()) searching_.join();
    // Loaded again every time: the editor may have saved the layout meanwhile.
    scratchPath_.clear();
    if (!scratch_.loadLayout(layoutPath, 0) || scratch_.tileCount() == 0 || scratch_.tileCount() % 2 != 0) return false;
    scratchPath_ = layoutPath;
    return true;
}

GameRound::~GameRound() {
    if (searching_.joinable()) searching_.join();
}

DealSearch GameRound::search(Random& numbers, int faces) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    DealSearch result;
    while (result.candidates < kWinnableCandidates) {
        // Numbers as drawNumber gives them.
        result.number = static_cast<uint32_t>(numbers.draw());
        ++result.candidates;
        if (!scratch_.deal(result.number, kPairsPerKind, kSwapGroup, faces)) break;
        scratch_.placeAllTiles();
        if (scratch_.verdict() == kVerdictWinnable ||
            solver_.solve(SolverPosition::of(scratch_)).verdict == kVerdictWinnable) {
            result.found = true;
            break;
        }
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (searchSeconds_ > 0 && result.seconds >= searchSeconds_) break;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

DealSearch GameRound::pickWinnableNumber(const std::string& layoutPath) {
    if (!hasFaces() || !loadScratch(layoutPath)) {
        drawNumber();
        return {shownNumber(), false, 1, 0};
    }
    DealSearch result = search(random_, faces_.count());
    number_ = static_cast<int32_t>(result.number);
    return result;
}

void GameRound::beginWinnableSearch(const std::string& layoutPath) {
    searched_ = {};
    searchTaken_ = true;
    if (!hasFaces() || !loadScratch(layoutPath)) return;
    searchTaken_ = false;
    // The thread draws from a copy; the generator itself moves on by as many
    // draws when the search is taken.
    searchNumbers_ = random_;
    const int faces = faces_.count();
    searching_ = std::thread([this, faces] { searched_ = search(searchNumbers_, faces); });
}

DealSearch GameRound::finishWinnableSearch() {
    if (searching_.joinable()) searching_.join();
    if (searchTaken_) searched_ = {};
    searchTaken_ = true;
    random_.discard(static_cast<uint64_t>(searched_.candidates));
    if (searched_.candidates == 0) {
        drawNumber();
        return {shownNumber(), false, 1, 0};
    }
    number_ = static_cast<int32_t>(searched_.number);
    return searched_;
}

bool GameRound::hasLine(const std::string& layoutPath, uint32_t number) {
    if (!hasFaces() || !loadScratch(layoutPath) || !scratch_.deal(number, kPairsPerKind, kSwapGroup, faces_.count()))
        return false;
    scratch_.placeAllTiles();
    return scratch_.verdict() == kVerdictWinnable ||
           solver_.solve(SolverPosition::of(scratch_)).verdict == kVerdictWinnable;
}

int GameRound::previewVerdict() {
    if (board_.tileCount() == 0) return kVerdictUnknown;
    if (board_.verdict() != kVerdictUnknown) return board_.verdict();
    return solver_.solve(SolverPosition::of(board_)).verdict;
}

// Speed of the board's rules on the shipped default layout: a deal with its
// analysis, the analysis after one move, and a whole automatic game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "board/Board.h"
#include "shell/Random.h"

namespace {

const std::string kDefaultLayout = std::string(TESSARA_GAME_DIR) + "/layouts/default.qlw";

void loadDefault(Board& board, benchmark::State& state) {
    if (!board.loadLayout(kDefaultLayout, 0) || board.tileCount() == 0) state.SkipWithError("default layout missing");
}

// A deal (symbols, placement, analysis with the solver, fly-in preparation).
void BM_DealWithAnalysis(benchmark::State& state) {
    Random random;
    Board board(random);
    loadDefault(board, state);
    uint32_t game = 1;
    for (auto _ : state) {
        board.deal(game++, 1, 6, 64);
        benchmark::DoNotOptimize(board.verdict());
    }
}
BENCHMARK(BM_DealWithAnalysis)->Unit(benchmark::kMicrosecond);

// The analysis after one move: the pair list and the solver's 50 steps, on the
// position after the first automatic move of each of many deals.
void BM_AnalysisAfterMove(benchmark::State& state) {
    Random random;
    Board board(random);
    loadDefault(board, state);
    uint32_t game = 1;
    for (auto _ : state) {
        state.PauseTiming();
        board.deal(game++, 1, 6, 64);
        board.placeAllTiles();
        state.ResumeTiming();
        benchmark::DoNotOptimize(board.autoMove());
    }
}
BENCHMARK(BM_AnalysisAfterMove)->Unit(benchmark::kMicrosecond);

// The analysis after a move the solver did not look at first: the player takes
// the first pair of the list, so the position is new to the solver's cache.
void BM_AnalysisAfterOtherMove(benchmark::State& state) {
    Random random;
    Board board(random);
    loadDefault(board, state);
    uint32_t game = 1;
    for (auto _ : state) {
        state.PauseTiming();
        board.deal(game++, 1, 6, 64);
        board.placeAllTiles();
        TilePair pair = board.pairs().front();
        int direction = board.match(pair.first, pair.second);
        state.ResumeTiming();
        board.takePair(pair.first, pair.second, direction);
        benchmark::DoNotOptimize(board.verdict());
    }
}
BENCHMARK(BM_AnalysisAfterOtherMove)->Unit(benchmark::kMicrosecond);

// A whole automatic game: the deal, then automatic moves until none is left.
void BM_AutomaticGame(benchmark::State& state) {
    Random random;
    Board board(random);
    loadDefault(board, state);
    uint32_t game = 1;
    for (auto _ : state) {
        board.deal(game++, 1, 6, 64);
        board.placeAllTiles();
        while (board.autoMove() >= 0) {
        }
        benchmark::DoNotOptimize(board.tilesLeft());
    }
}
BENCHMARK(BM_AutomaticGame)->Unit(benchmark::kMillisecond);

}  // namespace

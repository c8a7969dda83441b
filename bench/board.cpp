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

// The analysis after one move: the pair list and the solver's 50 steps. With
// argument 0 the move takes the last pair of the list, as automatic play does,
// on the line the deal's own analysis explored first; with 1 it takes the
// first pair, a position new to the solver.
void BM_AnalysisAfterMove(benchmark::State& state) {
    Random random;
    Board board(random);
    loadDefault(board, state);
    uint32_t game = 1;
    for (auto _ : state) {
        state.PauseTiming();
        board.deal(game++, 1, 6, 64);
        board.placeAllTiles();
        TilePair pair = state.range(0) == 0 ? board.pairs().back() : board.pairs().front();
        int direction = board.match(pair.first, pair.second);
        state.ResumeTiming();
        board.takePair(pair.first, pair.second, direction);
        benchmark::DoNotOptimize(board.verdict());
    }
}
BENCHMARK(BM_AnalysisAfterMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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

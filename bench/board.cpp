// Speed of the board's rules on the shipped default layout: a deal with its
// analysis, the analysis after one move, and a whole automatic game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "board/Board.h"
#include "core/Random.h"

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

// ---- the heap's shadow outline

#include <cmath>

#include "board/ShadowOutline.h"

namespace {

// The default layout's occupancy, or, when the layout is not at hand, a
// stepped 144-tile heap with half-tile offsets between its layers.
BoardGrid shadowHeap() {
    BoardGrid grid;
    Random random;
    Board board(random);
    if (board.loadLayout(kDefaultLayout, 0) && board.tileCount() > 0) {
        const int* size = board.gridSize();
        grid.reset(size[0], size[1], size[2]);
        for (int t = 0; t < board.tileCount(); ++t) grid.fill(t, board.tile(t).x, board.tile(t).y, board.tile(t).z);
        return grid;
    }
    grid.reset(16, 8, 16);
    const int layers[][3] = {{8, 8, 0}, {7, 7, 1}, {5, 5, 2}, {3, 2, 4}};  // tiles across, tiles deep, offset
    int tile = 0;
    for (int level = 0; level < 4; ++level)
        for (int i = 0; i < layers[level][0]; ++i)
            for (int k = 0; k < layers[level][1]; ++k)
                grid.fill(tile++, layers[level][2] + 2 * i, 2 * level, layers[level][2] + 2 * k);
    return grid;
}

// The light in board space as the heap turns a little every frame.
Vec3 turningLight(int frame) {
    float a = frame * 0.01f;
    return Vec3(-0.3f * std::cos(a) - std::sin(a), -0.7f, std::cos(a) - 0.3f * std::sin(a));
}

// After a change of the heap: the outline found again, then the volume for the
// current light.
void BM_ShadowOutlineRebuild(benchmark::State& state) {
    BoardGrid grid = shadowHeap();
    ShadowOutline outline;
    int frame = 0;
    for (auto _ : state) {
        outline.rebuild(grid);
        outline.setLight(turningLight(frame++));
        benchmark::DoNotOptimize(outline.vertices());
    }
    state.counters["triangles"] = outline.triangleCount();
    state.counters["grid cells"] = grid.dim(0) * grid.dim(1) * grid.dim(2);
}
BENCHMARK(BM_ShadowOutlineRebuild)->Unit(benchmark::kMicrosecond);

// Every frame while the heap turns: the volume for a new light.
void BM_ShadowOutlineSetLight(benchmark::State& state) {
    BoardGrid grid = shadowHeap();
    ShadowOutline outline;
    outline.rebuild(grid);
    int frame = 0;
    for (auto _ : state) {
        outline.setLight(turningLight(frame++));
        benchmark::DoNotOptimize(outline.vertices());
    }
    state.counters["triangles"] = outline.triangleCount();
    state.counters["bent edges"] = outline.bentEdgeCount();
}
BENCHMARK(BM_ShadowOutlineSetLight)->Unit(benchmark::kMicrosecond);

}  // namespace

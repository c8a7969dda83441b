// A deliberately plain second implementation of the deal and the rules: cell
// walks instead of bit lines, one draw per match test, a stack of copied pair
// lists. The tests play it side by side with Board and expect the same faces,
// pairs, verdicts, directions and generator state at every step.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Random.h"

// Each tile fills a 2 x 2 x 2 block of grid cells whose corner is its x, y, z. A grid cell holds
// the index of the tile in it, or -1 when empty.
class ReferenceBoard {
public:
    struct Tile {
        int x, y, z;
        int face[6];
        bool removed;
    };
    struct Pair {
        int a, b;
    };

    // Every tile starts marked removed so that place counts it into onBoard_ as it writes its
    // eight cells.
    ReferenceBoard(Random& random, std::vector<Tile> tiles, int dimX, int dimY, int dimZ)
        : tiles_(std::move(tiles)), random_(random), dim_{dimX, dimY, dimZ} {
        grid_.assign(static_cast<size_t>(dimX) * dimY * dimZ, -1);
        for (int t = 0; t < static_cast<int>(tiles_.size()); ++t) {
            tiles_[t].removed = true;
            place(t);
        }
    }

    std::vector<Tile> tiles_;
    std::vector<Pair> pairs_;
    // analyse sets 0 when its search runs out of lines, 1 when the board can be cleared, and 2
    // when it gives up after 50 steps.
    int verdict_ = 2;
    int onBoard_ = 0;

    // Each of the six face lists starts as 0..S-1 and is shuffled by S swaps of two draws each.
    // The lists are then cut to P symbols, or extended with drawn symbols when S < P, and then
    // doubled. For 40 tiles and S = 12, P is 20, so 8 drawn symbols are appended before doubling
    // to 40.
    void deal(uint32_t game, int S) {
        const int n = static_cast<int>(tiles_.size());
        const int P = n / 2;
        random_.seed(game);
        std::vector<int> lists[6];
        for (int k = 0; k < 6; ++k) {
            for (int i = 0; i < S; ++i) lists[k].push_back(i);
            for (int i = 0; i < S; ++i) {
                int a = random_.draw() % S;
                int b = random_.draw() % S;
                std::swap(lists[k][a], lists[k][b]);
            }
        }
        int d = S - P;
        if (d > 0)
            for (auto& l : lists) l.resize(P);
        for (int i = 0; i < -d; ++i)
            for (auto& l : lists) l.push_back(random_.draw() % S);
        for (auto& l : lists) {
            std::vector<int> c = l;
            l.insert(l.end(), c.begin(), c.end());
        }
        const int M = 2 * P;
        for (int r = 0; r < M; ++r) {
            int a = random_.draw() % M;
            int b = random_.draw() % M;
            // Swapping the same two positions in all six lists keeps each index's faces together,
            // so the two tiles given one index stay identical on every face.
            for (auto& l : lists) std::swap(l[a], l[b]);
        }
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 6; ++k) tiles_[i].face[k] = lists[k][i];
        for (int t = 0; t < n; ++t) place(t);
        // analyse skips its search once the verdict is 0, so the verdict must be reset before a
        // new deal.
        verdict_ = 2;
        analyse();
    }

    // Returns -2 outside the grid, -1 for an empty cell, and otherwise a tile index.
    int cell(int x, int y, int z) const {
        if (x < 0 || y < 0 || z < 0 || x >= dim_[0] || y >= dim_[1] || z >= dim_[2]) return -2;  // outside
        return grid_[(static_cast<size_t>(dim_[1]) * z + y) * dim_[0] + x];
    }

    // The 2 x 2 cells of the layer at distance `layer` in front of face d
    // (layer 1 touches the face); -2 when the layer leaves the grid.
    bool layerEmpty(const Tile& t, int d, int layer, bool& outside) const {
        static const int step[6][3] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}};
        int axis = step[d][0] ? 0 : (step[d][1] ? 1 : 2);
        int sign = step[d][0] + step[d][1] + step[d][2];
        int base[3] = {t.x, t.y, t.z};
        // The tile spans base and base + 1 on the axis, so layer 1 lies at base + 2 on the
        // positive side and at base - 1 on the negative side.
        int coord = sign > 0 ? base[axis] + 1 + layer : base[axis] - layer;
        outside = false;
        for (int u = 0; u < 2; ++u)
            for (int v = 0; v < 2; ++v) {
                int c[3] = {base[0], base[1], base[2]};
                int others[2], k = 0;
                for (int a = 0; a < 3; ++a)
                    if (a != axis) others[k++] = a;
                c[axis] = coord;
                c[others[0]] += u;
                c[others[1]] += v;
                int value = cell(c[0], c[1], c[2]);
                // Any cell outside the grid ends the walk as clear, even if the other cells of
                // that layer were never read.
                if (value == -2) {
                    outside = true;
                    return true;
                }
                if (value >= 0) return false;
            }
        return true;
    }

    bool rayClear(const Tile& t, int d) const {
        // The walk stops at the first occupied layer or at the grid edge; the edge is always
        // reached because coord moves one cell per layer.
        for (int layer = 1;; ++layer) {
            bool outside;
            if (!layerEmpty(t, d, layer, outside)) return false;
            if (outside) return true;
        }
    }

    bool slabClear(const Tile& t, int d) const {
        bool outside;
        return layerEmpty(t, d, 1, outside);
    }

    bool canLeave(int ti, int d) const {
        const Tile& t = tiles_[ti];
        if (!rayClear(t, d)) return false;
        // Besides a clear path out, at least one of the four sides across the direction must have
        // an empty slab one layer deep.
        static const int perpendicular[6][4] = {{1, 2, 3, 4}, {3, 4, 0, 5}, {3, 4, 0, 5},
                                                {1, 2, 0, 5}, {1, 2, 0, 5}, {1, 2, 3, 4}};
        for (int s : perpendicular[d])
            if (slabClear(t, s)) return true;
        return false;
    }

    bool takeable(int t) const {
        if (tiles_[t].removed) return false;
        for (int d = 0; d < 6; ++d)
            if (canLeave(t, d)) return true;
        return false;
    }

    int match(int a, int b) {
        // One draw per call picks the first direction tried; with r = 8 the order is 2, 3, 4, 5,
        // 0, 1.
        int r = random_.draw();
        for (int i = 0; i < 6; ++i) {
            int f = (r + i) % 6;
            if (tiles_[a].face[f] == tiles_[b].face[f] && canLeave(a, f) && canLeave(b, f)) return f;
        }
        return -1;
    }

    std::vector<Pair> buildPairs() {
        std::vector<int> T;
        for (int t = 0; t < static_cast<int>(tiles_.size()); ++t)
            if (takeable(t)) T.push_back(t);
        std::vector<Pair> out;
        for (size_t i = 0; i < T.size(); ++i)
            for (size_t j = i + 1; j < T.size(); ++j)
                if (match(T[i], T[j]) >= 0) out.push_back({T[i], T[j]});
        return out;
    }

    void analyse() {
        pairs_ = buildPairs();
        if (verdict_ == 0) return;
        if (onBoard_ == 0) {
            verdict_ = 1;
            return;
        }
        // A depth-first search where each stack level holds the pairs still untried in one
        // position, and solution holds the pairs lifted to reach it. The board is always put back
        // before returning.
        std::vector<std::vector<Pair>> stack{pairs_};
        std::vector<Pair> solution;
        int steps = 0;
        auto putBack = [&] {
            for (const Pair& p : solution) {
                place(p.a);
                place(p.b);
            }
        };
        while (steps < 50) {
            // An exhausted level is popped and the pair that led to it is placed back.
            while (stack.back().empty()) {
                stack.pop_back();
                if (stack.empty()) {
                    verdict_ = 0;
                    putBack();
                    return;
                }
                place(solution.back().a);
                place(solution.back().b);
                solution.pop_back();
            }
            // Candidates are taken from the back, so each list is tried in reverse order.
            Pair p = stack.back().back();
            stack.back().pop_back();
            lift(p.a);
            lift(p.b);
            solution.push_back(p);
            if (onBoard_ == 0) {
                verdict_ = 1;
                putBack();
                return;
            }
            stack.push_back(buildPairs());
            ++steps;
        }
        verdict_ = 2;
        putBack();
    }

    // Automatic play's move without the flights' draws: returns the direction.
    int autoMoveMatch(Pair& taken) {
        // The precondition is that pairs_ is not empty; the last pair found is played.
        taken = pairs_.back();
        return match(taken.a, taken.b);
    }
    void take(const Pair& p) {
        lift(p.a);
        lift(p.b);
    }

    void place(int t) {
        Tile& tile = tiles_[t];
        set(tile, t);
        // place and lift change onBoard_ only when removed flips, so repeated calls do not count
        // twice.
        if (tile.removed) ++onBoard_;
        tile.removed = false;
    }
    void lift(int t) {
        Tile& tile = tiles_[t];
        set(tile, -1);
        if (!tile.removed) --onBoard_;
        tile.removed = true;
    }

private:
    void set(const Tile& tile, int value) {
        for (int c = 0; c < 8; ++c) {
            // Bits 0, 1 and 2 of c select the +1 offset on x, y and z respectively.
            int x = tile.x + (c & 1), y = tile.y + ((c >> 1) & 1), z = tile.z + (c >> 2);
            grid_[(static_cast<size_t>(dim_[1]) * z + y) * dim_[0] + x] = value;
        }
    }

    Random& random_;
    std::vector<int> grid_;
    int dim_[3];
};

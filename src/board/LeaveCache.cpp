#include "board/LeaveCache.h"

#include <algorithm>

namespace {
// Beyond this many entries the relation lists are not kept; every change then
// marks every tile for recomputation instead.
constexpr size_t kMaxRelated = size_t{1} << 22;
}  // namespace

void LeaveCache::build(const std::vector<int32_t>& positions, const int dims[3]) {
    // A tile's leave mask depends on the cells of its rows along each axis: its
    // 2 x 2 cross-section extended to the grid edge. Another tile's cells lie in
    // those rows when its two other coordinates are each within one cell.
    const int n = static_cast<int>(positions.size() / 3);
    start_.assign(static_cast<size_t>(n) + 1, 0);
    related_.clear();
    tooLarge_ = false;
    mask_.assign(static_cast<size_t>(n), 0);
    dirty_.assign(static_cast<size_t>(n), 1);
    allDirty_ = true;
    if (n == 0) return;

    static const int kOther[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    std::vector<std::vector<int>> buckets[3];
    for (int a = 0; a < 3; ++a) {
        const int u = kOther[a][0], v = kOther[a][1];
        buckets[a].resize(static_cast<size_t>(dims[u]) * dims[v]);
        for (int t = 0; t < n; ++t) {
            const int32_t* c = &positions[3 * static_cast<size_t>(t)];
            if (c[u] < 0 || c[v] < 0 || c[u] >= dims[u] || c[v] >= dims[v]) continue;
            buckets[a][static_cast<size_t>(c[v]) * dims[u] + c[u]].push_back(t);
        }
    }
    std::vector<int> gathered;
    for (int t = 0; t < n; ++t) {
        gathered.clear();
        const int32_t* c = &positions[3 * static_cast<size_t>(t)];
        for (int a = 0; a < 3; ++a) {
            const int u = kOther[a][0], v = kOther[a][1];
            for (int dv = -1; dv <= 1; ++dv)
                for (int du = -1; du <= 1; ++du) {
                    const int cu = c[u] + du, cv = c[v] + dv;
                    if (cu < 0 || cv < 0 || cu >= dims[u] || cv >= dims[v]) continue;
                    const std::vector<int>& bucket = buckets[a][static_cast<size_t>(cv) * dims[u] + cu];
                    gathered.insert(gathered.end(), bucket.begin(), bucket.end());
                }
        }
        std::sort(gathered.begin(), gathered.end());
        gathered.erase(std::unique(gathered.begin(), gathered.end()), gathered.end());
        if (related_.size() + gathered.size() > kMaxRelated) {
            tooLarge_ = true;
            related_.clear();
            related_.shrink_to_fit();
            return;
        }
        for (int r : gathered)
            if (r != t) related_.push_back(r);
        start_[t + 1] = static_cast<int>(related_.size());
    }
}

/*
 * Builds smooth 2D noise from the integer-lattice hash. valueNoise blends the four corner hashes
 * around a point, and fbm sums several octaves of it at rising frequency and falling weight,
 * dividing by the total weight to keep the single-octave range.
 */
#include "paint/Random.h"

#include <cmath>

namespace paint {

float valueNoise(float x, float y, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Quintic fade 6t^5 - 15t^4 + 10t^3 maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both
    // ends, so neighbouring cells join without visible creases.
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fbm(float x, float y, uint32_t seed, int octaves, float lacunarity, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, seed + static_cast<uint32_t>(i) * 131u) * amp;
        norm += amp;
        amp *= gain;
        x = x * lacunarity + 17.3f;
        y = y * lacunarity + 9.1f;
    }
    return sum / norm;
}

}  // namespace paint

// Paints the backgrounds (1024 x 768 JPEG): castle (a castle on a hill at
// dusk, the default), aurora (northern lights over mountains and a lake),
// lagoon (the sun setting over a calm sea) and nebula (deep space). All are
// dark and quiet in the middle, where the heap of tiles stands.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "paint/Files.h"
#include "paint/Random.h"
#include "paint/Shape.h"

using namespace paint;
using namespace paint::sdf;

namespace {

// Every painter below assumes this 1024 x 768 frame.
const int W = 1024, H = 768;

// Stops must ascend by position; t outside the range takes the end colour. Between stops the blend
// is eased, e.g. stops at 0.3 and 0.5 with t = 0.4 give k = 0.5, smoothstep 0.5, the halfway
// colour.
Rgba gradient(const std::vector<std::pair<float, Rgba>>& stops, float t) {
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].first) {
            float k = (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
            return mix(stops[i - 1].second, stops[i].second, smoothstep(0, 1, k));
        }
    return stops.back().second;
}

// The same seed always gives the same sky. pow(u, 1.6) crowds stars toward the top of the band
// 0..maxY*H, pow(u, 3) makes most of them faint, and brightness fades to zero at the band's lower
// edge.
void stars(Image& img, uint64_t seed, int count, float maxY, float brightness) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        float x = rng.uniform() * W, y = std::pow(rng.uniform(), 1.6f) * maxY * H;
        float b = std::pow(rng.uniform(), 3.0f) * brightness * (1.0f - y / (maxY * H));
        // Brighter stars get a wider blob: the radius runs from 0.6 up to 0.6 + 1.2 * b.
        float r = 0.6f + 1.2f * rng.uniform() * b;
        Rgba tint = mix(rgb(0.75f, 0.82f, 1.0f), rgb(1.0f, 0.9f, 0.75f), rng.uniform());
        // Each star adds a Gaussian over a 7 x 7 pixel block, so overlapping stars add up.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
                if (px < 0 || py < 0 || px >= W || py >= H) continue;
                float d2 = (px + 0.5f - x) * (px + 0.5f - x) + (py + 0.5f - y) * (py + 0.5f - y);
                float k = b * std::exp(-d2 / (r * r));
                Rgba& c = img.at(px, py);
                c.r += tint.r * k, c.g += tint.g * k, c.b += tint.b * k;
            }
    }
}

// The centre is untouched until the weighted distance reaches 0.25; a corner gives sqrt(0.25*1.2 +
// 0.25*1.6) ≈ 0.84, past 0.75, so it is scaled by 1 - strength.
void vignette(Image& img, float strength) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float dx = (x + 0.5f) / W - 0.5f, dy = (y + 0.5f) / H - 0.5f;
            float v = 1.0f - strength * smoothstep(0.25f, 0.75f, std::sqrt(dx * dx * 1.2f + dy * dy * 1.6f));
            img.at(x, y) = scale(img.at(x, y), v);
        }
}

// Paints a silhouette of colour c wherever the shape covers, with anti-aliased edges.
void silhouette(Image& img, const Sdf& shape, Rgba c) { paintOver(img, rasterize(shape, W, H, {0, 0}, 1), c); }

// The value is zero on the line y = (base - amp * fbm) * H and falls as p.y grows below it; freq
// sets how many noise units span the width.
Sdf ridge(float base, float amp, float freq, uint32_t seed) {
    return [=](V2 p) { return (base - amp * fbm(p.x / W * freq, 0.5f, seed, 5)) * H - p.y; };
}

// Layers are painted back to front, each over the last: sky and clouds, stars, moon, far hills,
// castle hill, windows, mist, near hills, vignette.
Image castle() {
    Image img(W, H);
    fill(img, [](int x, int y) {
        float t = (y + 0.5f) / H;
        Rgba c = gradient({{0.0f, hex(0x0E1230)},
                           {0.3f, hex(0x2A2A58)},
                           {0.5f, hex(0x5A4470)},
                           {0.62f, hex(0xB0707A)},
                           {0.7f, hex(0xE0A27A)}},
                          t);
        // Thin, warm-lit clouds.
        float cloud = fbm(x / 380.0f, y / 60.0f, 4, 5);
        // Clouds appear only between about 0.15 and 0.68 of the height.
        float band =
            smoothstep(0.52f, 0.7f, cloud) * smoothstep(0.15f, 0.35f, t) * (1.0f - smoothstep(0.55f, 0.68f, t));
        return mix(c, mix(hex(0x6A5A86), hex(0xE6A88A), smoothstep(0.3f, 0.6f, t)), band * 0.5f);
    });
    stars(img, 101, 900, 0.55f, 0.9f);
    // The moon with its halo.
    V2 moon = {W * 0.8f, H * 0.17f};
    // An additive halo falling off over about 70 pixels, slightly stronger in blue.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float d = length(V2{x + 0.5f, y + 0.5f} - moon);
            float halo = 0.22f * std::exp(-d / 70.0f);
            Rgba& c = img.at(x, y);
            c.r += halo * 0.9f, c.g += halo * 0.9f, c.b += halo;
        }
    // The moon disc, radius 30, shaded by noise between 0.86 and 1.02 of its base colour.
    paintOver(img, rasterize(circle(moon, 30), W, H, {0, 0}, 1), [&](int x, int y) {
        float n = fbm(x / 14.0f, y / 14.0f, 9, 3);
        return scale(hex(0xF4EEDC), 0.86f + 0.16f * n);
    });
    // Far hills in haze, the castle hill, the near hills.
    silhouette(img, ridge(0.74f, 0.12f, 3.0f, 21), hex(0x5A4F78));
    // The hill line is highest on screen at x = 0.3 W, under the castle: 0.7 H there and 0.86 H at
    // x = 0 or 0.6 W, before the noise term.
    Sdf hill = [](V2 p) {
        float x = p.x / W;
        return (0.7f + 0.16f * std::pow((x - 0.3f) / 0.3f, 2.0f) - 0.02f * fbm(x * 6, 0.2f, 8, 3)) * H - p.y;
    };
    // The castle: towers with cones and battlements, a keep, curtain walls, a gate.
    float g = H * 0.66f;  // ground line of the castle
    std::vector<Sdf> parts;
    // The body runs from top to 8 pixels below g, so it sinks into the hill; on top goes either a
    // cone wider than the body or five merlons.
    auto tower = [&](float cx, float w, float top, bool cone) {
        parts.push_back(box({cx, (top + g) / 2 + 8}, {w / 2, (g - top) / 2 + 8}));
        if (cone)
            parts.push_back(polygon({{cx - w * 0.68f, top + 2}, {cx, top - w * 1.6f}, {cx + w * 0.68f, top + 2}}));
        else
            for (int i = -2; i <= 2; ++i) parts.push_back(box({cx + i * w * 0.22f, top - 4}, {w * 0.07f, 5}));
    };
    tower(W * 0.2f, 34, g - 120, true);
    tower(W * 0.42f, 34, g - 110, true);
    tower(W * 0.31f, 62, g - 165, false);
    tower(W * 0.31f, 24, g - 205, true);
    tower(W * 0.255f, 22, g - 140, true);
    tower(W * 0.365f, 22, g - 135, true);
    // The curtain wall: centred on the keep, 0.11 W to each side, 40 pixels above and below g -
    // 30.
    parts.push_back(box({W * 0.31f, g - 30}, {W * 0.11f, 40}));
    // Fourteen merlons at g - 72, spaced 0.0157 W from the left tower.
    for (int i = 0; i < 14; ++i) parts.push_back(box({W * 0.2f + i * W * 0.0157f, g - 72}, {3.5f, 4}));
    // The gate is cut as a rounded box at the wall's foot.
    Sdf castleShape = subtract(unite(parts), box({W * 0.31f, g + 2}, {10, 22}, 9));
    // Hill and castle are united so that they are painted in one colour and pass.
    silhouette(img, unite({hill, castleShape}), hex(0x1B1930));
    // Lit windows with a little glow.
    const V2 windows[] = {{W * 0.31f, g - 140},  {W * 0.31f - 14, g - 110}, {W * 0.31f + 14, g - 110},
                          {W * 0.2f, g - 95},    {W * 0.42f, g - 85},       {W * 0.31f, g - 182},
                          {W * 0.255f, g - 118}, {W * 0.365f, g - 112},     {W * 0.27f, g - 40},
                          {W * 0.35f, g - 40}};
    // Each window adds a warm glow over a 48 x 48 block, stretched vertically by the 0.6 weight,
    // then blends in the pane by coverage: 0.5 minus the signed distance, clamped, gives about a
    // one-pixel soft edge.
    for (V2 w : windows) {
        for (int y = int(w.y) - 24; y < int(w.y) + 24; ++y)
            for (int x = int(w.x) - 24; x < int(w.x) + 24; ++x) {
                float d2 = (x + 0.5f - w.x) * (x + 0.5f - w.x) + (y + 0.5f - w.y) * (y + 0.5f - w.y) * 0.6f;
                float k = 0.2f * std::exp(-d2 / 90.0f);
                Rgba& c = img.at(x, y);
                c.r += 0.9f * k, c.g += 0.55f * k, c.b += 0.2f * k;
                float inside = clamp01(0.5f - box(w, {2.2f, 4.5f}, 1.5f)({x + 0.5f, y + 0.5f}));
                c = mix(c, hex(0xFFD27A), inside);
            }
    }
    // Mist in the valley, then the near hills.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The mist is a Gaussian band centred at 0.78 H, broken up by noise.
            float t = (y + 0.5f) / H;
            float mist =
                std::exp(-std::pow((t - 0.78f) / 0.06f, 2.0f)) * (0.5f + 0.5f * fbm(x / 200.0f, y / 40.0f, 12, 4));
            img.at(x, y) = mix(img.at(x, y), hex(0x8A7A9A), mist * 0.4f);
        }
    // The near hills come after the mist, so they stand in front of it.
    silhouette(img, ridge(0.9f, 0.1f, 2.2f, 31), hex(0x14122A));
    silhouette(img, ridge(0.99f, 0.06f, 4.0f, 41), hex(0x0C0B1C));
    vignette(img, 0.35f);
    return img;
}

// Two curtains are added into the sky: k = 0 is lower and brighter. Pixels more than 0.02 below a
// curtain's edge skip it; above the edge light decays exponentially, and the colour turns from
// green to violet with height.
Image aurora() {
    Image img(W, H);
    fill(img, [](int x, int y) {
        float t = (y + 0.5f) / H;
        Rgba c = gradient({{0.0f, hex(0x03060F)}, {0.45f, hex(0x0A1A30)}, {0.65f, hex(0x12304A)}}, t);
        // Curtains: a wavy lower edge, vertical rays fading upward, green below and violet above.
        float u = (x + 0.5f) / W;
        for (int k = 0; k < 2; ++k) {
            float edge = 0.42f + 0.08f * std::sin(u * 5.5f + k * 2.1f) +
                         0.06f * (fbm(u * 3, k * 7.0f, 50 + k, 4) - 0.5f) - k * 0.1f;
            float above = edge - t;
            if (above < -0.02f) continue;
            float rays = 0.5f + 0.5f * fbm(u * 90 + k * 13, t * 2, 60 + k, 3);
            float fall = std::exp(-std::max(0.0f, above) / 0.16f) * smoothstep(-0.02f, 0.015f, above);
            float wave = 0.5f + 0.5f * std::sin(u * 13 + k);
            float i = fall * rays * (0.55f + 0.45f * wave) * (k == 0 ? 0.7f : 0.45f);
            Rgba green = hex(0x3CF0A0), violet = hex(0x8A5AE0);
            Rgba a = mix(green, violet, smoothstep(0.05f, 0.3f, above));
            c.r += a.r * i, c.g += a.g * i, c.b += a.b * i;
        }
        return c;
    });
    stars(img, 202, 1100, 0.65f, 0.8f);
    // Mountains with snow on their upper slopes.
    Sdf range = ridge(0.7f, 0.22f, 2.6f, 71);
    // The snow weight is 1 above 0.55 H and 0 below 0.62 H, patched by noise, so only upper slopes
    // are white.
    paintOver(img, rasterize(range, W, H, {0, 0}, 1), [](int x, int y) {
        float snow =
            smoothstep(0.62f, 0.55f, (y + 0.5f) / H) * smoothstep(0.45f, 0.6f, fbm(x / 30.0f, y / 12.0f, 72, 4));
        return mix(hex(0x0E1828), hex(0x5A7890), snow * 0.7f);
    });
    silhouette(img, ridge(0.76f, 0.05f, 6.0f, 73), hex(0x070C16));
    // The lake mirrors the sky above the shore line, darker and rippled.
    const int shore = static_cast<int>(H * 0.76f);
    // Reflections read from this copy so that mirrored rows never sample rows already replaced.
    Image copy = img;
    for (int y = shore; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float ripple = 3.0f * std::sin(y * 0.9f + 4 * fbm(x / 60.0f, y / 6.0f, 80, 3));
            // The mirror row is 2 * shore - y: shore = 583, so y = 600 reads row 566; ripple
            // shifts x by up to 3 pixels, clamped to the image.
            int sy = std::max(0, 2 * shore - y);
            int sx = std::min(W - 1, std::max(0, x + static_cast<int>(ripple)));
            // Reflections darken from 0.42 at the shore to 0.30 at the bottom.
            img.at(x, y) = scale(copy.at(sx, sy), 0.42f - 0.12f * (y - shore) / float(H - shore));
        }
    vignette(img, 0.4f);
    return img;
}

// The sun sits at 0.56 H, just above the horizon at 0.6 H.
Image lagoon() {
    Image img(W, H);
    const float horizon = 0.6f;
    V2 sun = {W * 0.62f, H * 0.56f};
    fill(img, [&](int x, int y) {
        float t = (y + 0.5f) / H;
        if (t < horizon) {
            Rgba c = gradient(
                {{0.0f, hex(0x1A2250)}, {0.3f, hex(0x4A3A72)}, {0.48f, hex(0xB4607A)}, {0.6f, hex(0xF0A070)}}, t);
            float d = length(V2{x + 0.5f, y + 0.5f} - sun);
            float glow = 0.5f * std::exp(-d / 140.0f);
            float cloud = smoothstep(0.55f, 0.75f, fbm(x / 300.0f, y / 40.0f, 90, 5)) * smoothstep(0.1f, 0.3f, t) *
                          (1 - smoothstep(0.45f, 0.58f, t));
            c = mix(c, hex(0x6A3A5A), cloud * 0.55f);
            return rgb(c.r + glow, c.g + glow * 0.7f, c.b + glow * 0.35f);
        }
        // The sea: darker toward the viewer, with a glittering path under the sun.
        float s = (t - horizon) / (1 - horizon);
        Rgba c = gradient({{0.0f, hex(0x7A5070)}, {0.15f, hex(0x2C3050)}, {1.0f, hex(0x0A1226)}}, s);
        // The sun path widens with s, from 30 pixels at the horizon to 290 at the bottom.
        float path = std::exp(-std::pow((x + 0.5f - sun.x) / (30 + 260 * s), 2.0f));
        float glitter = smoothstep(0.6f, 0.85f, fbm(x / (8 + 30 * s), y / (1.5f + 5 * s), 91, 3));
        float line = 0.5f + 0.5f * std::sin(y * (2.5f - 1.8f * s));
        float i = path * glitter * line * (1.0f - 0.6f * s);
        return rgb(c.r + i * 1.0f, c.g + i * 0.65f, c.b + i * 0.4f);
    });
    // The box reaches down to the horizon line, so the disc is clipped there: its lower edge at
    // 0.56 * 768 + 34 ≈ 464 lies past 460.8.
    paintOver(img, rasterize(intersect(circle(sun, 34), box({sun.x, 0}, {100, H * horizon})), W, H, {0, 0}, 1),
              hex(0xFFE2A8));
    // Distant islands on the horizon.
    Sdf islands = [&](V2 p) {
        float x = p.x / W;
        // Two bumps, at 0.18 W and 0.85 W, plus a little noise.
        float h = std::max(0.0f, 0.05f * std::exp(-std::pow((x - 0.18f) / 0.08f, 2.0f)) +
                                     0.03f * std::exp(-std::pow((x - 0.85f) / 0.05f, 2.0f)) +
                                     0.012f * fbm(x * 12, 0.3f, 93, 3));
        return std::fabs(p.y - H * horizon) > H * 0.2f ? 1.0f
                                                       : (horizon - h) * H - p.y + (p.y > H * horizon ? -1e4f : 0);
    };
    silhouette(img, intersect(islands, [&](V2 p) { return p.y - H * horizon - 1; }), hex(0x2A1E3A));
    vignette(img, 0.4f);
    return img;
}

// Domain warping: wx and wy shift the coordinates of two cloud fields, magenta and blue; teal
// appears where both overlap, and dust darkens by up to 55 percent.
Image nebula() {
    Image img(W, H);
    fill(img, [](int x, int y) {
        float u = (x + 0.5f) / W * 2.2f, v = (y + 0.5f) / H * 1.65f;
        float wx = fbm(u, v, 110, 4), wy = fbm(u + 3.1f, v + 1.7f, 111, 4);
        float a = fbm(u + 1.8f * wx, v + 1.8f * wy, 112, 6);
        float b = fbm(u * 1.7f - wy, v * 1.7f + wx, 113, 6);
        float dust = smoothstep(0.45f, 0.8f, fbm(u * 3 + wx, v * 3, 114, 5));
        Rgba c = hex(0x05060E);
        Rgba magenta = hex(0x7A2A6A), blue = hex(0x1E3A8A), teal = hex(0x1A6A78);
        float ia = std::pow(smoothstep(0.4f, 0.85f, a), 1.5f) * 0.8f,
              ib = std::pow(smoothstep(0.42f, 0.8f, b), 1.5f) * 0.7f;
        c = rgb(c.r + magenta.r * ia + blue.r * ib, c.g + magenta.g * ia + blue.g * ib + teal.g * ia * ib,
                c.b + magenta.b * ia + blue.b * ib);
        return scale(c, 1.0f - 0.55f * dust);
    });
    // With maxY = 1.0, stars cover the full height.
    stars(img, 303, 2200, 1.0f, 0.7f);
    // A few bright stars with a soft cross of light.
    Rng rng(304);
    // Nine bright stars, each a Gaussian core with a horizontal and a vertical streak, painted in
    // an 80 x 80 window clamped to the image.
    for (int i = 0; i < 9; ++i) {
        float x = rng.uniform() * W, y = rng.uniform() * H, b = 0.5f + 0.5f * rng.uniform();
        for (int py = std::max(0, int(y) - 40); py < std::min(H, int(y) + 40); ++py)
            for (int px = std::max(0, int(x) - 40); px < std::min(W, int(x) + 40); ++px) {
                float dx = px + 0.5f - x, dy = py + 0.5f - y;
                float k = b * (std::exp(-(dx * dx + dy * dy) / 6.0f) +
                               0.35f * std::exp(-std::fabs(dy) / 1.2f - std::fabs(dx) / 14.0f) +
                               0.35f * std::exp(-std::fabs(dx) / 1.2f - std::fabs(dy) / 14.0f));
                Rgba& c = img.at(px, py);
                c.r += k * 0.9f, c.g += k * 0.93f, c.b += k;
            }
    }
    vignette(img, 0.35f);
    return img;
}

}  // namespace

// Each background is painted and written in turn as JPEG quality 90 into the backgrounds folder
// under the first argument.
int main(int argc, char** argv) {
    return paint::runGenerator(argc, argv, [&] {
        std::string dir = std::string(argv[1]) + "/backgrounds/";
        writeJpg(dir + "castle.jpg", castle(), 90);
        writeJpg(dir + "aurora.jpg", aurora(), 90);
        writeJpg(dir + "lagoon.jpg", lagoon(), 90);
        writeJpg(dir + "nebula.jpg", nebula(), 90);
    });
}

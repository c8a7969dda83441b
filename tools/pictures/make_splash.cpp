// Paints the start-up pictures named by the "splash" elements of configs.yml:
// textures/splash1.jpg, a heap of Buddy cubes over the golden word mark on
// black, and textures/splash2.jpg, one cube of each shipped tileset side by
// side on deep blue. Both fade into the colour the configuration puts around them.
#include <cmath>
#include <cstdio>
#include <string>

#include "paint/Files.h"
#include "paint/Glyphs.h"
#include "paint/Iso.h"
#include "paint/Random.h"
#include "paint/Tiles.h"

using namespace paint;

namespace {

// Pictures are painted at S * SS = 1024 pixels and shrunk by SS to 512.
const int S = 512, SS = 2;

// Golden lettering with a bevel-like sheen and a dark halo.
void goldWord(Image& img, const std::u32string& word, float em, float centreX, float baseline, float tracking) {
    const Font& font = sansBoldFont();
    Mask m(img.width(), img.height());
    float width = font.textWidth(word, em, tracking);
    font.drawText(m, word, em, centreX - width / 2, baseline, tracking);
    // The blurred mask darkens the background as a halo before the letters are painted over it.
    shade(img, blur(m, em * 0.08f), 0.25f);
    Mask h = blur(m, em * 0.03f);
    paintOver(img, m, [&](int x, int y) {
        // t runs from 0 at 0.75 em above the baseline to 1 at 0.05 em below it, going pale gold,
        // then amber, then brown; at the baseline t is 0.9375.
        float t = (y - (baseline - em * 0.75f)) / (em * 0.8f);
        Rgba c =
            t < 0.5f ? mix(hex(0xFFF0B8), hex(0xE0A030), t * 2) : mix(hex(0xE0A030), hex(0x8A540C), (t - 0.5f) * 2);
        // The gradient of a lightly blurred mask acts as a bevel; the resulting brightness factor
        // stays between 0.6 and 1.5.
        float gx = h.get(x + 1, y) - h.get(x - 1, y), gy = h.get(x, y + 1) - h.get(x, y - 1);
        return scale(c, 1.0f + std::clamp(-(gx * 0.6f + gy * 0.8f) * 1.5f, -0.4f, 0.5f));
    });
}

void fadeEdges(Image& img, Rgba to, float inner, float outer) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            float dx = (x + 0.5f) / img.width() - 0.5f, dy = (y + 0.5f) / img.height() - 0.5f;
            // d blends the square and the round distance from the centre: about 0.5 at the middle
            // of an edge and 0.58 in a corner, so corners always fade fully into the target
            // colour.
            float d = std::max(std::fabs(dx), std::fabs(dy)) * 0.6f + std::sqrt(dx * dx + dy * dy) * 0.4f;
            img.at(x, y) = mix(img.at(x, y), to, smoothstep(inner, outer, d));
        }
}

void glow(Image& img, V2 c, float radius, Rgba color) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            float d = length(V2{x + 0.5f, y + 0.5f} - c) / radius;
            // Gaussian falloff: at one radius from the centre k is about 0.37.
            float k = std::exp(-d * d);
            Rgba& p = img.at(x, y);
            p.r += color.r * k, p.g += color.g * k, p.b += color.b * k;
        }
}

Image titleCard() {
    const int s = S * SS;
    Image img(s, s, rgb(0, 0, 0));
    glow(img, {s * 0.5f, s * 0.42f}, s * 0.4f, rgb(0.16f, 0.12f, 0.06f));
    TilesetArt art = buddyTileset();
    std::vector<Image> painted(64);
    auto face = [&](int i) -> const Image& {
        // Each of the 64 faces is painted once, on first use, and reused afterwards.
        if (painted[static_cast<size_t>(i)].width() == 0) painted[static_cast<size_t>(i)] = paintFace(art, i, 128);
        return painted[static_cast<size_t>(i)];
    };
    IsoView view{{s * 0.5f, s * 0.28f}, s * 0.105f};
    drawGroundShadow(img, view, -0.2f, -0.2f, 3.2f, 3.2f, 0.6f);
    // A stepped pyramid, 3 x 3, 2 x 2 and one cube, each level centred on the
    // one below; drawn level by level, far cubes first.
    Rng rng(5);
    for (int level = 0; level < 3; ++level) {
        int n = 3 - level;
        // Walking the diagonals x + z = sum in rising order draws far cubes before near ones; the
        // fixed seed gives the same faces every run, but any change to the loop order changes
        // which cube gets which face.
        for (int sum = 0; sum <= 2 * (n - 1); ++sum)
            for (int x = 0; x < n; ++x) {
                int z = sum - x;
                if (z < 0 || z >= n) continue;
                // Each level is shifted by half a cube so it sits centred on the level below.
                float offset = level * 0.5f;
                int top = rng.below(64), left = rng.below(64), right = rng.below(64);
                drawCube(img, view, x + offset, static_cast<float>(level), z + offset, face(top), face(left),
                         face(right));
            }
    }
    goldWord(img, U"TESSARA", s * 0.16f, s * 0.5f, s * 0.86f, s * 0.012f);
    fadeEdges(img, rgb(0, 0, 0), 0.4f, 0.5f);
    return downsample(img, SS);
}

Image tilesetsCard() {
    const int s = S * SS;
    Rgba background = hex(0x0A0F1E);
    Image img(s, s, background);
    glow(img, {s * 0.5f, s * 0.5f}, s * 0.42f, rgb(0.08f, 0.12f, 0.2f));
    Rng rng(17);
    for (int i = 0; i < 300; ++i) {
        V2 p = {rng.uniform() * s, rng.uniform() * s};
        // Cubing the random value makes most of the 300 stars faint; each touches at most a 9x9
        // pixel square, clipped to the image.
        float b = std::pow(rng.uniform(), 3.0f) * 0.8f, r = 1.2f + 1.5f * b;
        for (int y = std::max(0, int(p.y) - 4); y < std::min(s, int(p.y) + 5); ++y)
            for (int x = std::max(0, int(p.x) - 4); x < std::min(s, int(p.x) + 5); ++x) {
                float k = b * clamp01(r + 0.5f - length(V2{x + 0.5f, y + 0.5f} - p));
                img.at(x, y) = mix(img.at(x, y), rgb(0.8f, 0.85f, 1.0f), k);
            }
    }
    const TilesetArt sets[] = {celestialTileset(), buddyTileset(), scriptsTileset()};
    // One set of face indices (top, left, right) per tileset, in the order of sets.
    const int picks[3][3] = {{43, 22, 12}, {0, 9, 31}, {6, 28, 52}};
    for (int k = 0; k < 3; ++k) {
        // The middle cube sits higher than the two at the sides.
        float cx = s * (0.2f + 0.3f * k), top = s * (k == 1 ? 0.3f : 0.36f);
        IsoView view{{cx, top}, s * 0.15f};
        drawGroundShadow(img, view, -0.1f, -0.1f, 1.1f, 1.1f, 0.5f);
        drawCube(img, view, 0, 0, 0, paintFace(sets[k], picks[k][0], 128), paintFace(sets[k], picks[k][1], 128),
                 paintFace(sets[k], picks[k][2], 128));
    }
    fadeEdges(img, background, 0.38f, 0.5f);
    return downsample(img, SS);
}

}  // namespace

int main(int argc, char** argv) {
    return paint::runGenerator(argc, argv, [&] {
        std::string dir = std::string(argv[1]) + "/textures/";
        writeJpg(dir + "splash1.jpg", titleCard(), 94);
        writeJpg(dir + "splash2.jpg", tilesetsCard(), 94);
    });
}

// Paints the textures of the game folder's textures/ and the program icon:
// the blank tile body, the controls (select arrow, slider bar and knob, edit
// box), the information panel, the particle sprites (spark, blast, start), the
// lightning bolt, the emblem's fake glow, and icon.bmp.
#include <cmath>
#include <cstdio>
#include <string>

#include "paint/Files.h"
#include "paint/Glyphs.h"
#include "paint/Iso.h"
#include "paint/Random.h"
#include "paint/Shape.h"
#include "paint/Tiles.h"

using namespace paint;
using namespace paint::sdf;

namespace {

// A picture in unit coordinates: f(u, v) for u, v in 0..1 at pixel centres.
Image unitPicture(int w, int h, const std::function<Rgba(float, float)>& f) {
    Image img(w, h);
    // Samples at pixel centres: with w = 64, x = 0 gives u ≈ 0.008 and x = 63 gives u ≈ 0.992, so
    // the picture is symmetric about 0.5.
    fill(img, [&](int x, int y) { return f((x + 0.5f) / w, (y + 0.5f) / h); });
    return img;
}

// A white shape with a soft shadow below it, for tinted controls.
Image tintable(int w, int h, const Sdf& shape, const std::function<float(float, float)>& brightness) {
    Mask m = rasterize(shape, w, h, {0, 0}, 1.0f);
    // The shadow is the blurred shape moved 1.5 pixels down, so it shows mainly below the shape.
    Mask shadow = blur(m, 1.5f).shifted(0, 1.5f);
    Image img(w, h, rgb(0.15f, 0.15f, 0.15f, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.at(x, y).a = shadow.at(x, y) * 0.45f;
    paintOver(img, m, [&](int x, int y) {
        float b = brightness((x + 0.5f) / w, (y + 0.5f) / h);
        return rgb(b, b, b);
    });
    return img;
}

Image selectArrow() {
    // A rounded triangle pointing right; the left arrow is the same picture mirrored.
    Sdf tri = grow(polygon({{20, 14}, {50, 32}, {20, 50}}), 3.0f);
    // Brightness runs from 1 at the top to 0.78 at the bottom.
    return tintable(64, 64, tri, [](float, float v) { return 1.0f - 0.22f * v; });
}

Image sliderBar() {
    const int w = 256, h = 32;
    // A half height of 9 equal to the corner radius of 9 makes both ends full semicircles, with
    // the bar spanning rows 7 to 25.
    Sdf bar = box({w / 2.0f, h / 2.0f}, {w / 2.0f - 2, 9}, 9);
    Mask fillMask = rasterize(bar, w, h, {0, 0}, 1);
    Mask rim = rasterize(outline(bar, 0.9f), w, h, {0, 0}, 1);
    Mask inner = rasterize(grow(bar, -1.5f), w, h, {0, 0}, 1);
    Image img(w, h, rgb(1, 1, 1, 0));
    // A translucent groove, darker along its top edge, with a bright rim.
    paintOver(img, fillMask, [&](int, int y) {
        // t runs from 0 at the bar's top row (7) to 1 at its bottom (25), so the groove brightens
        // from 0.75 to 1.
        float t = (y - 7.0f) / 18.0f;
        return rgb(0.75f + 0.25f * t, 0.75f + 0.25f * t, 0.75f + 0.25f * t, 0.55f);
    });
    Mask topShade = inner;
    // Removing the inner shape moved down by 3 leaves a band about 3 rows thick along the inner
    // top edge.
    topShade.subtract(inner.shifted(0, 3));
    paintOver(img, topShade, rgb(0.3f, 0.3f, 0.3f), 0.5f);
    paintOver(img, rim, rgb(1, 1, 1), 0.95f);
    return img;
}

Image sliderKnob() {
    const int s = 64;
    V2 c = {32, 31};
    Mask disc = rasterize(circle(c, 26), s, s, {0, 0}, 1);
    Mask shadow = blur(disc, 2.5f).shifted(0, 2.5f);
    Image img(s, s, rgb(0.1f, 0.1f, 0.1f, 0));
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) img.at(x, y).a = shadow.at(x, y) * 0.5f;
    paintOver(img, disc, [&](int x, int y) {
        // dx and dy run from -1 to 1 across the disc, and dz is the height of a unit hemisphere
        // above that point.
        float dx = (x + 0.5f - c.x) / 26, dy = (y + 0.5f - c.y) / 26;
        float dz = std::sqrt(std::max(0.0f, 1 - dx * dx - dy * dy));
        float diffuse = std::max(0.0f, -0.45f * dx - 0.6f * dy + 0.66f * dz);
        // The light comes from the upper left and front. The exponent 40 keeps the highlight
        // small: at the centre it adds only about 0.0009, and b ≈ 0.55 + 0.45 * 0.66 ≈ 0.85.
        float specular = std::pow(std::max(0.0f, -0.3f * dx - 0.45f * dy + 0.84f * dz), 40.0f);
        // Darkens the outer fifth of the radius so the knob's edge reads as curved.
        float rim = smoothstep(0.8f, 1.0f, std::sqrt(dx * dx + dy * dy));
        float b = 0.55f + 0.45f * diffuse - 0.25f * rim + 0.5f * specular;
        return rgb(b, b, b);
    });
    return img;
}

Image editBox() {
    const int w = 256, h = 64;
    Sdf shape = box({w / 2.0f, h / 2.0f}, {w / 2.0f - 3, h / 2.0f - 3}, 12);
    Mask body = rasterize(shape, w, h, {0, 0}, 1);
    Mask border = rasterize(outline(shape, 1.0f), w, h, {0, 0}, 1);
    Mask inner = rasterize(grow(shape, -2), w, h, {0, 0}, 1);
    Image img(w, h, rgb(0, 0, 0, 0));
    paintOver(img, body, [](int, int y) {
        float t = y / 64.0f;
        return rgb(0.03f + 0.05f * t, 0.04f + 0.05f * t, 0.08f + 0.06f * t, 0.62f);
    });
    // The inner shape minus a blurred copy moved 4 pixels down leaves a soft shadow band inside
    // the top edge.
    Mask topShadow = inner;
    topShadow.subtract(blur(inner, 2).shifted(0, 4));
    paintOver(img, topShadow, rgb(0, 0, 0), 0.5f);
    paintOver(img, border, rgb(0.92f, 0.88f, 0.74f), 0.85f);
    return img;
}

Image infoPanel() {
    // Left half: a cap with a rounded top-left corner; right half: identical
    // columns that stretch over the fields.
    const int w = 128, h = 64;
    auto shapeAt = [](V2 p) {
        const float left = 4, top = 5, r = 54;
        V2 c = {left + r, top + r};
        // Distance to a circle of radius 54 centred at (58, 59) in the top-left corner region.
        // Elsewhere the larger of the two edge distances applies, so the shape has no right or
        // bottom edge and runs to the picture's sides; e.g. (100, 30) gives max(-96, -25) = -25.
        if (p.x < c.x && p.y < c.y) return length(p - c) - r;
        return std::max(left - p.x, top - p.y);
    };
    Mask body = rasterize(shapeAt, w, h, {0, 0}, 1);
    Mask line = rasterize(outline(shapeAt, 1.2f), w, h, {0, 0}, 1);
    line.intersect(rasterize([](V2 p) { return p.y - 58.0f; }, w, h, {0, 0}, 1));  // not along the bottom
    // The background has the panel's hue at zero alpha, so soft edges blend toward that colour.
    Image img(w, h, rgb(0.05f, 0.07f, 0.13f, 0));
    paintOver(img, body, [](int, int y) {
        float t = y / 64.0f;
        return rgb(0.09f - 0.05f * t, 0.12f - 0.06f * t, 0.24f - 0.12f * t, 0.72f + 0.12f * t);
    });
    paintOver(img, line, rgb(0.95f, 0.76f, 0.32f), 0.95f);
    return img;
}

float sparkIntensity(float u, float v) {
    float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    float r = std::sqrt(x * x + y * y);
    // A tight bright core plus a wider dimmer halo.
    float core = std::exp(-r * r / 0.012f) + 0.45f * std::exp(-r * r / 0.09f);
    // A four-armed star along the axes: each arm is thin across (0.035) and long along (0.35).
    float rays = std::exp(-std::fabs(y) / 0.035f) * std::exp(-std::fabs(x) / 0.35f) +
                 std::exp(-std::fabs(x) / 0.035f) * std::exp(-std::fabs(y) / 0.35f);
    // Coordinates rotated by 45 degrees, for weaker and shorter diagonal arms.
    float dx = (x + y) * 0.7071f, dy = (x - y) * 0.7071f;
    float diag = 0.45f * (std::exp(-std::fabs(dy) / 0.03f) * std::exp(-std::fabs(dx) / 0.18f) +
                          std::exp(-std::fabs(dx) / 0.03f) * std::exp(-std::fabs(dy) / 0.18f));
    // Fades to zero by r = 1, so the square's corners stay empty. At the centre the sum is 1.45 +
    // 1.6 + 0.9 = 3.95, clamped to 1.
    float fade = 1.0f - smoothstep(0.6f, 1.0f, r);
    return clamp01((core + 0.8f * rays + diag) * fade);
}

Image spark(bool alpha) {
    return unitPicture(64, 64, [&](float u, float v) {
        float i = sparkIntensity(u, v);
        // The TGA form carries the intensity as alpha too; the JPEG form has no alpha.
        return alpha ? rgb(i, i, i, i) : rgb(i, i, i);
    });
}

Image blast() {
    return unitPicture(128, 128, [](float u, float v) {
        float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
        float r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
        float rays = fbm(a * 4.0f + 10, r * 1.5f, 5, 3);
        // Only the strongest noise survives the threshold; squaring sharpens it, and the
        // exponential shortens the streaks with distance.
        float streak = std::pow(clamp01(rays * 1.4f - 0.35f), 2.0f) * std::exp(-r / 0.45f);
        float i = std::exp(-r * r / 0.02f) + 0.55f * std::exp(-r * r / 0.14f) + 0.8f * streak;
        i *= 1.0f - smoothstep(0.7f, 1.0f, r);
        // Green and blue are scaled down slightly for a warm white.
        return rgb(clamp01(i), clamp01(i * 0.97f), clamp01(i * 0.92f));
    });
}

Image start() {
    return unitPicture(128, 128, [](float u, float v) {
        float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
        float r = std::sqrt(x * x + y * y);
        // A thin Gaussian ring peaking at r = 0.72, with width 0.07.
        float ring = std::exp(-std::pow((r - 0.72f) / 0.07f, 2.0f));
        float glow = 0.35f * std::exp(-r * r / 0.18f) + 0.25f * std::exp(-std::pow((r - 0.72f) / 0.2f, 2.0f));
        float i = (ring + glow) * (1.0f - smoothstep(0.88f, 1.0f, r));
        return rgb(clamp01(i), clamp01(i), clamp01(i));
    });
}

Image lightning() {
    // Across u: a white-hot core that wanders a little along v, in a violet-blue glow.
    return unitPicture(64, 256, [](float u, float v) {
        // The core wanders through three sine periods along v, with low-frequency noise on top.
        float centre = 0.5f + 0.07f * std::sin(v * 2 * kPi * 3 + 0.7f) + 0.05f * (fbm(0.5f, v * 14, 3, 3) - 0.5f);
        float d = std::fabs(u - centre);
        float core = std::exp(-std::pow(d / 0.045f, 2.0f));
        float glow = std::exp(-std::pow(d / 0.2f, 2.0f)) * (0.75f + 0.25f * fbm(u * 3, v * 9, 7, 3));
        // Brings both sides to zero at the picture's left and right edges.
        float fade = 1.0f - smoothstep(0.36f, 0.5f, std::fabs(u - 0.5f));
        return rgb(clamp01((core + glow * 0.55f) * fade), clamp01((core + glow * 0.6f) * fade),
                   clamp01((core + glow * 1.0f) * fade));
    });
}

Image blurFake() {
    // The emblem's word, blurred, in the top third (where the glow quads sample).
    const int s = 256;
    Font font("DejaVuSans-Bold.ttf");
    std::u32string word = U"TESSARA";
    float em = 40, tracking = 2;
    float width = font.textWidth(word, em, tracking);
    // Scales the em so the word is 160 pixels wide. Tracking stays at 2 pixels and does not scale,
    // so the width is measured again.
    em *= 160.0f / width;
    width = font.textWidth(word, em, tracking);
    Mask text(s, s);
    // Centres the word across the picture; its baseline sits 51 + 0.36 em pixels down.
    font.drawText(text, word, em, (s - width) / 2, 51 + em * 0.36f, tracking);
    // A tight blur and a wide one, with the wide one weighted more, give a bright edge and a broad
    // halo.
    Mask near = blur(text, 4.0f), far = blur(text, 12.0f);
    Image img(s, s, rgb(0, 0, 0));
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            float i = clamp01(near.at(x, y) * 0.9f + far.at(x, y) * 1.3f);
            // Fades out between rows 70 and 84, keeping the glow within the top third of the 256
            // rows.
            i *= 1.0f - smoothstep(70, 84, static_cast<float>(y));
            img.at(x, y) = rgb(i, i, i);
        }
    return img;
}

Image icon() {
    const int big = 256;
    TilesetArt art = buddyTileset();
    Image img(big, big, rgb(0.1f, 0.1f, 0.1f, 0));
    // The view is centred in the picture with a scale of 0.47 of its side.
    IsoView view{{big * 0.5f, big * 0.5f}, big * 0.47f};  // the cube spans two edges around the middle
    drawCube(img, view, 0, 0, 0, paintFace(art, 0, 128), paintFace(art, 9, 128), paintFace(art, 31, 128));
    // Painted at 256 pixels and reduced to 64, which smooths the cube's edges.
    return resize(img, 64, 64);
}

}  // namespace

int main(int argc, char** argv) {
    // runGenerator has already required exactly one argument, so argv[1] exists inside the lambda.
    return paint::runGenerator(argc, argv, [&] {
        std::string dir = std::string(argv[1]) + "/textures/";
        // The plain tile body uses the style of the buddy tileset.
        TileStyle ivory = buddyTileset().style;
        writeJpg(dir + "tile.jpg", paintBody(256, ivory), 92);
        writeTga(dir + "tri.tga", selectArrow());
        writeTga(dir + "tr1.tga", sliderBar());
        writeTga(dir + "tr2.tga", sliderKnob());
        writeTga(dir + "edit.tga", editBox());
        writeTga(dir + "ipanel.tga", infoPanel());
        writeTga(dir + "spark.tga", spark(true));
        writeJpg(dir + "spark.jpg", spark(false), 95);
        writeJpg(dir + "blast.jpg", blast(), 95);
        writeJpg(dir + "start.jpg", start(), 95);
        writeJpg(dir + "lighting.jpg", lightning(), 95);
        writeJpg(dir + "blur_fake.jpg", blurFake(), 95);
        writeBmp(std::string(argv[1]) + "/icon.bmp", icon());
    });
}

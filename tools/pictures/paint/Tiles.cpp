/*
 * Paints a tile in two stages. paintBody fills a size-by-size image with a noisy material colour,
 * shades a rounded bevel from the distance to the edge, can engrave a frame line, and darkens the
 * rim groove. paintTile then reads a Face's inks, adds a soft shadow of them, paints each ink with
 * its vertical gradient, and lights the cut walls from the gradient of the blurred ink coverage.
 * All ink calls on a Face must happen before paintTile reads it. The font getters open each font
 * on first use and return the same object on later calls.
 */
#include "paint/Tiles.h"

#include <algorithm>
#include <cmath>

#include "paint/Random.h"

namespace paint {

namespace {

// The same rounded-box distance as sdf::box, centred on the origin with equal half sizes, and
// called directly per pixel without building a closure.
float roundBox(V2 p, float half, float radius) {
    V2 d = {std::fabs(p.x) - half + radius, std::fabs(p.y) - half + radius};
    V2 o = {std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return length(o) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}

Rgba material(const TileStyle& s, float fx, float fy, int size) {
    // Diagonal base shade. fx and fy run from 0 to 1 across the tile, so t goes from 0.15 at the
    // top left to 0.85 at the bottom right, weighted slightly toward y.
    float t = clamp01(0.15f + 0.7f * (fx * 0.45f + fy * 0.55f));
    Rgba c = mix(s.light, s.dark, t);
    (void)size;
    switch (s.material) {
        case Material::Ivory: {
            // Fine grain and faint lengthwise fibres.
            float grain = valueNoise(fx * 90, fy * 90, s.seed) - 0.5f;
            float fibre = fbm(fx * 3, fy * 26, s.seed + 7, 3) - 0.5f;
            // A multiplicative change of a few percent. Grain and fibre are centred on zero, so
            // the average colour stays near the base colour.
            c = scale(c, 1.0f + grain * 0.025f + fibre * 0.05f);
            break;
        }
        case Material::Jade: {
            // Cloudy marbling with pale veins, warped by a second noise.
            float wx = fbm(fx * 2.5f, fy * 2.5f, s.seed + 3, 4), wy = fbm(fx * 2.5f + 5, fy * 2.5f, s.seed + 4, 4);
            float cloud = fbm(fx * 3 + wx * 1.6f, fy * 3 + wy * 1.6f, s.seed, 5);
            // vein peaks at 1 where the fbm crosses 0.5 and falls below zero once the fbm is about
            // 0.07 away from it, which gives thin lines. clamp01 below discards the negative part.
            float vein = 1.0f - std::fabs(fbm(fx * 2 + wy * 2, fy * 2 + wx * 2, s.seed + 9, 4) - 0.5f) * 14;
            c = mix(c, s.dark, smoothstep(0.35f, 0.75f, cloud) * 0.45f);
            c = mix(c, hex(0xF4FBF2), clamp01(vein) * 0.22f);
            c = scale(c, 1.0f + (valueNoise(fx * 80, fy * 80, s.seed + 2) - 0.5f) * 0.02f);
            break;
        }
        case Material::Parchment: {
            float cloud = fbm(fx * 4, fy * 4, s.seed, 5) - 0.5f;
            float grain = valueNoise(fx * 110, fy * 110, s.seed + 1) - 0.5f;
            c = scale(c, 1.0f + cloud * 0.09f + grain * 0.03f);
            break;
        }
    }
    return c;
}

}  // namespace

Image paintBody(int size, const TileStyle& s) {
    Image img(size, size);
    // All widths are in pixels. For size 128 with the default style, the corner is about 9, the
    // bevel about 10.9 and the rim 2.56.
    const float half = size / 2.0f, radius = s.corner * size, bevel = s.bevel * size, rimWidth = 0.02f * size;
    // Points up and to the left in image coordinates, where y runs down, and has unit length.
    const V2 toLight = {-0.6f, -0.8f};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            V2 p = {x + 0.5f - half, y + 0.5f - half};
            // With half - 0.5, the outermost pixel centres lie exactly on the face edge, so e is 0
            // there along the straight sides.
            float d = roundBox(p, half - 0.5f, radius);
            float e = -d;  // distance inside the face edge, pixels
            Rgba c = material(s, (x + 0.5f) / size, (y + 0.5f) / size, size);
            // Rounded bevel: the surface falls off toward the edge along the outward normal.
            if (e < bevel) {
                // Central differences of the box distance across one pixel give the outward
                // direction at this pixel.
                float gx =
                    roundBox({p.x + 0.5f, p.y}, half - 0.5f, radius) - roundBox({p.x - 0.5f, p.y}, half - 0.5f, radius);
                float gy =
                    roundBox({p.x, p.y + 0.5f}, half - 0.5f, radius) - roundBox({p.x, p.y - 0.5f}, half - 0.5f, radius);
                float gl = std::sqrt(gx * gx + gy * gy) + 1e-6f;
                V2 outward = {gx / gl, gy / gl};
                float t = clamp01(e / bevel);
                // The falloff is steepest at the edge, where t = 0 gives a slope of 1, and reaches
                // 0 at the inner side of the bevel.
                float slope = std::pow(1.0f - t, 1.6f);
                float lit = dot(outward, toLight);
                // The edge can brighten by up to 26% where it faces the light and darken by up to
                // 58% where it faces away. At the edge, lit = 1 gives 1 + 0.42 - 0.16 = 1.26.
                c = scale(c, 1.0f + slope * (0.42f * lit - 0.16f));
            }
            if (s.frame) {
                float inset = bevel + 0.035f * size;
                // f is the distance to a frame line of half-width 0.011 x size, inset inside the
                // bevel. line turns it into coverage in the same way rasterize does.
                float f = std::fabs(roundBox(p, half - inset, radius * 0.6f)) - 0.011f * size;
                float line = clamp01(0.5f - f);
                // glint is the same line shifted one pixel down and to the right. Its +0.10 lifts
                // that side, while the -0.22 of line still wins wherever the two overlap.
                float glint =
                    clamp01(0.5f - (std::fabs(roundBox({p.x - 1.0f, p.y - 1.0f}, half - inset, radius * 0.6f)) -
                                    0.011f * size));
                c = scale(c, 1.0f + glint * 0.10f - line * 0.22f);
            }
            // The dark groove between neighbouring cubes, anti-aliased at its inner edge.
            float groove = clamp01((rimWidth - e) / 1.5f + 0.5f);
            c = mix(c, s.rim, groove * 0.9f);
            // Every body pixel is opaque, whatever alpha the style colours carry.
            c.a = 1;
            img.at(x, y) = c;
        }
    return img;
}

// unit_ is pixels per symbol unit. Symbol space spans 2 units, so it covers the symbolArea
// fraction of the face. Size 128 with 0.72 gives 46.08.
Face::Face(int size, float symbolArea) : size_(size), unit_(size * symbolArea / 2) {}

// The origin is the face centre, so symbol point (0, 0) maps to the middle of the face.
Mask Face::shape(const Sdf& s) const { return rasterize(s, size_, size_, {size_ / 2.0f, size_ / 2.0f}, unit_); }

Mask Face::glyph(const Font& font, char32_t cp, float hw, float hh, V2 centre) const {
    float cx = size_ / 2.0f + centre.x * unit_, cy = size_ / 2.0f + centre.y * unit_;
    // The fitting box is converted from symbol units around the centre into pixel corners.
    return font.fitted(cp, size_, size_, cx - hw * unit_, cy - hh * unit_, cx + hw * unit_, cy + hh * unit_);
}

Mask Face::text(const Font& font, const std::u32string& str, float hw, float hh, V2 centre, float tracking) const {
    // Set the text large, find its ink box, then scale that box into the wanted one.
    const int big = size_ * 4;
    float em = big * 0.5f;
    float width = font.textWidth(str, em, tracking * em);
    // Width plus one em of slack. Drawing starts half an em in with the baseline at 0.7 of the
    // height, which leaves room for ink that overhangs.
    Mask large(static_cast<int>(width + em), big);
    font.drawText(large, str, em, em * 0.5f, big * 0.7f, tracking * em);
    // The bounds start inverted, so the first inked pixel sets all four of them.
    int x0 = large.width(), y0 = large.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            if (large.at(x, y) > 0.0f)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Mask out(size_, size_);
    // With no ink at all, for example an empty string, x1 stays -1 and an empty mask is returned.
    if (x1 < 0) return out;
    float bw = x1 + 1.0f - x0, bh = y1 + 1.0f - y0;
    // One scale for both axes keeps the aspect ratio. For example, a 200 by 100 ink box into hw
    // 0.8, hh 0.3 with unit 46 gives min(0.368, 0.276) = 0.276.
    float s = std::min(2 * hw * unit_ / bw, 2 * hh * unit_ / bh);  // target pixels per large pixel
    float cx = size_ / 2.0f + centre.x * unit_, cy = size_ / 2.0f + centre.y * unit_;
    const int n = 4;
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            float acc = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    float px = x + (i + 0.5f) / n, py = y + (j + 0.5f) / n;
                    // Each subsample is mapped back into the large mask so that the centre of the
                    // ink box lands on the target centre. Averaging 4 by 4 subsamples smooths the
                    // large reduction in size.
                    acc += large.sample(x0 + bw / 2 + (px - cx) / s, y0 + bh / 2 + (py - cy) / s);
                }
            out.at(x, y) = acc / (n * n);
        }
    return out;
}

// A solid ink stores its colour as both ends of the gradient.
void Face::ink(const Mask& m, Rgba color) { inks_.push_back({m, color, color}); }
void Face::inkGradient(const Mask& m, Rgba top, Rgba bottom) { inks_.push_back({m, top, bottom}); }

Image paintTile(const TileStyle& style, const Face& face) {
    int size = face.size();
    Image img = paintBody(size, style);
    Mask all(size, size);
    // all gathers the coverage of every ink for the shadow, relief and sheen passes.
    for (const Face::Ink& ink : face.inks()) all.unite(ink.mask);
    // A faint shadow of the cut, then the inks themselves.
    float k = size / 128.0f;
    shade(img, blur(all, 1.6f * k).shifted(0.8f * k, 1.2f * k), 0.86f);
    for (const Face::Ink& ink : face.inks()) {
        // The gradient runs over the whole face height, not over the ink's own extent.
        paintOver(img, ink.mask, [&](int, int y) {
            float t = static_cast<float>(y) / size;
            return mix(ink.top, ink.bottom, t);
        });
    }
    // Engraving: the wall of the cut is in shadow toward the light and lit away from it.
    Mask h = blur(all, 0.9f * k);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Central differences of the blurred coverage; gx and gy point toward more ink.
            float gx = (h.get(x + 1, y) - h.get(x - 1, y)) / 2, gy = (h.get(x, y + 1) - h.get(x, y - 1)) / 2;
            // The gradient is dotted with the weights 0.6 and 0.8 and divided by k, so the relief
            // does not depend on the tile size. The clamp below limits the change to plus or minus
            // 45%.
            float light = -(gx * 0.6f + gy * 0.8f) * style.relief * 2.2f / k;
            Rgba& c = img.at(x, y);
            c = scale(c, 1.0f + std::clamp(light, -0.45f, 0.45f));
            // A soft sheen on the ink, brighter toward the top of each stroke.
            c = scale(c, 1.0f + all.at(x, y) * 0.06f * (1.0f - static_cast<float>(y) / size));
        }
    return img;
}

Image paintFace(const TilesetArt& art, int index, int size) {
    Face face(size);
    // The painter fills face with its inks before paintTile reads them.
    art.faces[static_cast<size_t>(index)](face);
    return paintTile(art.style, face);
}

const Font& sansFont() {
    // A function-local static is built on the first call and shared after that; C++11 makes its
    // construction thread-safe.
    static Font f("DejaVuSans.ttf");
    return f;
}
const Font& sansBoldFont() {
    static Font f("DejaVuSans-Bold.ttf");
    return f;
}
const Font& serifBoldFont() {
    static Font f("DejaVuSerif-Bold.ttf");
    return f;
}
const Font& serifCondensedBoldFont() {
    static Font f("DejaVuSerifCondensed-Bold.ttf");
    return f;
}

}  // namespace paint

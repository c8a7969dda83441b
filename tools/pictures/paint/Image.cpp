/*
 * Holds straight-alpha RGBA pictures and single-channel coverage masks as row-major float vectors,
 * and combines them. Masks are built with the set-like operators, shifted and blurred, then
 * applied to a picture through paintOver, shade or addLight. Each of those places the mask's
 * top-left corner at an offset and skips target pixels that fall outside the picture. Compositing
 * uses the straight-alpha "over" formula. resize shrinks by premultiplied area averaging and
 * enlarges through Image::sample.
 */
#include "paint/Image.h"

#include <algorithm>
#include <cmath>

namespace paint {

// Takes the three low bytes as red, green and blue and divides each by 255, and ignores the top
// byte. For example, 0xFF8000 gives r 1, g about 0.502 and b 0.
Rgba hex(uint32_t value, float a) {
    return {((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f, (value & 0xFF) / 255.0f, a};
}

// Nothing clamps t, so values outside 0..1 extrapolate past x or y.
Rgba mix(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba scale(const Rgba& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Rgba scaleAll(const Rgba& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
// These are the Rec. 601 luma weights, which sum to 1, so white gives 1.
float luma(const Rgba& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// x at or below e0 gives 0, x at or above e1 gives 1, and the midpoint gives 0.5, with zero slope
// at both ends.
float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

Rgba Image::sample(float x, float y) const {
    // Pixel centres sit at half-integers, so the shift makes whole numbers land on centres. x 1.5
    // becomes 1.0, so x0 is 1, fx is 0 and pixel 1 comes back unblended. x 2.0 blends pixels 1 and
    // 2 half and half.
    x -= 0.5f;
    y -= 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto px = [&](int xi, int yi) -> const Rgba& {
        // Clamping each tap makes samples beyond the border repeat the edge pixel.
        xi = std::clamp(xi, 0, width_ - 1);
        yi = std::clamp(yi, 0, height_ - 1);
        return at(xi, yi);
    };
    Rgba top = mix(px(x0, y0), px(x0 + 1, y0), fx);
    Rgba bottom = mix(px(x0, y0 + 1), px(x0 + 1, y0 + 1), fx);
    return mix(top, bottom, fy);
}

// Source pixels that land outside this picture are dropped, and alpha is copied with no blending.
void Image::blit(const Image& src, int x, int y) {
    for (int j = 0; j < src.height(); ++j)
        for (int i = 0; i < src.width(); ++i) {
            int tx = x + i, ty = y + j;
            if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) at(tx, ty) = src.at(i, j);
        }
}

void Image::over(const Image& src, int x, int y, float opacity) {
    for (int j = 0; j < src.height(); ++j)
        for (int i = 0; i < src.width(); ++i) {
            int tx = x + i, ty = y + j;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            const Rgba& s = src.at(i, j);
            Rgba& d = at(tx, ty);
            // opacity scales only the source alpha. Each colour is the alpha-weighted mix divided
            // by outA, so the stored colour stays straight.
            float sa = s.a * opacity;
            float outA = sa + d.a * (1.0f - sa);
            // When both alphas are zero the colour has no weight, so the pixel becomes transparent
            // black instead of being divided by zero.
            if (outA <= 0.0f) {
                d = {};
                continue;
            }
            d.r = (s.r * sa + d.r * d.a * (1.0f - sa)) / outA;
            d.g = (s.g * sa + d.g * d.a * (1.0f - sa)) / outA;
            d.b = (s.b * sa + d.b * d.a * (1.0f - sa)) / outA;
            d.a = outA;
        }
}

Image Image::crop(int x, int y, int w, int h) const {
    Image out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Clamping makes an overhanging crop repeat the border pixels rather than add
            // transparency.
            int sx = std::clamp(x + i, 0, width_ - 1), sy = std::clamp(y + j, 0, height_ - 1);
            out.at(i, j) = at(sx, sy);
        }
    return out;
}

Mask::Mask(int width, int height, float fill)
    : width_(width), height_(height), values_(static_cast<size_t>(width) * height, fill) {}

float Mask::sample(float x, float y) const {
    x -= 0.5f;
    y -= 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Unlike Image::sample, reads go through get, so values fade towards 0 beyond the edge.
    float top = get(x0, y0) + (get(x0 + 1, y0) - get(x0, y0)) * fx;
    float bottom = get(x0, y0 + 1) + (get(x0 + 1, y0 + 1) - get(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

Mask& Mask::unite(const Mask& other) {
    // Each combiner indexes other at this mask's positions, so other must have at least as many
    // values, and equal sizes keep pixels aligned.
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = std::max(values_[i], other.values_[i]);
    return *this;
}

Mask& Mask::subtract(const Mask& other) {
    // Coverage 1 in other clears the pixel and 0 keeps it; for example, 0.8 with 0.5 subtracted
    // gives 0.4.
    for (size_t i = 0; i < values_.size(); ++i) values_[i] *= 1.0f - other.values_[i];
    return *this;
}

Mask& Mask::intersect(const Mask& other) {
    for (size_t i = 0; i < values_.size(); ++i) values_[i] *= other.values_[i];
    return *this;
}

Mask& Mask::multiply(float f) {
    for (float& v : values_) v *= f;
    return *this;
}

Mask Mask::shifted(float dx, float dy) const {
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.at(x, y) = sample(x + 0.5f - dx, y + 0.5f - dy);
    return out;
}

float Mask::sum() const {
    // Accumulating in double keeps rounding small across many pixels.
    double s = 0;
    for (float v : values_) s += v;
    return static_cast<float>(s);
}

namespace {

std::vector<float> kernel(float sigma) {
    // Taps reach three sigma, with at least one on each side: sigma 1 gives radius 3 and 7 taps.
    // Dividing by the total makes the weights sum to 1, so a uniform area keeps its value.
    int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3.0f)));
    std::vector<float> k(2 * radius + 1);
    float total = 0;
    for (int i = -radius; i <= radius; ++i) {
        k[i + radius] = std::exp(-(i * i) / (2.0f * sigma * sigma));
        total += k[i + radius];
    }
    for (float& v : k) v /= total;
    return k;
}

}  // namespace

Mask blur(const Mask& m, float sigma) {
    if (sigma <= 0.0f) return m;
    std::vector<float> k = kernel(sigma);
    int radius = static_cast<int>(k.size() / 2);
    int w = m.width(), h = m.height();
    // A row pass into tmp, then a column pass into out, equals the 2D Gaussian. get reads 0
    // outside, so coverage thins near the border.
    Mask tmp(w, h), out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0;
            for (int i = -radius; i <= radius; ++i) s += m.get(x + i, y) * k[i + radius];
            tmp.at(x, y) = s;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0;
            for (int i = -radius; i <= radius; ++i) s += tmp.get(x, y + i) * k[i + radius];
            out.at(x, y) = s;
        }
    return out;
}

Image blur(const Image& img, float sigma) {
    if (sigma <= 0.0f) return img;
    std::vector<float> k = kernel(sigma);
    int radius = static_cast<int>(k.size() / 2);
    int w = img.width(), h = img.height();
    Image tmp(w, h), out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba s;
            for (int i = -radius; i <= radius; ++i) {
                // Here taps clamp to the edge pixel, so borders keep their colour; the channels
                // are blurred without premultiplying.
                const Rgba& p = img.at(std::clamp(x + i, 0, w - 1), y);
                float f = k[i + radius];
                s.r += p.r * f, s.g += p.g * f, s.b += p.b * f, s.a += p.a * f;
            }
            tmp.at(x, y) = s;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba s;
            for (int i = -radius; i <= radius; ++i) {
                const Rgba& p = tmp.at(x, std::clamp(y + i, 0, h - 1));
                float f = k[i + radius];
                s.r += p.r * f, s.g += p.g * f, s.b += p.b * f, s.a += p.a * f;
            }
            out.at(x, y) = s;
        }
    return out;
}

void paintOver(Image& dst, const Mask& m, const Rgba& c, float opacity, int ox, int oy) {
    paintOver(
        dst, m, [&](int, int) { return c; }, opacity, ox, oy);
}

void paintOver(Image& dst, const Mask& m, const std::function<Rgba(int, int)>& color, float opacity, int ox, int oy) {
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            float cover = m.at(x, y) * opacity;
            // Zero coverage is skipped first, so color is called only for covered pixels that land
            // inside dst.
            if (cover <= 0.0f) continue;
            int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= dst.width() || ty >= dst.height()) continue;
            Rgba c = color(tx, ty);
            // The source alpha is coverage times the colour's own alpha, clamped to 0..1.
            float sa = clamp01(cover * c.a);
            Rgba& d = dst.at(tx, ty);
            float outA = sa + d.a * (1.0f - sa);
            // A transparent pixel under zero alpha is left untouched rather than divided by zero.
            if (outA <= 0.0f) continue;
            d.r = (c.r * sa + d.r * d.a * (1.0f - sa)) / outA;
            d.g = (c.g * sa + d.g * d.a * (1.0f - sa)) / outA;
            d.b = (c.b * sa + d.b * d.a * (1.0f - sa)) / outA;
            d.a = outA;
        }
}

void shade(Image& dst, const Mask& m, float f, int ox, int oy) {
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= dst.width() || ty >= dst.height()) continue;
            // Coverage interpolates the factor: mask 0 gives k 1, mask 1 gives f, and f 0.6 at
            // mask 0.5 gives 0.8. Alpha is unchanged.
            float k = 1.0f + (f - 1.0f) * m.at(x, y);
            Rgba& d = dst.at(tx, ty);
            d.r *= k, d.g *= k, d.b *= k;
        }
}

void addLight(Image& dst, const Mask& m, const Rgba& c, int ox, int oy) {
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= dst.width() || ty >= dst.height()) continue;
            float v = m.at(x, y);
            Rgba& d = dst.at(tx, ty);
            // Channels are not clamped, so they can rise above 1.
            d.r += c.r * v, d.g += c.g * v, d.b += c.b * v;
        }
}

Image resize(const Image& src, int width, int height) {
    Image out(width, height);
    float sx = static_cast<float>(src.width()) / width, sy = static_cast<float>(src.height()) / height;
    // Bilinear sampling is used only when neither axis shrinks; otherwise the area path runs.
    if (sx <= 1.0f && sy <= 1.0f) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.at(x, y) = src.sample((x + 0.5f) * sx, (y + 0.5f) * sy);
        return out;
    }
    // Area average with premultiplied alpha, so transparent pixels do not bleed colour.
    for (int y = 0; y < height; ++y) {
        // Output pixel x covers source span [x*sx, (x+1)*sx). Shrinking 4 to 2 gives sx 2, so
        // output 0 takes source pixels 0 and 1 at full weight, and fractional ends get partial
        // weights wx and wy.
        float y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < width; ++x) {
            float x0 = x * sx, x1 = (x + 1) * sx;
            double r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int j = static_cast<int>(y0); j < static_cast<int>(std::ceil(y1)) && j < src.height(); ++j) {
                float wy = std::min<float>(y1, j + 1) - std::max<float>(y0, j);
                for (int i = static_cast<int>(x0); i < static_cast<int>(std::ceil(x1)) && i < src.width(); ++i) {
                    float wx = std::min<float>(x1, i + 1) - std::max<float>(x0, i);
                    float w = wx * wy;
                    const Rgba& p = src.at(i, j);
                    r += p.r * p.a * w, g += p.g * p.a * w, b += p.b * p.a * w, a += p.a * w;
                    area += w;
                }
            }
            Rgba& o = out.at(x, y);
            // Dividing by total alpha returns straight colour, and alpha is the area-weighted
            // mean. A fully transparent footprint stays transparent black.
            if (a > 0) o = {float(r / a), float(g / a), float(b / a), float(a / area)};
        }
    }
    return out;
}

Mask downsample(const Mask& src, int factor) {
    // Integer division drops leftover rows and columns: width 10 with factor 3 gives 3 columns
    // built from source columns 0 to 8. factor must be positive.
    Mask out(src.width() / factor, src.height() / factor);
    float inv = 1.0f / (factor * factor);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            float s = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) s += src.at(x * factor + i, y * factor + j);
            out.at(x, y) = s * inv;
        }
    return out;
}

Image downsample(const Image& src, int factor) { return resize(src, src.width() / factor, src.height() / factor); }

void fill(Image& dst, const std::function<Rgba(int, int)>& f) {
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x) dst.at(x, y) = f(x, y);
}

}  // namespace paint

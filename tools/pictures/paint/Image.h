// Floating-point pictures and coverage masks, and the few operations every
// generator needs: compositing, blurring and resampling.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace paint {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
// A colour from a 0xRRGGBB number.
Rgba hex(uint32_t value, float a = 1.0f);
Rgba mix(const Rgba& x, const Rgba& y, float t);
Rgba scale(const Rgba& c, float f);     // colour channels only
Rgba scaleAll(const Rgba& c, float f);  // all four channels
float luma(const Rgba& c);
float clamp01(float v);
float smoothstep(float e0, float e1, float x);

// A picture of straight (not premultiplied) colour, rows from the top.
class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Rgba& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    // Bilinear sample at a pixel-space point (pixel centres at +0.5), edges clamped.
    Rgba sample(float x, float y) const;
    std::vector<Rgba>& pixels() { return pixels_; }
    const std::vector<Rgba>& pixels() const { return pixels_; }

    // Copies src into this picture with its top-left corner at (x, y), replacing pixels.
    void blit(const Image& src, int x, int y);
    // Draws src over this picture with its top-left corner at (x, y).
    void over(const Image& src, int x, int y, float opacity = 1.0f);
    Image crop(int x, int y, int w, int h) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Rgba> pixels_;
};

// Coverage in 0..1 per pixel.
class Mask {
public:
    Mask() = default;
    Mask(int width, int height, float fill = 0.0f);

    int width() const { return width_; }
    int height() const { return height_; }
    float& at(int x, int y) { return values_[static_cast<size_t>(y) * width_ + x]; }
    float at(int x, int y) const { return values_[static_cast<size_t>(y) * width_ + x]; }
    // Value at a pixel, 0 outside.
    float get(int x, int y) const { return (x < 0 || y < 0 || x >= width_ || y >= height_) ? 0.0f : at(x, y); }
    float sample(float x, float y) const;  // bilinear, 0 outside
    std::vector<float>& values() { return values_; }
    const std::vector<float>& values() const { return values_; }

    Mask& unite(const Mask& other);      // max
    Mask& subtract(const Mask& other);   // a * (1 - b)
    Mask& intersect(const Mask& other);  // a * b
    Mask& multiply(float f);
    Mask shifted(float dx, float dy) const;
    float sum() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<float> values_;
};

// Separable Gaussian blur; sigma in pixels. Pixels outside count as 0 (masks)
// or as the nearest edge pixel (pictures).
Mask blur(const Mask& m, float sigma);
Image blur(const Image& img, float sigma);

// Paints colour c over dst where the mask covers it.
void paintOver(Image& dst, const Mask& m, const Rgba& c, float opacity = 1.0f, int ox = 0, int oy = 0);
// Paints a per-pixel colour over dst where the mask covers it.
void paintOver(Image& dst, const Mask& m, const std::function<Rgba(int, int)>& color, float opacity = 1.0f, int ox = 0,
               int oy = 0);
// Multiplies the colour of dst by f where the mask covers it (f < 1 darkens).
void shade(Image& dst, const Mask& m, float f, int ox = 0, int oy = 0);
// Adds c * mask to the colour channels of dst (glows).
void addLight(Image& dst, const Mask& m, const Rgba& c, int ox = 0, int oy = 0);

// Area-averaging resize (shrinking) or bilinear (enlarging).
Image resize(const Image& src, int width, int height);
Mask downsample(const Mask& src, int factor);
Image downsample(const Image& src, int factor);

// Fills every pixel from a function of its position.
void fill(Image& dst, const std::function<Rgba(int, int)>& f);

}  // namespace paint

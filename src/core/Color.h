// Colours in memory: four floats red, green, blue, alpha in 0..1.
#pragma once

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }
};

// The two colours the drawing code shares.
inline constexpr Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};

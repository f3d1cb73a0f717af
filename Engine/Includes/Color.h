// Color: four floats r, g, b, a. Intensities are not clamped; the named colours use 0.5 for a full
// channel and 1 for opaque alpha. Plain data: the default constructor leaves it undefined.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

struct Color {
    float r, g, b, a;

    Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Each byte divided by 255: 255 gives 1.0.
    constexpr Color(u8 r_, u8 g_, u8 b_, u8 a_)
        : r(r_ / 255.0f), g(g_ / 255.0f), b(b_ / 255.0f), a(a_ / 255.0f) {}
    // r, g, b from x, y, z; opaque.
    constexpr Color(const Vec3f& v) : r(v.x), g(v.y), b(v.z), a(1.0f) {}
    Color(const Color&) = default;
    Color& operator=(const Color&) = default;

    void Set(float r_, float g_, float b_, float a_) {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
    }
    Color& operator+=(const Color& c) {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    // Scales the intensity; alpha unchanged.
    Color& operator*=(float s) {
        r *= s;
        g *= s;
        b *= s;
        return *this;
    }
};

inline Vec3f::Vec3f(const Color& c) : x(c.r), y(c.g), z(c.b) {}

// A colour component as the byte the graphics processor takes: 255 x value truncated, after
// clamping to 0..1 (so out-of-range values saturate instead of wrapping; NaN gives 0).
inline u8 ColorByte(float v) {
    const float x = 255.0f * v;
    return x >= 255.0f ? 255 : x > 0.0f ? static_cast<u8>(x) : 0;
}

inline constexpr Color COLOR_WHITE(0.5f, 0.5f, 0.5f, 1.0f);
inline constexpr Color COLOR_BLACK(0.0f, 0.0f, 0.0f, 1.0f);
inline constexpr Color COLOR_GREY(0.25f, 0.25f, 0.25f, 1.0f);
inline constexpr Color COLOR_LIGHTGREY(0.33f, 0.33f, 0.33f, 1.0f);
inline constexpr Color COLOR_DARKGREY(0.16f, 0.16f, 0.16f, 1.0f);
inline constexpr Color COLOR_RED(0.5f, 0.0f, 0.0f, 1.0f);
inline constexpr Color COLOR_GREEN(0.0f, 0.5f, 0.0f, 1.0f);
inline constexpr Color COLOR_BLUE(0.0f, 0.0f, 0.5f, 1.0f);
inline constexpr Color COLOR_YELLOW(0.5f, 0.5f, 0.0f, 1.0f);
inline constexpr Color COLOR_CYAN(0.0f, 0.5f, 0.5f, 1.0f);
inline constexpr Color COLOR_MAGENTA(0.5f, 0.0f, 0.5f, 1.0f);
inline constexpr Color COLOR_ORANGE(0.5f, 0.25f, 0.0f, 1.0f);
inline constexpr Color COLOR_BROWN(0.25f, 0.0f, 0.0f, 1.0f);
inline constexpr Color COLOR_LIGHTBLUE(0.25f, 0.25f, 0.5f, 1.0f);
inline constexpr Color COLOR_LIGHTGREEN(0.25f, 0.5f, 0.25f, 1.0f);
inline constexpr Color COLOR_LIGHTRED(0.5f, 0.25f, 0.25f, 1.0f);

// Table trigonometry: sine and cosine from a quarter-wave table with linear interpolation, the
// arc cosine from a logarithmically spaced table plus one slope term, and the arc tangents built
// on it. Gameplay depends on these exact values (cameras, creatures, animation), so they are not
// replaced by the standard library.
//
// The tables are zero until MathInitTables has run (once, early in start-up, main thread); they
// are never rebuilt. Angles are radians.
//
// Host safety: the lookup converts the angle to a step count. An angle too large for a 32-bit
// count is first reduced by whole periods (exact in floating point, same result wherever the
// count fits), and NaN or infinite angles are read as 0, so no undefined conversion takes place.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec2f.h"

// Entry i = cos(i * pi/64) for i = 0 to 32.
extern float gTableCos[33];
// Entry i = acos(1 - x_i), x_i the float with bit pattern 0x38000000 + i * 0x200000.
extern float gTableAcos[64];

// Fills both tables.
void MathInitTables();

namespace TrigoDetail {
constexpr float StepsPerRadian = 20.371832f;  // 64 / pi
constexpr float HalfPi = 1.5707964f;
constexpr float Pi = 3.1415927f;

// One Newton step on a reciprocal square root r of s.
inline float Refine(float r, float s) { return r + 0.5f * r * (1.0f - s * r * r); }
}  // namespace TrigoDetail

inline float O_Cos(float x) {
    float t = std::fabs(x * TrigoDetail::StepsPerRadian);
    if (!(t < 2147483648.0f)) t = t <= FLT_MAX ? std::fmod(t, 128.0f) : 0.0f;
    const s32 n = static_cast<s32>(t);
    const float f = t - static_cast<float>(n);
    const s32 i = n & 31;
    float v;
    if (n & 32)
        v = (1.0f - f) * gTableCos[32 - i] + f * gTableCos[31 - i];
    else
        v = (1.0f - f) * gTableCos[i] + f * gTableCos[i + 1];
    return ((n ^ (n >> 1)) & 32) ? -v : v;
}

inline float O_Sin(float x) {
    return O_Cos(static_cast<float>(static_cast<double>(x) - static_cast<double>(TrigoDetail::HalfPi)));
}

// out.x = sine, out.y = cosine.
inline void O_SinCos(Vec2f& out, float x) {
    out.x = O_Sin(x);
    out.y = O_Cos(x);
}

// Undefined at odd multiples of pi/2 (the callers never pass them).
inline float O_Tan(float x) { return O_Sin(x) / O_Cos(x); }

// Arc cosine in [0, pi]; x is clamped to [-1, 1]. Within 2^-15 of +-1 the slope at the query
// point is applied from the end of the table.
inline float O_ACos(float x) {
    const float c = x <= -1.0f ? -1.0f : (x >= 1.0f ? 1.0f : x);
    const float a = std::fabs(c);
    const float d = 1.0f - a;
    const float s = 2.0f * d - d * d;
    float r = InvSqrt(1.0f, s);
    const u32 bits = std::bit_cast<u32>(d);
    float v;
    if ((bits & 0x7FFFFFFFu) < 0x38000000u) {
        r = TrigoDetail::Refine(r, s);
        v = d * r;
    } else {
        const float x0 = std::bit_cast<float>((bits & 0x07E00000u) | 0x38000000u);
        const u32 i = (bits >> 21) & 63u;
        v = gTableAcos[i] + r * (d - x0);
    }
    return c >= 0.0f ? v : TrigoDetail::Pi - v;
}

inline float O_ASin(float x) {
    return static_cast<float>(static_cast<double>(O_ACos(-x)) - static_cast<double>(TrigoDetail::HalfPi));
}

// Arc tangent in (-pi/2, pi/2).
inline float O_ATan(float x) {
    const float q = 1.0f + x * x;
    const float r = TrigoDetail::Refine(InvSqrt(1.0f, q), q);
    const float v = O_ACos(r);
    return x * r < 0.0f ? -v : v;
}

// Angle of (x, y) in [-pi, pi]; pi/2 for (0, 0).
inline float O_Atan2(float y, float x) {
    const float q = x * x + y * y;
    const float r = TrigoDetail::Refine(InvSqrt(1.0f, q), q);
    const float v = O_ACos(x * r);
    return y * r < 0.0f ? -v : v;
}

inline float Sin(float x) { return O_Sin(x); }
inline float ACos(float x) { return O_ACos(x); }
inline float Tan(float x) { return O_Tan(x); }
inline float Atan2(float y, float x) { return O_Atan2(y, x); }
inline void SinCos(Vec2f& out, float x) { O_SinCos(out, x); }

// Scalar helpers of the maths module: square roots, absolute value, minimum, maximum, clamping,
// powers, degrees and the dead zone. Header-only; no state.
//
// Sqrt and InvSqrt are exact here (the console took hardware estimates; every caller is satisfied
// by an exact root). Both answer 0 for a zero argument instead of an infinity, which the
// normalisations rely on: a zero vector stays zero.
#pragma once

#include <cmath>

#include "Engine/Includes/Types_Z.h"

// 0 for 0; otherwise the square root of x.
inline float Sqrt(float x) {
    if (x == 0.0f) return 0.0f;
    return std::sqrt(x);
}

// a / sqrt(x); 0 when a or x is 0.
inline float InvSqrt(float a, float x) {
    if (a == 0.0f || x == 0.0f) return 0.0f;
    return a / std::sqrt(x);
}

inline float Abs(float x) { return std::fabs(x); }

// On a tie these return the second argument (visible with -0 and +0).
template <class T>
inline T Min(T a, T b) {
    return a < b ? a : b;
}
template <class T>
inline T Max(T a, T b) {
    return a > b ? a : b;
}
// lo when v <= lo, else hi when v >= hi, else v; lo wins when lo is above hi.
template <class T>
inline T Clamp(T v, T lo, T hi) {
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    return v;
}

// x to the power y, computed in double precision and rounded.
inline float Powf(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }

inline float DegToRad(float d) { return (3.1415927f * d) / 180.0f; }

// Dead zone of half-width w: 0 strictly inside (-w, w), otherwise v moved toward 0 by w.
template <class T>
inline T Windowize(T v, T w) {
    if (-w < v && v < w) return T(0);
    if (v < T(0)) return v + w;
    if (v > T(0)) return v - w;
    return v;
}

// Frame-rate independent smoothing. base is the factor by which the remaining gap shrinks in every
// reference step of 0.033 s; dt the frame time in seconds. Callers pass base before dt.
//
// Smooth uses the exact exponential (a power); FastSmooth a two-term approximation of it without
// a power, so the two differ for the same base (base 2 at 1/60 s: about 0.296 against 0.377).
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

// Reference step of the smoothing factors.
inline constexpr float SMOOTH_REFERENCE_STEP = 0.033f;

// Share of the gap that Smooth closes this frame: 1 - 1/base^(dt/0.033).
inline float SmoothFactor(float base, float dt) { return 1.0f - 1.0f / Powf(base, dt / SMOOTH_REFERENCE_STEP); }

// Share of the gap that FastSmooth closes: X (1 - X/2) with X = (base - 1) dt/0.033, 1 once X/2 > 1.
inline float FastSmoothFactor(float base, float dt) {
    const float X = dt * ((base / SMOOTH_REFERENCE_STEP) * (1.0f - 1.0f / base));
    if (X / 2.0f > 1.0f) return 1.0f;
    const float k = X * (1.0f - X / 2.0f);
    return k > 1.0f ? 1.0f : k;
}

// Snaps to `to` once the squared gap is below 1e-6.
inline void Smooth(const Vec3f& from, const Vec3f& to, float base, float dt, Vec3f& out) {
    const Vec3f g = to - from;
    if (g.GetNorm2() < 1e-6f) {
        out = to;
        return;
    }
    out = from + g * SmoothFactor(base, dt);
}

template <class T>
void Smooth(const T& from, const T& to, float base, float dt, T& out);

// Colours: r, g, b approach without a snap; alpha is taken from `to`.
template <>
inline void Smooth<Color>(const Color& from, const Color& to, float base, float dt, Color& out) {
    const float k = SmoothFactor(base, dt);
    const Color c(from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k, to.a);
    out = c;
}

// float, Vec3f and Vec4f (whose sum sets w = 1).
template <class T>
inline void FastSmooth(const T& from, const T& to, float base, float dt, T& out) {
    const float k = FastSmoothFactor(base, dt);
    out = from + (to - from) * k;
}

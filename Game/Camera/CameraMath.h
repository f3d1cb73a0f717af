// Small vector and smoothing helpers shared by the camera modes' files.
#pragma once

#include <cmath>

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Smooth_Z.h"

namespace CameraMath {

// Below this a squared length counts as null and a difference as reached.
constexpr f32 kTiny = 0.000001f;
constexpr f32 kPi = 3.14159265f;
inline const Vec3f kUp(0.0f, 1.0f, 0.0f);

// v normalised, or v as it is when its squared length is kTiny or less.
inline Vec3f Unit(Vec3f v) {
    if (v.GetNorm2() > kTiny) v.Normalize();
    return v;
}

// x moved towards t by the frame's smoothing factor of k (t itself once within kTiny).
inline f32 Follow(f32 x, f32 t, f32 k, f32 dt) {
    if (std::fabs(t - x) < kTiny) return t;
    return x + (t - x) * SmoothFactor(k, dt);
}

}  // namespace CameraMath

// FootPrintsPart: one footprint, a small quad lying on the ground along the creature's heading
// that fades from AlphaMax to nothing over its LifeTime. A plain record, copied by value into
// FootPrints_G's fixed array. Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"

struct FootPrintsPart {
    f32 Age = 0.0f;        // seconds since it was made
    f32 CurAlpha = 1.0f;   // current alpha
    Vec3f Forward{0.0f, 0.0f, 0.0f};  // forward half-axis, world space, in the ground plane
    Vec3f Side{0.0f, 0.0f, 0.0f};     // side half-axis, world space
    Vec3f Pos{0.0f, 0.0f, 0.0f};      // centre, world space
    f32 AlphaMax = 1.0f;   // alpha when new
    f32 HalfSize = 0.1f;   // length of both half-axes
    f32 LifeTime = 1.0f;   // seconds until it is gone

    // Forward and Side from the ground normal and the heading (its horizontal part; a heading
    // with none keeps its own direction), both HalfSize long: set HalfSize first.
    void Calc3DParams(const Vec3f& normal, const Vec3f& heading);
    // Ages it; false once its age passed its life.
    bool Update(f32 dt);
};

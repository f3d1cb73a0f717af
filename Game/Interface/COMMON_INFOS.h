// COMMON_INFOS: what the overlay's draw records share (icons, boxes and text windows), and the
// depths of the overlay's quads. Plain data, main thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"

// Depths of the layer's quads.
constexpr f32 OVERLAY_DEPTH = 0.05f;
constexpr f32 STRIP_DEPTH = 0.051f;
constexpr f32 CAKE_DEPTH = 0.0505f;

// What icons, boxes and text windows share: a screen rectangle, a depth and an optional placement
// on a plane in 3D space (the viewport's top-left at Origin, its width along XAxis, its height
// along YAxis).
struct COMMON_INFOS {
    u8 OnPlane = 0;
    Vec3f Origin = Vec3f(0.0f, 0.0f, 0.0f);
    Vec3f XAxis = Vec3f(0.0f, 0.0f, 0.0f);
    Vec3f YAxis = Vec3f(0.0f, 0.0f, 0.0f);
    Vec3f Spare = Vec3f(0.0f, 0.0f, 0.0f);  // not read by the drawing
    f32 Depth = OVERLAY_DEPTH;
    f32 X1 = 0.0f, Y1 = 0.0f, X2 = 0.0f, Y2 = 0.0f;
    // Text windows lay out inside the polygon instead of the rectangle.
    u8 Shaped = 0;
    s32 NbPoints = 0;
    const Vec2f* Points = nullptr;  // not owned
    Color InfoColor = Color(0.0f, 0.0f, 0.5f, 0.5f);  // not read by the drawing
};

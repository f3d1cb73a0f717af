// PagePointer_G: what the pointer pages (the soup pages, the wire-connect page) use to decide
// which target the remote's pointer is over while they are drawn. The one hit test lives with
// the mini-games (MiniGameTools_G::PointedTarget), which install it here since the pages sit
// below them; the projection is the page's player camera unless a test replaces it.
// Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

// A world point in fractions of the viewport (x right, y down); false when it does not project
// (behind the camera, or no camera).
using PointerProject_G = bool (*)(void* context, const Vec3f& world, f32& x, f32& y);

// The index of the target the pointer (px, py) is over, -1 for none (see PointedTarget).
using PointerHitTest_G = s32 (*)(const Vec3f* checks, const Vec3f* targets, s32 count, f32 px, f32 py,
                                 bool inclusive, PointerProject_G project, void* context);

struct PagePointerHooks_G {
    PointerHitTest_G HitTest = nullptr;  // null: nothing is ever pointed
    PointerProject_G Project = nullptr;  // null: the page's own camera projection
};
inline PagePointerHooks_G gPagePointerHooks;

// MiniGameAim_G: the aiming ray of the pointer games (target shooting, fishing): the unit world
// direction from a camera through the point of a viewport under the pointer. Main thread only.
#pragma once

#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"

class Viewport_Z;

struct MiniGameAim_G {
    // The ray from camera position P towards target T through cursor (fractions of the viewport's
    // own rectangle, 0..1, y downwards). The frame is F = (T - P) normalised, the heading
    // H = (F.x, 0, F.z) normalised, right R = up x H (the engine's left-handed camera right) and
    // up U = F x R. The cursor's pixel offset from the viewport centre (x + w / 2, y + h / 2,
    // integer halves, the viewport's position taken into account) is divided by the viewport's
    // projection scales (GetHSize, GetVSize), so the ray projects back onto the pointed pixel.
    // Zero vector without a viewport, for a viewport without a size or projection yet, for P = T
    // or a vertical F (no heading).
    static Vec3f GetShootingDir(const Viewport_Z* viewport, const Vec3f& cameraPos, const Vec3f& cameraTarget,
                                const Vec2f& cursor);
};

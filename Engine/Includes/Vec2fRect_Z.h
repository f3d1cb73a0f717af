// Vec2fRect_Z: an axis-aligned 2D rectangle, lower corner first. Plain data.
#pragma once

#include "Engine/Includes/Vec2f.h"

struct Vec2fRect_Z {
    Vec2f Lower;
    Vec2f Upper;

    // Bounds included.
    bool Inside(const Vec2f& p) const { return Lower.x <= p.x && p.x <= Upper.x && Lower.y <= p.y && p.y <= Upper.y; }
};

// The 2D point-in-polygon test.
#include "Engine/World/Collision_Z.h"

// Even-odd rule: counts edges crossed by a ray from the point towards -x; odd means inside.
s32 IsPointInNPoly(const Vec2f& point, const Vec2f* poly, s32 count) {
    if (count < 1) return 0;
    const float px = point.x, py = point.y;
    s32 crossings = 0;
    for (s32 i = 0; i < count; ++i) {
        const Vec2f& a = poly[i];
        const Vec2f& b = poly[i + 1 == count ? 0 : i + 1];
        const bool aBelow = a.y < py, bBelow = b.y < py;
        // A corner exactly at py counts as above, which keeps parity right there and drops
        // horizontal edges.
        if (aBelow == bBelow) continue;  // does not straddle the point's height
        if (a.x < px && b.x < px) {
            ++crossings;
            continue;
        }
        if (a.x >= px && b.x >= px) continue;
        const Vec2f& lo = aBelow ? a : b;
        const Vec2f& hi = aBelow ? b : a;
        // Negative when the edge passes left of the point: lo (0,0), hi (2,2), point (1.5,1) gives
        // 2 - 3 = -1.
        if ((hi.x - lo.x) * (py - lo.y) - (hi.y - lo.y) * (px - lo.x) < 0.0f) ++crossings;
    }
    return crossings & 1;
}

// FastBoxVsTriCol: the in/out record of the box-triangle contact generator FastBoxVsTriangle, owned
// by the caller (the physics keeps one and reuses it). Contacts and Depths are arrays of the
// caller with room for at least 8 entries.
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/World/CollisionFastTriangle_Z.h"

struct FastBoxVsTriCol {
    Vec4f Normal;                             // out: unit, from the box toward the triangle, w = 0
    const FastBox_Z* Box;                     // in
    const CollisionFastTriangle_Z* Triangle;  // in
    Vec4f* Contacts;                          // out: world positions (w carries nothing)
    float* Depths;                            // out: never negative
    u8 TestOnly;                              // in: only whether box and triangle overlap
};

// The axis of least penetration found by the separating-axis test, read by the clipping: its
// code (1 the triangle normal, 2 to 4 the box axes, 5 to 13 box axis x triangle edge, 0 none),
// its depth and its unit normal from the box toward the triangle. Each test starts its own.
struct CldBestAxis {
    s32 Axis = 0;
    float Depth = 1e30f;
    Vec4f Normal{0, 0, 0, 0};
};

// Number of contacts written (at most 8): 0 when apart, when the clipped polygon vanishes, for a
// degenerate triangle and for a NaN in the box or triangle (nothing written then); 1 for an
// overlap in test-only mode (nothing written).
s32 FastBoxVsTriangle(FastBoxVsTriCol* col);

// The 13-axis separating test: 1 when no axis separates (best then set), 0 at the first
// separating axis.
s32 _cldTestSeparatingAxes(const FastBoxVsTriCol* col, CldBestAxis& best);
// A face axis: the triangle's three projections relative to the box centre, the box's projected
// radius. 0 when the axis separates, else 1 (best replaced when strictly shallower).
s32 _cldTestFace(float fp0, float fp1, float fp2, float fR, const Vec4f& axis, s32 code, CldBestAxis& best);
// An edge cross-product axis (not normalised): the triangle's two distinct projections. Replaces
// the best only when 1.5 times its normalised depth is strictly below it.
s32 _cldTestEdge(float fp0, float fp1, float fR, const Vec4f& axis, s32 code, CldBestAxis& best);
// Parameters of the closest points of the lines p1 + t1 d1 and p2 + t2 d2 (unit directions): 1,
// or 0 with t1 = t2 = 0 when the lines are parallel.
s32 _cldClosestPointOnTwoLines(const Vec4f& p1, const Vec4f& d1, const Vec4f& p2, const Vec4f& d2, float& t1,
                               float& t2);
// The contacts of the best axis; 0 when the clipped polygon vanishes.
s32 _cldClipping(FastBoxVsTriCol* col, const CldBestAxis& best);

// The clipping pool and index lists: room for the points the clips create and for a polygon
// that gains one point per clip.
constexpr s32 CLD_POOL_SIZE = 20;
constexpr s32 CLD_LIST_SIZE = 9;
// Clips the polygon given by n indices into the pool by the plane (points with plane . p >= 0
// over four components stay; the points carry w = 1). New points go at the pool's next free slot.
// When the pool or the output list is full no more points are added.
void _cldClipPolyToPlane(Vec4f* pool, s32 n, const s32* in, s32* out, s32& outCount, s32& nextFree,
                         const Vec4f& plane);

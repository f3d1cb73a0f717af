// The view volume of a camera and the tests run against it.
//
// FrustrumPlane_Z is one set of six planes in three layouts: camera space, world space, and the
// world planes transposed three at a time, so that one row-vector product gives three signed
// distances. Frustrum_Z is the record at the head of every camera: the viewport rebuilds it each
// frame (Viewport_Z::UpdateFrustrum) and the draw culls against it. OccludedFrustum_Z is the
// view's outline in the XZ plane after zone occlusion, with the scan-line queries the world draw
// walks its grid with; Frustrum2D_Z is the unclipped outline.
//
// Camera space: the eye at the origin looking along +z, +y up, +x right. A plane is a unit normal
// n pointing into the volume and an offset d: p is inside when n.p - d >= 0. Matrices act on row
// vectors (translation in row 3). Plain data, no allocation; main thread only.
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

// Plane indices of a set.
constexpr s32 FRUSTRUM_LEFT = 0;
constexpr s32 FRUSTRUM_RIGHT = 1;
constexpr s32 FRUSTRUM_BOTTOM = 2;
constexpr s32 FRUSTRUM_TOP = 3;
constexpr s32 FRUSTRUM_NEAR = 4;
constexpr s32 FRUSTRUM_FAR = 5;

// Flags of BoxVsFrustrumAndFlags.
constexpr u32 FRUSTRUM_CROSS_EYE = 0x1;
constexpr u32 FRUSTRUM_CROSS_SIDE = 0x2;

struct alignas(16) FrustrumPlane_Z {
    // Unit inward normals in camera space, w = 1: left, right, bottom, top (through the eye),
    // near (0, 0, 1), far (0, 0, -1).
    Vec4f CamPlanes[6];
    // The same normals in world space, w = 1, and their offsets.
    Vec4f WorldPlanes[6];
    f32 Offsets[6];
    // Rows (N0.x, N1.x, N2.x, 1), (N0.y, N1.y, N2.y, 1), (N0.z, N1.z, N2.z, 1), (d0, d1, d2, 1) of
    // world planes 0 to 2, and the same of planes 3 to 5.
    Mat4x4 Planes012;
    Mat4x4 Planes345;
    // The four camera-space side normals, one coordinate a row: (N0.x .. N3.x), (N0.y ..), (N0.z ..).
    Vec4f SidePlanes[3];

    // Builds every field; tx and ty are the tangents of the half-angles along camera x and y.
    void BuildFrustrum(const Mat4x4& world, const Vec3f& position, f32 tx, f32 ty, f32 nearDist, f32 farDist);
    // Recomputes the offsets and the transposed world blocks from the world normals in place.
    void BuildPlane(const Vec3f& position, f32 nearDist, f32 farDist);
};

struct alignas(16) Frustrum_Z {
    // The camera node's world matrix at the last rebuild.
    Mat4x4 WorldMatrix;
    // The plane set of the visible view, and the viewport's second set.
    FrustrumPlane_Z Planes;
    FrustrumPlane_Z Planes2;
    f32 Near = 0.1f;
    // The far distance after occlusion (equals Far when no occluder closes the view).
    f32 OccludedFar = 60.0f;
    f32 Far = 60.0f;
    // Squared radius of the sphere about Center holding the eight corners.
    f32 RadiusSq = 0.0f;
    Vec3f Center{0, 0, 0};
    Vec3f Dir{0, 0, 1};
    Vec3f Up{0, 1, 0};
    Vec3f BoxMin{0, 0, 0};
    Vec3f BoxMax{0, 0, 0};
    // (x, z) of the box, or the bounding rectangle of the occluded outline.
    Vec2f XZMin{0, 0};
    Vec2f XZMax{0, 0};
    Vec3f Position{0, 0, 0};
    // Half extents of the far rectangle along camera x and y, as the box test uses them.
    f32 FarHalfWidth = 0.0f;
    f32 FarHalfHeight = 0.0f;
    // The far distance of the box test (always the far clip).
    f32 BoxFar = 60.0f;
    // Near corners 0 to 3, then far corners 0 to 3: upper left, lower left, lower right, upper
    // right as the camera sees them.
    Vec3f Corners[8];

    Frustrum_Z();
};

// 1 when the box may be visible, 0 when it is certainly outside. toCamera maps the box's space to
// camera space and holds the uniform scale `scale`. flags gets FRUSTRUM_CROSS_EYE when the box
// crosses the eye plane z = 0 and FRUSTRUM_CROSS_SIDE when it crosses a side plane. The near
// distance plays no part; the far test uses the far clip, not the occluded far.
s32 BoxVsFrustrumAndFlags(const Frustrum_Z& f, const Mat4x4& toCamera, const Box_Z& box, unsigned long& flags, f32 scale);

struct OccludedFrustum_Z {
    static constexpr s32 MaxPoints = 97;
    static constexpr s32 MaxEdges = 96;

    // View direction in the XZ plane (target - position).
    Vec2f Dir{0, 0};
    // The outline: point 0 the eye (x, z); points 0 to Count - 1, point Count repeats point 0.
    Vec2f Points[MaxPoints];
    // One value per outline point, filled by the occluder.
    f32 Params[MaxPoints];
    // Edge i = point i+1 - point i.
    Vec2f Edges[MaxEdges];
    // Point i - point 0.
    Vec2f Spokes[MaxPoints];
    Vec3f Eye{0, 0, 0};
    Vec3f Target{0, 0, 0};
    // Outline points, the closing copy not counted.
    s32 Count = 0;
    // The two side limits of the view, filled by the occluder: the chord from apex + A to apex + B
    // (A, B the unit vectors from the apex to point 1 and to the last point) as its start (Left)
    // and its direction B - A (Right). A direction's angular parameter is where its ray crosses
    // the chord: 0 on the first side, 1 on the last.
    Vec2f Left{0, 0};
    Vec2f Right{0, 0};
    // Set by the occluder when it closed part of the view.
    u8 Clipped = 0;

    OccludedFrustum_Z() = default;
    OccludedFrustum_Z(const OccludedFrustum_Z& o) { *this = o; }
    // Copies count, dir, eye, target, points, params, edges and the side limits, then closes the
    // outline with point 0; the spokes and the clipped flag are not copied. The count is bounded by
    // the arrays.
    OccludedFrustum_Z& operator=(const OccludedFrustum_Z& o);

    // The outline points the walks may read: Count bounded to [0, MaxEdges].
    s32 GetBoundedCount() const;
    // The crossings of the closed outline with the line z = y (resp. x = x), ascending; a vertex on
    // the line counts as on the far side. 0 when there is none, else 1 (an odd number of crossings
    // is reported). xs keeps its storage.
    s32 GetPtsOnLineY(f32 y, DynArray_Z<f32, 32, 0, 0, 4>& xs) const;
    s32 GetPtsOnLineX(f32 x, DynArray_Z<f32, 32, 0, 0, 4>& ys) const;
};

struct Frustrum2D_Z {
    static constexpr s32 MaxPoints = 8;
    // Outline points, the closing copy not counted.
    s32 Count = 0;
    // Point 0 the eye, up to 5 outline points and the closing copy of point 0.
    Vec2f Points[MaxPoints];
};

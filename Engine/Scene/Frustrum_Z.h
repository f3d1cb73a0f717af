// FrustrumPlane_Z and Frustrum_Z: a camera's view volume, rebuilt by its viewport every frame
// (Viewport_Z::UpdateFrustrum) and read by the culling tests of the renderer and the world draw.
// (Least form: the plane sets and the record's fields; the camera's own subsystem completes the
// box test and the occlusion outline.)
//
// Camera space has the eye at the origin looking along +z, +y up and +x right. A plane is a unit
// normal n pointing into the volume and an offset d: a point p is inside when n.p - d >= 0.
// Plain data; main thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

struct FrustrumPlane_Z {
    // Camera-space inward normals (w = 1): 0 left, 1 right, 2 bottom, 3 top (all through the eye),
    // 4 near = (0, 0, 1), 5 far = (0, 0, -1).
    Vec4f CamPlanes[6];
    // The same normals turned into world space (w = 1), and their offsets.
    Vec4f WorldPlanes[6];
    f32 Offsets[6];
    // World planes 0-2 and 3-5 transposed: rows (N.x...), (N.y...), (N.z...), (d...), fourth
    // column 1, so that one row-vector product gives three signed distances.
    Mat4x4 Planes012;
    Mat4x4 Planes345;
    // The four camera-space side planes as three rows of four coefficients: plane i holds
    // SidePlanes[0][i], SidePlanes[1][i], SidePlanes[2][i] (structure of arrays: the four distances
    // are one product).
    Vec4f SidePlanes[3];

    // All fields from a camera at position with orientation world, half-angle tangents tx, ty and
    // the near and far distances.
    void BuildFrustrum(const Mat4x4& world, const Vec3f& position, f32 tx, f32 ty, f32 nearDist, f32 farDist);
    // The offsets and the transposed world blocks from the world normals already in place.
    void BuildPlane(const Vec3f& position, f32 nearDist, f32 farDist);
};

struct Frustrum_Z {
    // An identity camera at the origin with 45-degree half angles and the default distances.
    Frustrum_Z();

    // The camera node's world matrix at the last rebuild.
    Mat4x4 WorldMatrix;
    // The plane set of the visible view, and the one built with the wide tangents.
    FrustrumPlane_Z Planes;
    FrustrumPlane_Z Planes2;
    f32 Near = 0.1f;
    // The far distance after occlusion (equal to Far when no occluder closes the view).
    f32 OccludedFar = 60.0f;
    f32 Far = 60.0f;
    // The sphere about the corners' box centre that holds the eight corners (squared radius).
    f32 RadiusSq = 0.0f;
    Vec3f Center{0.0f, 0.0f, 0.0f};
    Vec3f Dir{0.0f, 0.0f, 1.0f};
    Vec3f Up{0.0f, 1.0f, 0.0f};
    Vec3f BoxMin{0.0f, 0.0f, 0.0f};
    Vec3f BoxMax{0.0f, 0.0f, 0.0f};
    // (x, z) of the box; the occlusion replaces it by the occluded outline's rectangle.
    Vec2f XZMin{0.0f, 0.0f};
    Vec2f XZMax{0.0f, 0.0f};
    Vec3f Position{0.0f, 0.0f, 0.0f};
    // The half extents of the far rectangle used by the box test, and its far distance.
    f32 FarHalfWidth = 0.0f;
    f32 FarHalfHeight = 0.0f;
    f32 BoxFar = 0.0f;
    // Near corners 0 to 3, then far corners 0 to 3: upper left, lower left, lower right, upper
    // right as the camera sees them.
    Vec3f Corners[8];
};

// CollisionFastTriangle_Z: a collision triangle with everything the sphere and box tests need
// precomputed once by ComputeOptims (edges, normal and its length, the plane, the back plane and
// three edge planes, the terms of the closest-point solution, a bounding sphere). Filled by Set
// (or copied), then read only.
//
// CompSphereVsFastTriPen: how deep a sphere penetrates one such triangle, the deepest penetration
// kept in a PENETRATION record.
#pragma once

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/World/Penetration_Z.h"

struct alignas(16) CollisionFastTriangle_Z {
    Vec4f UnitNormal;  // n (x, y, z)
    float PlaneDist;   // n . V0
    float Radius;      // bounding sphere about Center
    float Det;         // |a00 a11 - a01^2|
    u8 Degenerate;     // 1 when the normal cannot be normalised: callers skip the triangle
    Vec4f UserVec;     // carried for the user; Set clears it
    Vec4f Center;      // (V0 + V1 + V2) / 3
    Vec4f V0, V1, V2;
    Vec4f E0, E1, E2;  // V1 - V0, V2 - V0, V2 - V1
    Vec4f N;           // E0 x E1, w = 1
    Vec4f BackPlane;   // (-n, 0) over points relative to V0
    Vec4f EdgePlane0, EdgePlane2, EdgePlane1;  // normals into the triangle, offsets in w
    float EdgeDots[3];  // a00 = E0.E0, a01 = E0.E1, a11 = E1.E1
    float NLen;         // |N|
    float InvNLen;      // 1 / NLen, 0 when NLen is 0

    // Copies the corners, clears UserVec, computes the rest.
    void Set(const Vec4f& a, const Vec4f& b, const Vec4f& c);
    void ComputeOptims();
};

// 1 when the sphere touches the triangle (record updated or not), 0 otherwise. planeDist is the
// caller's signed distance n . centre - PlaneDist (only its sign is used). In front of the plane
// a depth equal to the record's replaces it; behind (the triangle is then a slab 0.2 thick on each
// side) it does not. testOnly writes nothing. A NaN anywhere gives 0 and an untouched record.
s32 CompSphereVsFastTriPen(const Sphere_Z& sphere, const CollisionFastTriangle_Z& tri, PENETRATION& pen, bool testOnly,
                           float planeDist);

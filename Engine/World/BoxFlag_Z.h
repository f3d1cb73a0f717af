// BoxFlag_Z, SphereFlag_Z, TriangleFlag_Z: the world-space boxes, spheres and triangles that the
// objects' collecting queries (GetCollisionBoxes, GetCollisionSpheres, GetCollisionTriangles)
// append for the rigid-body physics, each with the 32-bit collision flag word of the primitive or
// material it came from. The caller owns the arrays and empties them when it wants a fresh
// collection: the queries only append. Plain data.
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/World/CollisionFastTriangle_Z.h"

struct alignas(16) BoxFlag_Z {
    FastBox_Z Box;
    u32 Flags;
};

struct SphereFlag_Z {
    Sphere_Z Sphere;
    u32 Flags;
};

struct alignas(16) TriangleFlag_Z {
    CollisionFastTriangle_Z Triangle;
    u32 Flags;
};

// The arrays the collecting queries of Object_Z append to.
typedef DynArray_Z<BoxFlag_Z, 32, 0, 0, 4> BoxFlagArray_Z;
typedef DynArray_Z<SphereFlag_Z, 32, 0, 0, 4> SphereFlagArray_Z;
typedef DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4> TriangleFlagArray_Z;

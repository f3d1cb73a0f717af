// The shared rules of the objects' collision queries (Object_Z's collision operations): the kind
// bits of the include mask's high word, the flag-word test every candidate passes, the commit of
// a local hit into a world-space ColLineResult_Z and the move of local sphere contacts to world
// space.
//
// Masks: the low words of the include and exclude masks are matched against a candidate's 32-bit
// collision flag word (tested only when it shares a bit with the include word and none with the
// exclude word, so a flag word of 0 is never tested); the include high word names the kinds of
// geometry to test (below). Hits carry Flags = (kind bit << 32) | flag word (kind 0 for mesh
// triangles).
//
// Local to world: positions through the node's world matrix, normals through its world rotation
// and renormalised only when |1 - |n|^2| > 1e-4 (a zero normal is kept as it is), distances times
// the node's world scale. Main thread only.
#pragma once

#include <type_traits>

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/StaticArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/ColSphereResult_Z.h"
#include "Engine/World/CollisionReport_Z.h"
#include "Engine/World/Collision_Z.h"

class Node_Z;
class Object_Z;
class ObjectDatas_Z;

// Kind bits of the include mask's high word.
constexpr u32 COL_KIND_SURFACE_EDGES = 0x2;
constexpr u32 COL_KIND_VOLUMES = 0x4;
constexpr u32 COL_KIND_ROTSHAPES = 0x8;
constexpr u32 COL_KIND_PARTICLES = 0x10;
constexpr u32 COL_KIND_MESH_CYLINDRES = 0x20;
constexpr u32 COL_KIND_MESH_BOXES = 0x40;
constexpr u32 COL_KIND_MESH_SPHERES = 0x80;
constexpr u32 COL_KIND_MESH_ANY = 0xE0;
constexpr u32 COL_KIND_LOD_CYLINDRES = 0x100;
constexpr u32 COL_KIND_LOD_BOXES = 0x200;
constexpr u32 COL_KIND_LOD_SPHERES = 0x400;
constexpr u32 COL_KIND_BONE_BOXES = 0x800;
constexpr u32 COL_KIND_BONE_SPHERES = 0x1000;
constexpr u32 COL_KIND_MESSAGE_SPHERES = 0x2000;
constexpr u32 COL_KIND_MERGE_SPHERES = 0x8000;
constexpr u32 COL_KIND_FIRST_HIT = 0x10000;

// The object flag and the per-instance flag that silence the line, sphere and sweep queries.
constexpr u32 OBJ_FLAG_NO_COLLISION = 0x2;
constexpr u32 ODATA_FLAG_NO_COLLISION = 0x2;

// The renormalisation threshold on |1 - |n|^2|.
constexpr f32 COL_NORMAL_RENORM = 0.0001f;

inline u32 ColKinds(u64 include) { return static_cast<u32>(include >> 32); }
// The flag-word test of every candidate.
inline bool ColFlagPasses(u32 flag, u64 include, u64 exclude) {
    return (flag & static_cast<u32>(include)) != 0 && (flag & static_cast<u32>(exclude)) == 0;
}
inline u64 ColHitFlags(u32 kind, u32 flag) { return (static_cast<u64>(kind) << 32) | flag; }

// n divided by its length when |1 - |n|^2| exceeds the threshold and the length is not 0.
Vec3f ColRenormalise(const Vec3f& n);

// Writes a local report into result in world space: Dist = worldDist, Pos through the node's
// world matrix (w 1), Normal through its world rotation (w 1, renormalised), Flags, Index (only
// withIndex), Node, Object, ObjectDatas, Hit. Bone is left as it is.
void CommitLocalReport(const CollisionReport_Z& report, f32 worldDist, Node_Z* node, Object_Z* object,
                       ObjectDatas_Z* datas, ColLineResult_Z& result, bool withIndex);

// The primitives of the asked kinds that pass the flag-word test, in the order every object's
// queries test them: cylinders, boxes, spheres, each in array order. The arrays hold records with
// a Flag word and GetCylindre() / Box / Sphere; `cyl`, `box` and `sph` are called with the shape,
// the flag word and the primitive's index in its array.
template <class CylArray, class BoxArray, class SphArray, class Cyl, class Box, class Sph>
void ColPrimitiveLoop(const CylArray& cyls, const BoxArray& boxes, const SphArray& sphs, u32 cylKind, u32 boxKind,
                      u32 sphKind, u64 include, u64 exclude, Cyl&& cyl, Box&& box, Sph&& sph) {
    const u32 kinds = ColKinds(include);
    if (kinds & cylKind)
        for (int i = 0; i < cyls.GetSize(); ++i)
            if (ColFlagPasses(cyls[i].Flag, include, exclude)) cyl(cyls[i].GetCylindre(), cyls[i].Flag, i);
    if (kinds & boxKind)
        for (int i = 0; i < boxes.GetSize(); ++i)
            if (ColFlagPasses(boxes[i].Flag, include, exclude)) box(boxes[i].Box, boxes[i].Flag, i);
    if (kinds & sphKind)
        for (int i = 0; i < sphs.GetSize(); ++i)
            if (ColFlagPasses(sphs[i].Flag, include, exclude)) sph(sphs[i].Sphere, sphs[i].Flag, i);
}

// Strict overlap of two spheres: squared centre distance < (sum of radii)^2.
inline bool ColSpheresOverlap(const Sphere_Z& a, const Sphere_Z& b) {
    const f32 r = a.Radius + b.Radius;
    return (a.Center - b.Center).GetNorm2() < r * r;
}

// The physics collections: appends to `out` the boxes (spheres) of `prims` whose flag word shares
// a bit with the include low word and that the local sphere touches, carried into world space by
// `world`, with their flag words. Answers how many were appended.
template <class BoxArray, class OutArray>
s32 ColCollectWorldBoxes(const BoxArray& prims, const Sphere_Z& local, const Mat4x4& world, u32 include,
                         OutArray& out) {
    s32 added = 0;
    for (int i = 0; i < prims.GetSize(); ++i) {
        if (!(prims[i].Flag & include) || !SphereVsBox(local, prims[i].Box)) continue;
        std::remove_cvref_t<decltype(out[0])> rec;
        rec.Box = prims[i].Box * world;
        rec.Flags = prims[i].Flag;
        if (out.Add(rec) >= 0) ++added;
    }
    return added;
}
template <class SphArray, class OutArray>
s32 ColCollectWorldSpheres(const SphArray& prims, const Sphere_Z& local, const Mat4x4& world, u32 include,
                           OutArray& out) {
    s32 added = 0;
    for (int i = 0; i < prims.GetSize(); ++i) {
        if (!(prims[i].Flag & include) || !ColSpheresOverlap(local, prims[i].Sphere)) continue;
        std::remove_cvref_t<decltype(out[0])> rec;
        rec.Sphere = world * prims[i].Sphere;
        rec.Flags = prims[i].Flag;
        if (out.Add(rec) >= 0) ++added;
    }
    return added;
}

// Moves n consecutive contacts from the node's local frame to world space and gives them the node.
void UpdateLocalCollisionSphere(ColSphereResult_Z* first, s32 n, Node_Z* node);
// Moves the contacts the current query added after the array held `before`; a full array that
// was full before has its last slot moved when that slot has no node yet. 1 when it moved any.
s32 UpdateLocalCollisionSphereSA(ColSphereResultArray_Z& contacts, s32 before, Node_Z* node);

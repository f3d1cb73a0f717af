// Mesh_Z: the collision queries: the primitive loop over cylinders, boxes and spheres, then the
// face tree, in the mesh's local frame; the commit of the nearest hit or of the new contacts to
// world space; the physics collections of boxes and spheres.
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/World/Collision_Z.h"

namespace {

// The mesh's own primitives in the shared loop order.
template <class Cyl, class Box, class Sph>
void PrimitiveLoop(const Mesh_Z& mesh, u64 include, u64 exclude, Cyl&& cyl, Box&& box, Sph&& sph) {
    // Feeds the mesh's three primitive arrays and their kind bits to the shared loop. The line,
    // sweep and sphere queries differ only in the callbacks they pass, which receive the
    // primitive, its flag word and its index.
    ColPrimitiveLoop(mesh.GetColCylindres(), mesh.GetColBoxes(), mesh.GetColSpheres(), COL_KIND_MESH_CYLINDRES,
                     COL_KIND_MESH_BOXES, COL_KIND_MESH_SPHERES, include, exclude, cyl, box, sph);
}

}  // namespace

// The object's flag 0x2, the instance's flag 0x2 and a mask naming no mesh kind silence the
// line, sphere and sweep queries.
static bool MeshQueryRefused(u32 objFlags, const ObjectDatas_Z* datas, u64 include) {
    if (objFlags & OBJ_FLAG_NO_COLLISION) return true;
    // Instance data is optional; without it only the object's flag and the mask can refuse the
    // query.
    if (datas && (datas->GetFlags() & ODATA_FLAG_NO_COLLISION)) return true;
    return (ColKinds(include) & COL_KIND_MESH_ANY) == 0;
}

// Tests the segment in local space and keeps the nearest hit across calls in result. Once the
// bounding sphere is passed, the return value is result.Hit, so true may come from a mesh tested
// earlier.
bool Mesh_Z::GetCollisionLines(Node_Z* node, ObjectDatas_Z* datas, const Segment_Z& seg, ColLineResult_Z& result,
                               u64 include, u64 exclude) {
    if (!node || MeshQueryRefused(ObjFlags, datas, include)) return false;
    // Done in world space, before the cost of converting the segment to the local frame.
    if (!SegmentVsSphere(seg, node->GetWorldBSphere())) return false;
    Segment_Z local;
    node->GetLocal(seg, local);
    CollisionReport_Z report;
    // One report passes through all the primitive tests and the face tree. The callbacks therefore
    // write the index and flags only after a test succeeds; a miss that wrote them would relabel
    // an earlier hit.
    report.Index = -1;
    report.Flags = 0;
    PrimitiveLoop(
        *this, include, exclude,
        [&](const Cylindre_Z& c, u32 flag, int i) {
            if (!SegmentVsCylindre(local, c, report)) return;
            report.Index = i;
            report.Flags = ColHitFlags(COL_KIND_MESH_CYLINDRES, flag);
        },
        [&](const Box_Z& b, u32 flag, int i) {
            if (!SegmentVsBox(local, b, report)) return;
            report.Index = i;
            report.Flags = ColHitFlags(COL_KIND_MESH_BOXES, flag);
        },
        [&](const Sphere_Z& s, u32 flag, int i) {
            if (!SegmentVsSphere(local, s, report)) return;
            report.Index = i;
            report.Flags = ColHitFlags(COL_KIND_MESH_SPHERES, flag);
        });
    // The traversal writes (0, material flag word) and the face's index on a triangle hit.
    FaceTree.Intersect(local, PackedVertices, report, Materials, include, exclude);
    if (!report.IsIntersect()) return result.Hit;
    // Local distances of meshes with different scales cannot be compared, so the hit is scaled
    // first. A local distance of 2 at scale 3 is 6 in the world: it replaces an earlier hit at 7
    // but not one at 6.
    const f32 worldDist = report.Dist * node->GetWorldScale();
    // An equal world distance keeps the earlier hit.
    if (result.Hit && !(worldDist < result.Dist)) return result.Hit;
    CommitLocalReport(report, worldDist, node, this, datas, result, true);
    return result.Hit;
}

// Sweeps a sphere along the capsule in local space. Unlike the line query, it returns true only
// when this mesh supplied the new nearest hit, and false when an earlier hit in result stands.
bool Mesh_Z::GetCollisionMovingSphere(Node_Z* node, ObjectDatas_Z* datas, const Capsule_Z& sweep,
                                      ColLineResult_Z& result, u64 include, u64 exclude) {
    if (!node || MeshQueryRefused(ObjFlags, datas, include)) return false;
    const Capsule_Z local = node->GetInverseWorldMatrix() * sweep;
    // The capsule is already local, so it is tested against the mesh's own sphere rather than the
    // node's world sphere.
    if (!SphereVsCapsule(BSphere, local)) return false;
    CollisionReport_Z report;
    report.Index = -1;
    report.Flags = 0;
    PrimitiveLoop(
        *this, include, exclude,
        [&](const Cylindre_Z& c, u32 flag, int) {
            // Only the flags are recorded here; the callbacks of this query leave the primitive's
            // index out of the report.
            if (MovingSphereVsCylindre(local, c, report)) report.Flags = ColHitFlags(COL_KIND_MESH_CYLINDRES, flag);
        },
        [&](const Box_Z& b, u32 flag, int) {
            if (MovingSphereVsBox(local, b, report)) report.Flags = ColHitFlags(COL_KIND_MESH_BOXES, flag);
        },
        [&](const Sphere_Z& s, u32 flag, int) {
            if (MovingSphereVsSphere(local, s, report)) report.Flags = ColHitFlags(COL_KIND_MESH_SPHERES, flag);
        });
    FaceTree.Intersect(local, PackedVertices, report, Materials, include, exclude);
    if (!report.IsIntersect()) return false;
    const f32 worldDist = report.Dist * node->GetWorldScale();
    // The same world-scale comparison as for lines: on equal distances the earlier hit stays and
    // result is not touched.
    if (result.Hit && !(result.Dist > worldDist)) return false;
    CommitLocalReport(report, worldDist, node, this, datas, result, false);
    return true;
}

// Collects every contact instead of choosing the nearest. The primitives and the face tree append
// to the same array, which may already hold contacts of other meshes.
bool Mesh_Z::GetCollisionSphere(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                                StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts, u64 include, u64 exclude) {
    if (!node || MeshQueryRefused(ObjFlags, datas, include)) return false;
    const Sphere_Z local = node->GetInverseWorldMatrix() * sphere;
    // Marks where this mesh's contacts begin, because they are appended in local space and only
    // they need converting. With 3 contacts on entry and 2 added, the conversion starts at index
    // 3; starting at 0 would transform the first three again.
    const s32 before = contacts.GetSize();
    if (!ColSpheresOverlap(local, BSphere)) return false;
    PrimitiveLoop(
        *this, include, exclude,
        [&](const Cylindre_Z& c, u32 flag, int) {
            SphereVsCylindre(local, c, contacts, ColHitFlags(COL_KIND_MESH_CYLINDRES, flag));
        },
        [&](const Box_Z& b, u32 flag, int) { SphereVsBox(local, b, contacts, ColHitFlags(COL_KIND_MESH_BOXES, flag)); },
        [&](const Sphere_Z& s, u32 flag, int) {
            SphereVsSphere(local, s, contacts, ColHitFlags(COL_KIND_MESH_SPHERES, flag));
        });
    FaceTree.Intersects(local, PackedVertices, contacts, Materials, include, exclude);
    return UpdateLocalCollisionSphereSA(contacts, before, node) != 0;
}

// Gathers boxes near the sphere for the physics. It does not go through MeshQueryRefused, so the
// no-collision flags of the object and the instance have no effect here, and the exclude mask is
// not used.
s32 Mesh_Z::GetCollisionBoxes(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& sphere,
                              DynArray_Z<BoxFlag_Z, 32, 0, 0, 4>& boxes, u64 include, u64) {
    if (!node) return 0;
    Sphere_Z local;
    node->GetLocal(sphere, local);
    if (!ColSpheresOverlap(local, BSphere)) return 0;
    // The cast keeps only the low 32 bits of the include mask, so a mask of 0x100000004 selects as
    // 0x4. The overlap test uses the local sphere, and the world matrix goes along for the boxes
    // that are handed out.
    return ColCollectWorldBoxes(Boxes, local, node->GetWorldMatrix(), static_cast<u32>(include), boxes);
}

// The counterpart of GetCollisionBoxes for the mesh's sphere primitives, with the same rules: no
// flag test, no exclude mask and 0 when the node is null or the bounding spheres do not meet.
s32 Mesh_Z::GetCollisionSpheres(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& sphere,
                                DynArray_Z<SphereFlag_Z, 32, 0, 0, 4>& spheres, u64 include, u64) {
    if (!node) return 0;
    Sphere_Z local;
    node->GetLocal(sphere, local);
    if (!ColSpheresOverlap(local, BSphere)) return 0;
    return ColCollectWorldSpheres(Spheres, local, node->GetWorldMatrix(), static_cast<u32>(include), spheres);
}

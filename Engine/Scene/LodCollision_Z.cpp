// Lod_Z: the collision queries. The Lod's own cylinders, boxes and spheres are stored in the
// node's local frame, so each query is carried into that frame once (through the node's inverse
// cache) and every primitive is tested there; the nearest contact goes back to world space. Level
// 0 (whatever level is drawn) then answers for the model's geometry; an animated model hands the
// skeleton's queries to its level 0, a skin, which passes them to the instance's skeleton.
#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/World/Collision_Z.h"

namespace {

// Masks that decide early whether a query concerns this class at all. A line query goes on when
// either mask is asked for. The sphere and moving-sphere queries need a Lod kind, so skeleton
// kinds alone end them at once.
constexpr u32 LOD_KINDS = COL_KIND_LOD_CYLINDRES | COL_KIND_LOD_BOXES | COL_KIND_LOD_SPHERES;
constexpr u32 SKELETON_KINDS = COL_KIND_BONE_BOXES | COL_KIND_BONE_SPHERES;
// The include low-word bit that lets GetCollisions answer.
constexpr u32 COLLISIONS_ASKED = 0x20000;

// A null instance counts as not silenced: the Lod's own primitives still answer, and only level 0
// drops out, since Level0 finds no level data.
bool InstanceSilenced(const ObjectDatas_Z* data) { return data && (data->GetFlags() & LODDATA_NO_COLLISION); }

// A fresh report: no contact yet.
CollisionReport_Z EmptyReport() {
    // Index -1 and Flags 0 stand until a primitive is accepted. GetCollisions never writes Index,
    // so its report is committed with -1.
    CollisionReport_Z r;
    r.Dist = 1e10f;
    r.Index = -1;
    r.Flags = 0;
    return r;
}

}  // namespace

// Yields level 0 and its instance data as a pair, because a level cannot be queried without both.
// Callers must test the returned pointer and not levelData, which can be set while the level
// itself is null.
Object_Z* Lod_Z::Level0(ObjectDatas_Z* data, ObjectDatas_Z*& levelData) const {
    levelData = nullptr;
    if (Levels.GetSize() < 1) return nullptr;
    // The cast gives null for a null instance as well as for instance data of another class, so
    // both end in "no level 0".
    const LodData_Z* inst = dynamic_cast<const LodData_Z*>(data);
    if (!inst || inst->GetLevelDatas().GetSize() < 1) return nullptr;
    Object_Z* level = GetLevel(0);
    levelData = inst->GetLevelData(0);
    return level && levelData ? level : nullptr;
}

// Guards each query before it enters the node's frame, where a zero or non-finite scale would
// spoil every later comparison. The inverse is tested separately because a tiny scale can be
// finite while its reciprocal is not: 1 / 1e-40 exceeds the f32 maximum of about 3.4e38.
bool Lod_Z::LocalFrameUsable(Node_Z* node) {
    const f32 s = node->GetWorldScale();
    if (s != 0.0f && std::isfinite(s) && std::isfinite(node->GetInvWorldScale())) return true;
    // Collision queries can repeat constantly, so only the first refusal is reported. Nothing here
    // clears the flag; later refusals are silent.
    if (!SingularReported) {
        SingularReported = true;
        ExceptionFonc_Z("WorldScale!=0", "Lod_Z", __LINE__,
                        "Lod collision on a node whose frame cannot be inverted: no contact");
    }
    return false;
}

// Keeps the nearest hit in result, which may already hold one from an earlier object. The return
// value is true when a Lod primitive replaced that hit or when level 0 answered.
bool Lod_Z::GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& seg, ColLineResult_Z& result,
                              u64 include, u64 exclude) {
    const u32 kinds = ColKinds(include);
    if (!node || !(kinds & (LOD_KINDS | SKELETON_KINDS)) || InstanceSilenced(data)) return false;
    // Done in world space, before the inverse frame is needed, so that a distant node costs one
    // sphere test.
    if (!SegmentVsSphere(seg, node->GetWorldBSphere())) return false;
    // Written as a negated comparison so that a NaN length is refused together with zero and
    // negative ones.
    if (!(seg.Length > 0.0f) || !LocalFrameUsable(node)) return false;
    ObjectDatas_Z* levelData = nullptr;
    Object_Z* level0 = Level0(data, levelData);
    const bool animated = (ObjFlags & LOD_HAS_ANIM_CLASS) != 0;
    // The skeleton answers in place of the Lod's own primitives, which are not tested after this
    // return. The segment is passed on in world space because level 0 receives the node and does
    // its own conversion.
    if (animated && (kinds & SKELETON_KINDS))
        return level0 && level0->GetCollisionLines(node, levelData, seg, result, include, exclude);
    Segment_Z local;
    node->GetLocal(seg, local);
    CollisionReport_Z report = EmptyReport();
    // The three callbacks share one report. Each writes Index and Flags only after its test has
    // accepted the primitive, so they describe the contact the report holds and not merely the
    // last primitive visited.
    ColPrimitiveLoop(
        Cylindres, Boxes, Spheres, COL_KIND_LOD_CYLINDRES, COL_KIND_LOD_BOXES, COL_KIND_LOD_SPHERES, include, exclude,
        [&](const Cylindre_Z& c, u32 flag, int i) {
            if (!SegmentVsCylindre(local, c, report)) return;
            report.Index = i;
            report.Flags = ColHitFlags(COL_KIND_LOD_CYLINDRES, flag);
        },
        [&](const Box_Z& b, u32 flag, int i) {
            if (!SegmentVsBox(local, b, report)) return;
            report.Index = i;
            report.Flags = ColHitFlags(COL_KIND_LOD_BOXES, flag);
        },
        [&](const Sphere_Z& s, u32 flag, int i) {
            if (!SegmentVsSphere(local, s, report)) return;
            report.Index = i;
            report.Flags = ColHitFlags(COL_KIND_LOD_SPHERES, flag);
        });
    bool answer = false;
    if (report.IsIntersect()) {
        // report.Dist is in local units and result.Dist in world units, so it must be scaled
        // before the two are compared. A local distance of 2.5 under a scale of 4 is 10 in the
        // world, and loses to a held hit at 8.
        const f32 worldDist = report.Dist * node->GetWorldScale();
        // An equal distance keeps the hit already held.
        if (!result.Hit || worldDist < result.Dist) {
            CommitLocalReport(report, worldDist, node, this, data, result, true);
            answer = true;
        }
    }
    // Level 0 runs after the commit and gets the same result, which may by now hold the Lod's own
    // hit. A level 0 that finds nothing leaves an earlier true answer standing.
    if (!animated && level0 && level0->GetCollisionLines(node, levelData, seg, result, include, exclude)) answer = true;
    return answer;
}

// Unlike the line query, this one gathers contacts: every primitive touched may append to the
// array, which can already hold contacts of other objects.
bool Lod_Z::GetCollisionSphere(Node_Z* node, ObjectDatas_Z* data, const Sphere_Z& sphere,
                               StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts, u64 include, u64 exclude) {
    const u32 kinds = ColKinds(include);
    if (!node || !(kinds & LOD_KINDS) || InstanceSilenced(data)) return false;
    if (!LocalFrameUsable(node)) return false;
    const Sphere_Z local = node->GetInverseWorldMatrix() * sphere;
    // This test also precedes the hand-over to the skeleton, so BSphere has to enclose the
    // animated model too.
    if (!ColSpheresOverlap(local, BSphere)) return false;
    ObjectDatas_Z* levelData = nullptr;
    Object_Z* level0 = Level0(data, levelData);
    const bool animated = (ObjFlags & LOD_HAS_ANIM_CLASS) != 0;
    if (animated && (kinds & SKELETON_KINDS))
        return level0 && level0->GetCollisionSphere(node, levelData, sphere, contacts, include, exclude);
    // Marks where this Lod's contacts begin. With 3 contacts already held and 2 added, only
    // entries 3 and 4 are in local space and need converting.
    const s32 before = contacts.GetSize();
    ColPrimitiveLoop(
        Cylindres, Boxes, Spheres, COL_KIND_LOD_CYLINDRES, COL_KIND_LOD_BOXES, COL_KIND_LOD_SPHERES, include, exclude,
        [&](const Cylindre_Z& c, u32 flag, int) {
            SphereVsCylindre(local, c, contacts, ColHitFlags(COL_KIND_LOD_CYLINDRES, flag));
        },
        [&](const Box_Z& b, u32 flag, int) { SphereVsBox(local, b, contacts, ColHitFlags(COL_KIND_LOD_BOXES, flag)); },
        [&](const Sphere_Z& s, u32 flag, int) {
            SphereVsSphere(local, s, contacts, ColHitFlags(COL_KIND_LOD_SPHERES, flag));
        });
    // Must run before level 0 is asked: contacts appended by level 0 would otherwise fall in the
    // converted range and be transformed by this node as well.
    bool answer = UpdateLocalCollisionSphereSA(contacts, before, node) != 0;
    if (!animated && level0 && level0->GetCollisionSphere(node, levelData, sphere, contacts, include, exclude))
        answer = true;
    return answer;
}

// Treats the moving sphere as a capsule and, like the line query, keeps a single nearest contact
// in result.
bool Lod_Z::GetCollisionMovingSphere(Node_Z* node, ObjectDatas_Z* data, const Capsule_Z& sweep,
                                     ColLineResult_Z& result, u64 include, u64 exclude) {
    if (!node || !(ColKinds(include) & LOD_KINDS) || InstanceSilenced(data)) return false;
    if (!LocalFrameUsable(node)) return false;
    const Capsule_Z local = node->GetInverseWorldMatrix() * sweep;
    // The whole sweep is tested against the Lod's bounding sphere, so a path that crosses the
    // model is kept even if both its ends lie outside.
    if (!SphereVsCapsule(BSphere, local)) return false;
    CollisionReport_Z report = EmptyReport();
    ColPrimitiveLoop(
        Cylindres, Boxes, Spheres, COL_KIND_LOD_CYLINDRES, COL_KIND_LOD_BOXES, COL_KIND_LOD_SPHERES, include, exclude,
        [&](const Cylindre_Z& c, u32 flag, int i) {
            if (!MovingSphereVsCylindre(local, c, report)) return;
            report.Index = i;
            report.Flags = ColHitFlags(COL_KIND_LOD_CYLINDRES, flag);
        },
        [&](const Box_Z& b, u32 flag, int i) {
            if (!MovingSphereVsBox(local, b, report)) return;
            report.Index = i;
            report.Flags = ColHitFlags(COL_KIND_LOD_BOXES, flag);
        },
        [&](const Sphere_Z& s, u32 flag, int i) {
            if (!MovingSphereVsSphere(local, s, report)) return;
            report.Index = i;
            report.Flags = ColHitFlags(COL_KIND_LOD_SPHERES, flag);
        });
    bool answer = false;
    if (report.IsIntersect()) {
        // Back to world units, as the held distance is.
        const f32 worldDist = report.Dist * node->GetWorldScale();
        if (!result.Hit || worldDist < result.Dist) {
            CommitLocalReport(report, worldDist, node, this, node->GetObjectDatas(), result, true);
            answer = true;
        }
    }
    // No hand-over: an animated model answers moving spheres with its own primitives only.
    if (!(ObjFlags & LOD_HAS_ANIM_CLASS)) {
        ObjectDatas_Z* levelData = nullptr;
        if (Object_Z* level0 = Level0(data, levelData))
            if (level0->GetCollisionMovingSphere(node, levelData, sweep, result, include, exclude)) answer = true;
    }
    return answer;
}

// Gathers candidate boxes for the caller instead of testing contacts. The instance data and the
// exclude mask are ignored, so LODDATA_NO_COLLISION has no effect here, and only the low 32 bits
// of include reach the filter.
s32 Lod_Z::GetCollisionBoxes(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& sphere,
                             DynArray_Z<BoxFlag_Z, 32, 0, 0, 4>& boxes, u64 include, u64) {
    if (!node || !LocalFrameUsable(node)) return 0;
    Sphere_Z local;
    node->GetLocal(sphere, local);
    if (!ColSpheresOverlap(local, BSphere)) return 0;
    return ColCollectWorldBoxes(Boxes, local, node->GetWorldMatrix(), static_cast<u32>(include), boxes);
}

// Follows the same path as GetCollisionBoxes, for the sphere primitives, and ignores the same two
// parameters.
s32 Lod_Z::GetCollisionSpheres(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& sphere,
                               DynArray_Z<SphereFlag_Z, 32, 0, 0, 4>& spheres, u64 include, u64) {
    if (!node || !LocalFrameUsable(node)) return 0;
    Sphere_Z local;
    node->GetLocal(sphere, local);
    if (!ColSpheresOverlap(local, BSphere)) return 0;
    return ColCollectWorldSpheres(Spheres, local, node->GetWorldMatrix(), static_cast<u32>(include), spheres);
}

// Fills at most res[0] whatever max allows, and returns 0 or 1. res[0] is read before it is
// written, so the caller must have initialised its Hit and Dist. Level 0 is not consulted.
s32 Lod_Z::GetCollisions(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& sphere, const Vec3f&, f32, ColLineResult_Z* res,
                         s32 max, u64 include, u64 exclude) {
    if (!node || !res || max < 1 || !(static_cast<u32>(include) & COLLISIONS_ASKED)) return 0;
    if (!LocalFrameUsable(node)) return 0;
    const Sphere_Z local = node->GetInverseWorldMatrix() * sphere;
    CollisionReport_Z report = EmptyReport();
    ColPrimitiveLoop(
        Cylindres, Boxes, Spheres, COL_KIND_LOD_CYLINDRES, COL_KIND_LOD_BOXES, COL_KIND_LOD_SPHERES, include, exclude,
        [&](const Cylindre_Z& c, u32 flag, int) {
            if (SphereVsCylindre(local, c, report)) report.Flags = ColHitFlags(COL_KIND_LOD_CYLINDRES, flag);
        },
        [&](const Box_Z& b, u32 flag, int) {
            if (SphereVsBox(local, b, report)) report.Flags = ColHitFlags(COL_KIND_LOD_BOXES, flag);
        },
        [&](const Sphere_Z& s, u32 flag, int) {
            if (SphereVsSphere(local, s, report)) report.Flags = ColHitFlags(COL_KIND_LOD_SPHERES, flag);
        });
    if (!report.IsIntersect()) return 0;
    const f32 worldDist = report.Dist * node->GetWorldScale();
    // A held hit at the same distance or nearer stays, and the query then reports 0 even though a
    // primitive was touched.
    if (res[0].Hit && !(worldDist < res[0].Dist)) return 0;
    CommitLocalReport(report, worldDist, node, this, node->GetObjectDatas(), res[0], false);
    return 1;
}

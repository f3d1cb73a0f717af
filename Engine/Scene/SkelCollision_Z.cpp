// Skel_Z: the segment and sphere queries against the bone volumes: the query carried from world
// space into the node's space and then into each tested bone's space, the nearest hit or the new
// contacts carried back.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/World/Collision_Z.h"

namespace {

// The segment carried through an affine matrix: it covers the same points whatever scale m
// carries. False for a matrix that flattens the direction (nothing to test then).
bool CarrySegment(const Mat4x4& m, const Segment_Z& in, Segment_Z& out) {
    Vec3f d;
    m.MulWithoutTrans(in.Direction, d);
    const f32 l2 = d.GetNorm2();
    if (!(l2 > 0.0f)) return false;
    const f32 len = Sqrt(l2);
    out.Origin = m * in.Origin;
    out.Length = in.Length * len;
    out.Direction = d * (1.0f / len);
    return true;
}

// The length of the first column of a bone's world matrix: the bone's scale.
f32 ColumnScale(const Mat4x4& m) {
    const f32 l2 = m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0];
    return l2 > 0.0f ? Sqrt(l2) : 0.0f;
}

// The volumes of one list that may be tested: a bone, not flagged 0x20, a flag word that passes.
template <class V> bool VolumeAsked(const V& v, u64 include, u64 exclude) {
    return v.Bone && !(v.Bone->GetBoneFlag() & BONE_LINK_STATE) && ColFlagPasses(v.Flag, include, exclude);
}

}  // namespace

const Mat4x4* Skel_Z::CollisionInverse(BoneNode_Z* bone) {
    const Mat4x4* inv = bone->RefreshCollisionInverse();
    if (!inv && !BoneInverseReported) {
        BoneInverseReported = true;
        ExceptionFonc_Z("InvWorldMatrixId", "Skel_Z", __LINE__,
                        "A bone has no matrix for its inverse: its collision volumes are skipped");
    }
    return inv;
}

bool Skel_Z::GetCollisionLines(Node_Z* node, ObjectDatas_Z*, const Segment_Z& seg, ColLineResult_Z& result,
                               u64 include, u64 exclude) {
    if (!node) return false;
    const u32 kinds = ColKinds(include);
    if (!(kinds & (COL_KIND_BONE_BOXES | COL_KIND_BONE_SPHERES | COL_KIND_MESSAGE_SPHERES))) return false;
    Segment_Z local;
    if (!CarrySegment(node->GetInverseWorldMatrix(), seg, local)) return false;
    CollisionReport_Z report;
    report.Index = -1;
    report.Flags = 0;
    BoneNode_Z* boneHit = nullptr;
    Segment_Z inBone;
    if (kinds & COL_KIND_BONE_BOXES)
        for (int i = 0; i < Boxes.GetSize(); ++i) {
            const BoxColBone_Z& v = Boxes[i];
            if (!VolumeAsked(v, include, exclude)) continue;
            const Mat4x4* inv = CollisionInverse(v.Bone);
            if (!inv || !CarrySegment(*inv, local, inBone)) continue;
            if (!SegmentVsBox(inBone, v.Box, report)) continue;
            boneHit = v.Bone;
            report.Index = i;
            report.Flags = ColHitFlags(COL_KIND_BONE_BOXES, v.Flag);
        }
    auto spheres = [&](const DynArray_Z<SphereColBone_Z, 8, 1, 1, 4>& list, u32 kind) {
        for (int i = 0; i < list.GetSize(); ++i) {
            const SphereColBone_Z& v = list[i];
            if (!VolumeAsked(v, include, exclude)) continue;
            const Mat4x4* inv = CollisionInverse(v.Bone);
            if (!inv || !CarrySegment(*inv, local, inBone)) continue;
            if (!SegmentVsSphere(inBone, v.Sphere, report)) continue;
            boneHit = v.Bone;
            report.Index = i;
            report.Flags = ColHitFlags(kind, v.Flag);
        }
    };
    if (kinds & COL_KIND_BONE_SPHERES) spheres(Spheres2, COL_KIND_BONE_SPHERES);
    if (kinds & COL_KIND_MESSAGE_SPHERES) spheres(Spheres, COL_KIND_MESSAGE_SPHERES);
    if (!report.IsIntersect() || !boneHit) return false;

    const Mat4x4 toWorld = node->GetWorldMatrix() * *boneHit->GetWorldMatrixPtr();
    const Vec4f p = toWorld * Vec4f(report.Pos.x, report.Pos.y, report.Pos.z, 1.0f);
    const Vec3f d = Vec3f(p.x, p.y, p.z) - seg.Origin;
    const f32 worldDist = Sqrt(d.GetNorm2());
    if (result.Hit && !(result.Dist > worldDist)) return false;
    result.Hit = true;
    result.Node = node;
    result.Object = node->GetObject();
    result.ObjectDatas = this;
    result.Bone = boneHit;
    result.Dist = worldDist;
    result.Pos = p;
    const Mat3x3 rot = node->GetMatRotInWorld() * boneHit->GetMatRotInWorld();
    const Vec3f n = ColRenormalise(rot * Vec3f(report.Normal.x, report.Normal.y, report.Normal.z));
    result.Normal = Vec4f(n.x, n.y, n.z, 1.0f);
    result.Flags = report.Flags;
    result.Index = report.Index;
    return true;
}

bool Skel_Z::GetCollisionSphere(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& sphere,
                                StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts, u64 include, u64 exclude) {
    if (!node) return false;
    const u32 kinds = ColKinds(include);
    const Sphere_Z local = node->GetInverseWorldMatrix() * sphere;
    const s32 before = contacts.GetSize();
    // The contact a test appended (the last one, also when it replaced the full array's last
    // slot), carried from the bone's space into the node's.
    auto carry = [&](const BoneNode_Z* bone, int index) {
        ColSphereResult_Z& c = contacts[contacts.GetSize() - 1];
        const Mat4x4& w = *bone->GetWorldMatrixPtr();
        c.Pos = w * c.Pos;
        c.Normal = bone->GetMatRotInWorld() * c.Normal;
        c.Dist = c.Dist * ColumnScale(w);
        c.Index = index;
    };
    if (kinds & COL_KIND_BONE_BOXES)
        for (int i = 0; i < Boxes.GetSize(); ++i) {
            const BoxColBone_Z& v = Boxes[i];
            if (!VolumeAsked(v, include, exclude)) continue;
            const Mat4x4* inv = CollisionInverse(v.Bone);
            if (!inv) continue;
            if (SphereVsBox(*inv * local, v.Box, contacts, ColHitFlags(COL_KIND_BONE_BOXES, v.Flag))) carry(v.Bone, i);
        }
    auto spheres = [&](const DynArray_Z<SphereColBone_Z, 8, 1, 1, 4>& list, u32 kind) {
        for (int i = 0; i < list.GetSize(); ++i) {
            const SphereColBone_Z& v = list[i];
            if (!VolumeAsked(v, include, exclude)) continue;
            const Mat4x4* inv = CollisionInverse(v.Bone);
            if (!inv) continue;
            if (SphereVsSphere(*inv * local, v.Sphere, contacts, ColHitFlags(kind, v.Flag))) carry(v.Bone, i);
        }
    };
    if (kinds & COL_KIND_BONE_SPHERES) spheres(Spheres2, COL_KIND_BONE_SPHERES);
    if (kinds & COL_KIND_MESSAGE_SPHERES) spheres(Spheres, COL_KIND_MESSAGE_SPHERES);
    return UpdateLocalCollisionSphereSA(contacts, before, node) != 0;
}

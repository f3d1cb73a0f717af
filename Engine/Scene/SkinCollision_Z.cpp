// Skin_Z: the segment and sphere queries, handed to the skeleton the node carries.
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/Skin_Z.h"
#include "Engine/World/Collision_Z.h"

namespace {
// Segment and sphere queries on a skin pass to the Skel_Z given as instance data, once cheap tests
// have let them through. The query must ask for bone boxes or bone spheres; message spheres alone
// do not get past this mask.
constexpr u32 kSkinKinds = COL_KIND_BONE_BOXES | COL_KIND_BONE_SPHERES;
}

bool Skin_Z::GetCollisionLines(Node_Z* node, ObjectDatas_Z* datas, const Segment_Z& seg, ColLineResult_Z& result,
                               u64 include, u64 exclude) {
    if (!node || !SegmentVsSphere(seg, node->GetWorldBSphere())) return false;
    if (!(ColKinds(include) & kSkinKinds)) return false;
    // The cast also answers null for null instance data, so one test covers both cases.
    Skel_Z* skel = dynamic_cast<Skel_Z*>(datas);
    if (!skel) return false;
    // The skeleton is itself the instance data, so null is passed in that place.
    return skel->GetCollisionLines(node, nullptr, seg, result, include, exclude);
}

bool Skin_Z::GetCollisionSphere(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                                StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts, u64 include, u64 exclude) {
    if (!node || !(ColKinds(include) & kSkinKinds)) return false;
    Skel_Z* skel = dynamic_cast<Skel_Z*>(datas);
    if (!skel) return false;
    return skel->GetCollisionSphere(node, nullptr, sphere, contacts, include, exclude);
}

// ObjectMove_Z: the node link, the moving node the object stands on.
#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/World_Z.h"

namespace {
constexpr u64 LinkProbeInclude = 0x8030000000002ull;
constexpr u64 LinkProbeExclude = 0x8ull;
// A surface flag of a patch hit whose anchor follows the deforming patch.
constexpr u64 SurfacePatchAnchor = 0x8000000000000ull;
}  // namespace

// With keep set, the answer is the displacement given by the existing link. Otherwise the old link
// is dropped first and a new one searched for, and the answer is zero because a new link has not
// carried the object anywhere yet.
Vec3f ObjectMove_Z::UpdateCollisionNode(SeadZone_Z& zone, const Vec3f& pos, const Sphere_Z& probe, Vec3f& offset,
                                        Vec3f& offsetWorld, s32, bool keep) {
    if (keep) return GetCollisionNodeDepl(pos, offset, offsetWorld);
    EndCollisionNode(true, 0);
    World_Z* w = zone.GetWorld();
    if (!w) return Vec3f(0.0f, 0.0f, 0.0f);
    // For a probe centre straight above the position, the ray ends 0.2 below it: a centre at
    // height 1 gives a length of 1.2.
    const Segment_Z seg(pos + probe.Center, Vec3f(0.0f, -1.0f, 0.0f), probe.Center.GetNorm() + 0.2f);
    ColLineResult_Z hit;
    if (w->GetCollisionLines(zone, seg, hit, LinkProbeInclude, LinkProbeExclude) && hit.Hit && hit.Node) {
        // The point under the position, not under the probe's centre.
        hit.Pos.x -= probe.Center.x;
        // Only x and z are shifted. The height remains the one measured under the probe's centre.
        hit.Pos.z -= probe.Center.z;
        const Node_Z* own = Node;
        const u32 f = hit.Node->GetFlag();
        // A node parented to the carrier already moves with it, so a link would apply the
        // carrier's motion twice.
        if ((f & MOVE_NODE_CARRIER) && !(own && own->GetParent() == hit.Node)) InitLinkCollisionNode(hit, offset, 0);
        else if (f & MOVE_NODE_PATCH) InitLinkCollisionNode(hit, offset, 0);
    }
    return Vec3f(0.0f, 0.0f, 0.0f);
}

void ObjectMove_Z::InitLinkCollisionNode(ColLineResult_Z& hit, const Vec3f& offset, s32) {
    Node_Z* n = hit.Node;
    if (!n) return;
    // The cached inverse is recomputed here when it is stale.
    const Mat4x4 inv = n->GetInverseWorldMatrix();
    Vec3f p;
    p = hit.Pos;
    NodeLink.Node = Node_ZHdl(n->GetHandle());
    NodeLink.HitPoint = p;
    // Kept in the node's own space, so that multiplying by a later world matrix tells where the
    // same point has gone.
    NodeLink.LocalHit = inv * p;
    NodeLink.LocalOffset = inv * (p + offset);
    NodeLink.Front = n->GetWorldForward();
    NodeLink.PatchId = static_cast<u32>(hit.Index);
    NodeLink.UV = hit.UV;
    NodeLink.SurfaceFlags = hit.Flags;
    NodeLink.HitValue = hit.Dist;
    NodeLink.SurfaceObject = hit.Object;
    NodeLink.SurfaceObjectData = hit.ObjectDatas;
    NodeLink.Last = 0.0f;
}

// The outputs are filled even when there is no link, with whatever was stored last, so the
// returned node must be tested before they are used.
Node_Z* ObjectMove_Z::GetLinkCollisionNode(Vec3f& hitPoint, Vec3f& localHit, Vec3f& localOffset, Vec3f& front,
                                           s32) {
    hitPoint = NodeLink.HitPoint;
    localHit = NodeLink.LocalHit;
    localOffset = NodeLink.LocalOffset;
    front = NodeLink.Front;
    Node_Z* n = NodeLink.Node;
    if (!n) return nullptr;
    if ((n->GetFlag() & MOVE_NODE_PATCH) && (NodeLink.SurfaceFlags & SurfacePatchAnchor)) {
        // The stored surface pointers are only trusted while the node still shows that surface
        // and its data; otherwise the link is over.
        Object_Z* obj = n->GetObject(true);
        if (!obj || obj != NodeLink.SurfaceObject || obj->GetType() != OBJ_SURFACE ||
            n->GetObjectDatas() != NodeLink.SurfaceObjectData) {
            EndCollisionNode(true, 0);
            return nullptr;
        }
        // Only the hit anchor follows the patch; localOffset stays as it was stored when the link
        // was made.
        localHit = static_cast<Surface_Z*>(obj)->GetLocalCoordFromPatchIdAndUV(NodeLink.SurfaceObjectData,
                                                                               NodeLink.PatchId, NodeLink.UV);
    }
    return n;
}

Vec3f ObjectMove_Z::GetCollisionNodeDepl(const Vec3f& pos, Vec3f& offset, Vec3f& offsetWorld) {
    // Reset before the link is looked up, so a lost link leaves no old rotation behind.
    LinkRotation = Quat(1, 0, 0, 0);
    Vec3f hitPoint, localHit, localOffset, front;
    Node_Z* n = GetLinkCollisionNode(hitPoint, localHit, localOffset, front, 0);
    if (!n) return Vec3f(0.0f, 0.0f, 0.0f);
    const Mat4x4& world = n->GetWorldMatrix();
    const Vec3f newHit = world * localHit;
    // HitPoint is not refreshed here, so without MOVE_FLAG_LINK_FROM_POS the displacement counts
    // from the stored point: a hit stored at x = 3 and now at 3.5 gives 0.5.
    const Vec3f depl = (Flags & MOVE_FLAG_LINK_FROM_POS) ? newHit - pos : newHit - hitPoint;
    const Vec3f newOffset = world * localOffset;
    if (Flags & (MOVE_FLAG_LINK_FROM_POS | MOVE_FLAG_LINK_TURN)) {
        LinkRotation = Quat(front, n->GetWorldForward());
        offsetWorld = newOffset;
        // The new offset is relative to the position after the displacement. Without either flag,
        // offset and offsetWorld keep the caller's values.
        offset = newOffset - (pos + depl);
        Flags |= MOVE_FLAG_LINK_ROTATED;
    }
    return depl;
}

bool ObjectMove_Z::EndCollisionNode(bool, s32) {
    // Clearing the handle is enough to end the link, since GetLinkCollisionNode returns null
    // without a node. The other fields keep their old values.
    NodeLink.Node = Node_ZHdl();
    return true;
}

// PointJump_G: the jump points' list and the catch's search.
#include "Game/Items/PointJump_G.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Items/ObjPointJump_G.h"

// Keeps the list of jump points and picks the one a predicted jump passes closest to. Points enter
// and leave through AddPoint and RemovePoint, and the search walks them in list order. It skips a
// point without a shown node, asks IsHidden about those with TestView set, and measures the rest
// against the jump's positions. The radius is applied once, at the end, to the overall winner.
DynPtrArray_Z<ObjPointJump_G*, 4, 4> PointJump_G::Points;

namespace {
// The line test's kinds (bits 1, 32, 37, 38, 39, 41).
constexpr u64 PointJumpLineInclude = (static_cast<u64>(0x2E1) << 32) | 0x2;
}  // namespace

void PointJump_G::AddPoint(ObjPointJump_G* point) { InstanceListAdd(Points, point); }
void PointJump_G::RemovePoint(ObjPointJump_G* point) { InstanceListRemove(Points, point); }

bool PointJump_G::IsHidden(const ObjPointJump_G& point, const Vec3f& origin, const Vec3f& at) {
    const Node_Z* node = point.Node;
    World_Z* world = node && gGlobals.WorldMgr ? gGlobals.WorldMgr->GetWorldPtr(node->GetWorldId()) : nullptr;
    if (!world) return false;
    Vec3f d = at - origin;
    const f32 l2 = d.GetNorm2();
    const f32 len = Sqrt(l2);
    // When both ends coincide d is left as it is, so nothing is divided by zero.
    if (l2 > 1e-12f) d = d * (1.0f / len);
    ColLineResult_Z hit;
    return world->GetCollisionLines(Segment_Z(origin, d, len), hit, PointJumpLineInclude, 0) && hit.Hit;
}

ObjPointJump_G* PointJump_G::GetNearestPointJumpFromArrayPos(s32 count, const Vec3f& origin, const Vec3f* positions,
                                                             f32 radius, Vec3f* out) {
    if (!positions || count <= 0) return nullptr;
    ObjPointJump_G* best = nullptr;
    f32 bestD2 = -1.0f;
    for (u32 i = 0; i < Points.GetSize(); ++i) {
        ObjPointJump_G* p = Points[i];
        // Each point's own node and world: points of a removed game no longer resolve.
        Node_Z* node = p ? static_cast<Node_Z*>(p->Node) : nullptr;
        if (!node || (node->GetFlag() & NODE_HIDDEN)) continue;
        Vec3f at = node->GetWorldTranslation();
        p->GetPos(&at);
        // The line starts at origin, not at the position being measured, so one test per point
        // serves the whole inner loop.
        if (p->TestView && IsHidden(*p, origin, at)) continue;
        for (s32 k = 0; k < count; ++k) {
            const f32 d2 = (positions[k] - at).GetNorm2();
            if (bestD2 < 0.0f || d2 < bestD2) best = p, bestD2 = d2;
        }
    }
    // Both sides are squared distances; a point exactly at radius is refused.
    if (!best || !(bestD2 < radius * radius)) return nullptr;
    if (out)
        if (Node_Z* n = best->Node) *out = n->GetWorldTranslation();
    return best;
}

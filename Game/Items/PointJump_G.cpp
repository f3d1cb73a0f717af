// PointJump_G: the jump points' list and the catch's search.
#include "Game/Items/PointJump_G.h"

#include <cmath>

#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Items/ObjPointJump_G.h"

DynPtrArray_Z<ObjPointJump_G*, 4, 4> PointJump_G::Points;

void PointJump_G::AddPoint(ObjPointJump_G* point) { InstanceListAdd(Points, point); }
void PointJump_G::RemovePoint(ObjPointJump_G* point) { InstanceListRemove(Points, point); }

ObjPointJump_G* PointJump_G::GetNearestPointJumpFromArrayPos(s32 count, const Vec3f&, const Vec3f* positions, f32 radius,
                                                             Vec3f* out) {
    if (!positions || count <= 0) return nullptr;
    ObjPointJump_G* best = nullptr;
    f32 bestD2 = 0.0f;
    for (u32 i = 0; i < Points.GetSize(); ++i) {
        ObjPointJump_G* p = Points[i];
        Node_Z* node = p ? static_cast<Node_Z*>(p->Node) : nullptr;
        if (!node || (node->GetFlag() & NODE_HIDDEN)) continue;
        Vec3f at = node->GetWorldTranslation();
        p->GetPos(&at);
        for (s32 k = 0; k < count; ++k) {
            const Vec3f d = positions[k] - at;
            const f32 d2 = d * d;
            if (!best || d2 < bestD2) best = p, bestD2 = d2;
        }
    }
    if (!best || !(std::sqrt(bestD2) < radius)) return nullptr;
    if (out)
        if (Node_Z* n = best->Node) *out = n->GetWorldTranslation();
    return best;
}

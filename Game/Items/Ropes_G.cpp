// Ropes_G: the searches over the level's ropes, their load and the creature core's call-backs.
#include "Game/Items/Ropes_G.h"

#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/ObjRopes_G.h"

ObjRopes_G* Ropes_G::GetNearestRopeFromPos(const Vec3f& pos, const Vec3f*, f32 radius, s32 type, Vec3f* hit, bool) {
    ObjRopes_G* best = nullptr;
    f32 bestD2 = 0.0f;
    Vec3f bestPoint = pos;
    const f32 limit = radius * radius;
    for (u32 i = 0; i < ObjRopes_G::Instances.GetSize(); ++i) {
        ObjRopes_G* rope = ObjRopes_G::Instances[i];
        if (rope->RopeType != type) continue;
        ColRopeInfo_G info;
        if (!rope->GetNearestRopeInfos(pos, info, false, nullptr, 0.0f)) continue;
        const Vec3f d = info.Pos - pos;
        const f32 d2 = d * d;
        if (d2 > limit) continue;
        if (!best || d2 < bestD2) best = rope, bestD2 = d2, bestPoint = info.Pos;
    }
    if (best && hit) *hit = bestPoint;
    return best;
}

ObjRopes_G* Ropes_G::GetNearestRopeFromArrayPos(const Vec3f* positions, s32 count, const Vec3f* dir, f32 radius,
                                                s32 type, Vec3f& hit) {
    ObjRopes_G* best = nullptr;
    f32 bestD2 = 0.0f;
    for (s32 k = 0; positions && k < count; ++k) {
        Vec3f point;
        ObjRopes_G* rope = GetNearestRopeFromPos(positions[k], dir, radius, type, &point, true);
        if (!rope) continue;
        const Vec3f d = point - positions[k];
        if (!best || d * d < bestD2) best = rope, bestD2 = d * d, hit = positions[k];
    }
    return best;
}

void Ropes_G::UpdateLoads() {
    for (u32 i = 0; i < ObjRopes_G::Instances.GetSize(); ++i) ObjRopes_G::Instances[i]->Load = 1.0f;
    for (u32 i = 0; i < Creatures_G::instances.GetSize(); ++i) {
        CreaturesMove_G* m = Creatures_G::instances[i] ? Creatures_G::instances[i]->GetCreatureMove() : nullptr;
        ObjRopes_G* rope = m ? m->GetCurrentRope() : nullptr;
        if (!rope || !ObjRopes_G::HandleOf(rope).IsValid()) continue;
        const f32 load = m->RopeLoad();
        if (load > rope->Load) rope->Load = load;
    }
}

void Ropes_G::Update(f32) { UpdateLoads(); }

void Ropes_G::InstallCreatureHooks() {
    CreatureExtrasHooks_G& h = gCreatureExtrasHooks;
    h.GetNearestRopeFromPos = [](const Vec3f& pos, const Vec3f* dir, f32 radius, s32 type, bool nearest) {
        return Ropes_G::GetNearestRopeFromPos(pos, dir, radius, type, nullptr, nearest);
    };
    h.GetNearestRopeFromArrayPos = [](const Vec3f* positions, s32 count, const Vec3f* dir, f32 radius, s32 type, bool,
                                      Vec3f& hit) {
        return Ropes_G::GetNearestRopeFromArrayPos(positions, count, dir, radius, type, hit);
    };
    h.GetNearestRopeInfos = [](ObjRopes_G* rope, const Vec3f& from, f32& param, Vec3f& point) {
        ColRopeInfo_G info;
        if (!rope || !rope->GetNearestRopeInfos(from, info, false, nullptr, 0.0f)) return false;
        param = info.Param;
        point = info.Pos;
        return true;
    };
    h.GetRopePos = [](ObjRopes_G* rope, f32 param) {
        ColRopeInfo_G info;
        return rope && rope->GetRopePos(param, info, 0.0f) ? info.Pos : VEC3F_NULL;
    };
    h.IsRope = [](ObjRopes_G* rope) { return rope && rope->CanFall != 0; };
    h.GetRopeLength = [](ObjRopes_G* rope) { return rope ? rope->Length : 0.0f; };
    h.GetRopeNode = [](ObjRopes_G* rope) { return rope ? rope->GetNode() : nullptr; };
    // The poles' point and tangent at a fraction, and whether a pole once caught is still listed
    // (a rope deleted since is never touched: only its address is compared).
    h.GetRopePosInfo = [](ObjRopes_G* rope, f32 param, f32 margin, Vec3f& pos, Vec3f& dir) {
        ColRopeInfo_G info;
        if (!rope || !ObjRopes_G::HandleOf(rope).IsValid() || !rope->GetRopePos(param, info, margin)) return false;
        pos = info.Pos;
        dir = info.Dir;
        return true;
    };
    h.IsRopeAlive = [](ObjRopes_G* rope) { return ObjRopes_G::HandleOf(rope).IsValid(); };
}

// IT_Carrying: the class-wide list, the pick-up search, attaching and releasing, and the call-backs
// the creature states reach the items through.
#include "Game/Items/IT_Carrying.h"

#include <cmath>

#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"

DynPtrArray_Z<IT_Carrying*, 8, 4> IT_Carrying::instances;

namespace {
// Parameter 41 of the creature: the pick-up reach.
constexpr s32 CarryingParamReach = 41;

f32 CarryingParam(const CreaturesMove_G* c, s32 n) {
    const s32 base = c->FastAgent ? c->FastAgent->ParamBase : CREATURE_PARAM_BASE;
    return ParameterValues[(base + n) & 0x3FFF];
}

// The horizontal segment of length from o toward the centre meets the sphere.
bool CarryingReachMeets(const Vec3f& o, f32 length, const Vec3f& centre, f32 radius) {
    const Vec3f d(centre.x - o.x, 0.0f, centre.z - o.z);
    const f32 l2 = d.x * d.x + d.z * d.z;
    Vec3f p = o;
    if (l2 > 1e-12f) {
        const f32 l = std::sqrt(l2);
        const Vec3f u = d / l;
        f32 t = (centre - o) * u;
        t = t < 0.0f ? 0.0f : (t > length ? length : t);
        p = o + u * t;
    }
    const Vec3f e = centre - p;
    return e * e <= radius * radius;
}

IT_Carrying* CarryingOfAgent(Agent_Z* a) { return dynamic_cast<IT_Carrying*>(a); }
}  // namespace

IT_Carrying::IT_Carrying() { InstanceListAdd(instances, this); }

IT_Carrying::~IT_Carrying() {
    InstanceListRemove(instances, this);
    // A carrier still holding the item's mover lets go of it.
    if (ObjectThrow_Z* carrier = dynamic_cast<ObjectThrow_Z*>(CarrierHdl.GetPtr()))
        if (ObjectThrow_Z* m = GetThrowMove(); m && carrier->GetCarrying().GetPtr() == m) carrier->SetCarrying(ObjectThrow_ZHdl());
}

ObjectThrow_Z* IT_Carrying::GetThrowMove() const { return dynamic_cast<ObjectThrow_Z*>(GetMover()); }

bool IT_Carrying::IsCarried() const {
    const ObjectThrow_Z* m = GetThrowMove();
    return (m && m->Carrier.IsValid()) || CarrierHdl.IsValid();
}

s32 IT_Carrying::CollisionWithPlayer(const Vec3f&, CreaturesMove_G* c) {
    if (!c) return 2;
    c->UpdateFastPtrs();
    const f32 height = c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f;
    const Vec3f origin = c->FramePos + Vec3f(0.0f, 0.5f * height, 0.0f);
    const f32 reach = CarryingParam(c, CarryingParamReach);
    for (u32 i = 0; i < GetAgentCount(); ++i) {
        IT_Carrying* it = GetIndAgent(i);
        Node_Z* node = it ? static_cast<Node_Z*>(it->GetNode()) : nullptr;
        if (!node) continue;
        if (!(node->GetFlag() & NODE_COLLIDES) || (node->GetFlag() & NODE_HIDDEN)) continue;
        if (it->IsCarried()) continue;
        if (node->GetWorldBSphere().Radius >= CARRYING_MAX_PICK_RADIUS) continue;
        // The item under the creature's feet is never lifted, nor anything listed after it.
        if (static_cast<void*>(node) == c->LineHitObject) return 2;
        const Vec3f centre = node->GetWorldMatrix() * it->PickSphere.Center;
        if (CarryingReachMeets(origin, reach, centre, it->PickSphere.Radius * it->PickScale)) {
            c->CarryCandidate = IT_CarryingHdl(it->GetHandle());
            return 0;
        }
    }
    return 2;
}

void IT_Carrying::CarryObject(CreaturesMove_G* carrier) {
    ObjectThrow_Z* m = GetThrowMove();
    if (!carrier || !m) return;
    carrier->SetCarrying(ObjectThrow_ZHdl(m->GetHandle()));
    if (carrier->GetCarrying().GetPtr() != m) return;
    CarrierHdl = ObjectMove_ZHdl(carrier->GetHandle());
    if (CarryFlags & CARRYING_BATON)
        if (Node_Z* n = GetNode()) n->DisableFlag(NODE_COLLIDES);
}

void IT_Carrying::StopCarryObject(bool dropped, bool respawn, f32) {
    ObjectThrow_Z* carrier = dynamic_cast<ObjectThrow_Z*>(CarrierHdl.GetPtr());
    ObjectThrow_Z* m = GetThrowMove();
    if (!carrier && !(m && m->Carrier.IsValid())) return;
    if (!carrier && m) carrier = m->Carrier;
    ++Stops;
    LastRespawn = respawn;
    LastDropped = dropped;
    LastCarrier = nullptr;
    if (auto* cm = dynamic_cast<CreaturesMove_G*>(carrier)) {
        cm->UpdateFastPtrs();
        LastCarrier = cm->FastAgent;
    }
    if (carrier && m && carrier->GetCarrying().GetPtr() == m) carrier->SetCarrying(ObjectThrow_ZHdl());
    CarrierHdl = ObjectMove_ZHdl();
    Node_Z* n = GetNode();
    if (n && (respawn || (CarryFlags & CARRYING_FLY))) n->Hide(false);
    if (n && (CarryFlags & CARRYING_BATON)) n->EnableFlag(NODE_COLLIDES);
}

IT_Carrying* IT_Carrying::CarriedBy(CreaturesMove_G* c) {
    if (!c) return nullptr;
    ObjectThrow_Z* m = c->GetCarrying();
    if (!m) return nullptr;
    for (u32 i = 0; i < GetAgentCount(); ++i)
        if (IT_Carrying* it = GetIndAgent(i); it && it->GetThrowMove() == m) return it;
    return nullptr;
}

void IT_Carrying::StopCarryObject(Creatures_G* carrier, bool thrown, bool silent, s32) {
    CreaturesMove_G* c = carrier ? carrier->GetCreatureMove() : nullptr;
    if (IT_Carrying* it = CarriedBy(c)) {
        it->StopCarryObject(thrown, silent, -1.0f);
    } else {
        ++Stops;
    }
    LastCarrier = carrier;
}

void IT_Carrying::CarryObject(Agent_Z* item, CreaturesMove_G* carrier) {
    ++Carries;
    LastItem = item;
    LastTaker = carrier;
    if (IT_Carrying* it = dynamic_cast<IT_Carrying*>(item); it && carrier) it->CarryObject(carrier);
}

void IT_Carrying::InstallCreatureHooks() {
    gCreatureStateHooks.CarryCollisionWithPlayer = &IT_Carrying::CollisionWithPlayer;
    gCreatureStateHooks.CarryObject = [](const IT_CarryingHdl& item, CreaturesMove_G* c) {
        if (IT_Carrying* it = item) it->CarryObject(c);
    };
    gCreatureStateHooks.CarryPickSphere = [](Agent_Z* a, Sphere_Z& local, f32& scale) {
        IT_Carrying* it = CarryingOfAgent(a);
        if (!it) return false;
        local = it->PickSphere;
        scale = it->PickScale;
        return true;
    };
    gCreatureStateHooks.CarryStickLength = [](Agent_Z* a) {
        IT_Carrying* it = CarryingOfAgent(a);
        return it ? it->StickLength : 0.0f;
    };
    gCreatureStateHooks.CarryFlyGravity = [](Agent_Z* a) {
        IT_Carrying* it = CarryingOfAgent(a);
        return it ? it->FlyCoefGravity : 1.0f;
    };
    gCreatureHooks.IsCarrying = [](CreaturesMove_G* c) { return CarriedBy(c) != nullptr; };
    gCreatureHooks.StopCarry = [](CreaturesMove_G* c, bool dropped, bool respawn, f32 value) {
        if (IT_Carrying* it = CarriedBy(c)) it->StopCarryObject(dropped, respawn, value);
    };
    gCommandHooks.GetCarriedItem = [](CreaturesMove_G* c) -> Agent_Z* { return CarriedBy(c); };
    gCommandHooks.GetItemStateFlags = [](Agent_Z* a) -> u32 {
        IT_Carrying* it = CarryingOfAgent(a);
        return it ? it->CarryFlags : 0u;
    };
}

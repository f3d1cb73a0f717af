// PhysicWorld_G: the physics step of a frame: its gate and clocks, the regrouping of the awake
// bodies into islands and the island steps, and the world's reset.
#include <cmath>

#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"

PhysicWorld_G* CurrentWorld = nullptr;
f32 PhysWorldTime = 0.0f;
f32 SleepingGroupUpdateTime = 0.0f;
u8 FLAG_PauseDynamics = 0;

bool (*PhysicWorld_G::PlayerPos)(Vec3f& pos) = &GetPlayerPos;
Camera_Z* (*PhysicWorld_G::PlayerCamera)() = [] { return dynamic_cast<Camera_Z*>(GetPlayerCamera()); };
u64 (*PhysicWorld_G::StageClock)() = nullptr;
PhysStageTimes gPhysStageTimes;

namespace {
// Sleeping islands are looked at this often, and only this near player 0.
constexpr f32 WorldSleepingPeriod = 0.25f;
constexpr f32 WorldSleepingReach = 20.0f;
constexpr f32 WorldLeastStep = 0.001f;
}  // namespace

void PhysicWorld_G::Update(f32 dt) {
    if (FLAG_PauseDynamics) return;
    if (gGlobals.MovieMgr && gGlobals.MovieMgr->IsPlaying()) return;
    // The queries' point and depth buffers, set at every step.
    Scratch.BoxBoxQuery.Contacts = Scratch.BoxPoints;
    Scratch.BoxBoxQuery.Depths = Scratch.BoxDepths;
    Scratch.BoxTriQuery.Contacts = Scratch.BoxPoints;
    Scratch.BoxTriQuery.Depths = Scratch.BoxDepths;
    CurrentWorld = this;
    const f32 step = (std::isnan(dt) || dt < WorldLeastStep) ? WorldLeastStep : dt;
    PhysWorldTime += step;
    UpdateWorld(step);
    UpdateForceFields(step);
    UpdatePenetrationList(step);
}

void PhysicWorld_G::UpdateWorld(f32 dt) {
    Groups.FlushInits();
    PendingObjects.Empty();
    for (u16 s = Objects.GetHead(); s; s = Objects.GetNext(s)) {
        PhysicObj_G* b = Objects[s].Obj;
        b->PermanentUpdate(dt);
        if (IT_DYNBASE_G* agent = b->GetAgentPtr()) agent->UpdateReplaceObjectTransp(dt);
        if (b->SteppedThisFrame) {
            PendingObjects.Add(s);
            if (b->GroupIndex) Groups.RemoveObj(b);
        } else if (!b->InitPhysics()) {
            if (b->GroupIndex) Groups.RemoveObj(b);
        } else if (!b->GroupIndex) {
            PendingObjects.Add(s);
        }
    }
    Groups.UpdateBounding();
    Groups.BeginRegroup();
    for (s32 i = 0; i < PendingObjects.GetSize(); ++i) {
        PhysicObj_G* b = Objects[static_cast<u16>(PendingObjects[i])].Obj;
        if (b->InitPhysics()) Groups.AddObj(b);
    }
    Groups.EndRegroup();
    Groups.FlushGroups();
    Groups.MergeGroups();
    Vec3f player(0.0f, 0.0f, 0.0f);
    const bool hasPlayer = PlayerPos && PlayerPos(player);
    SleepingGroupUpdateTime -= dt;
    for (u16 g = Groups.GetHead(); g; g = Groups.GetNext(g)) {
        PWorldGroup* island = Groups.Get(g);
        if (island->Sleeping) {
            if (SleepingGroupUpdateTime > 0.0f) continue;
            if (hasPlayer && (island->Center - player).GetNorm() > WorldSleepingReach) continue;
        }
        island->UpdateGroup(dt);
    }
    if (SleepingGroupUpdateTime <= 0.0f) SleepingGroupUpdateTime = WorldSleepingPeriod;
    for (u16 s = Objects.GetHead(); s; s = Objects.GetNext(s)) Objects[s].Obj->UpdateLighting(dt);
    // The trigger volumes the moved bodies entered and left. A volume's reaction may take any body
    // out of the world: the bodies are listed by handle first, and each is looked up again.
    VolumeBodies.Empty();
    for (u16 s = Objects.GetHead(); s; s = Objects.GetNext(s))
        if (Objects[s].Obj->Flags & MOVE_FLAG_VOLUMES) VolumeBodies.Add(BaseObject_ZHdl(Objects[s].Obj->GetHandle()));
    for (s32 i = 0; i < VolumeBodies.GetSize(); ++i)
        if (auto* b = dynamic_cast<PhysicObj_G*>(VolumeBodies[i].GetPtr())) b->UpdateBodyVolumes();
    VolumeBodies.Empty();
}

void PhysicWorld_G::Reset() {
    ObjectGame_Z::Reset();
    ForceFields.Clear();
    SleepingGroupUpdateTime = 0.0f;
    PhysWorldTime = 0.0f;
    Groups.Clear();
    for (u16 s = Objects.GetHead(); s; s = Objects.GetNext(s)) {
        Objects[s].Obj->GroupIndex = 0;
        Objects[s].Obj->IndexInGroup = 0;
    }
}

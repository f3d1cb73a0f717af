// PhysicObj_G: sleeping and waking: the sleep test with its ground search, the island's sleep and
// wake of a body, and the three ways of putting a body away as an item.
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicItemTrace_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Services/ItemMgr_G.h"

namespace {
// Farther than this from the world's origin (squared) a body always sleeps.
constexpr f32 SleepFarFromOrigin2 = 4000000.0f;
// A body seen by the player's camera keeps at least these distances.
constexpr f32 SleepSeenDistance = 5.0f;
// Rest: moved at most 0.05 (squared), smoothed speed at most 0.1, field force at most 1 (squared),
// for this long.
constexpr f32 SleepMoved2 = 0.0025f;
constexpr f32 SleepSpeed = 0.1f;
constexpr f32 SleepFieldForce2 = 1.0f;
constexpr f32 SleepRestTime = 2.0f;

f32 SleepDist2(const Vec4f& a, const Vec4f& b) {
    const f32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}
}  // namespace

bool PhysicObj_G::TestSleeping(f32 dt) {
    if (ForceSleep) return true;
    if (State.Pos.x * State.Pos.x + State.Pos.y * State.Pos.y + State.Pos.z * State.Pos.z >= SleepFarFromOrigin2)
        return true;
    bool visible = AssumeVisible != 0;
    f32 far = FarSleepDistance;
    f32 near = NearAwakeDistance;
    if (PlayerKnown) {
        const bool underWater = GetDepthOrigin() + Radius > State.Pos.y;
        if (!underWater)
            if (Camera_Z* cam = PhysicWorld_G::PlayerCamera ? PhysicWorld_G::PlayerCamera() : nullptr) {
                const Vec3f c = State.Rot * Vec3f(BoundCenter.x, BoundCenter.y, BoundCenter.z);
                const Vec3f centre(State.Pos.x + c.x, State.Pos.y + c.y, State.Pos.z + c.z);
                u32 flags = 0;
                if (SphereVsFrustrum(cam->Frustrum, Sphere_Z(cam->GetMatrixInv() * centre, InteractionRadius), flags)) {
                    visible = true;
                    near = Max(SleepSeenDistance, near);
                    far = Max(SleepSeenDistance, far);
                }
            }
        if (!NeverSleep && PlayerDistance > far) return true;
    }
    if (NeverSleep) return false;
    if (PlayerKnown && visible && PlayerDistance < near) return false;
    if (SleepDist2(State.Pos, SleepRefPos) > SleepMoved2) return false;
    if (SmoothSurfaceSpeed > SleepSpeed) return false;
    if (World) {
        Vec4f force(0.0f, 0.0f, 0.0f, 0.0f), point(0.0f, 0.0f, 0.0f, 0.0f);
        u32 flags = 0;
        if (World->GetForceField(GetNodePtr(), State.Pos, Radius, Mass, force, point, flags, nullptr) &&
            force.x * force.x + force.y * force.y + force.z * force.z > SleepFieldForce2)
            return false;
    }
    SleepTimer += dt;
    return SleepTimer >= SleepRestTime;
}

bool PhysicObj_G::IsSleeping(f32 dt) {
    bool asleep = TestSleeping(dt);
    if (!asleep && !TestStreamGroundUnderFeed()) asleep = true;
    if (!asleep) {
        if (SleepDist2(State.Pos, SleepRefPos) > SleepMoved2) {
            SleepRefPos = State.Pos;
            SleepTimer = 0.0f;
        }
        if (SmoothSurfaceSpeed > SleepSpeed) SleepTimer = 0.0f;
    }
    return asleep;
}

void PhysicObj_G::SleepMe() {
    if (Asleep) return;
    Asleep = 1;
    SleepAgent();
    UpdateEngineWorldPos();
    PhysicItemTrace("ASLEEP", GetNodePtr());
}

void PhysicObj_G::WakeMe() {
    if (GroupIndex && World)
        if (PWorldGroup* island = World->GetGroups().Get(static_cast<u16>(GroupIndex))) island->Sleeping = 0;
    if (!Asleep) return;
    Asleep = 0;
    WakeAgent();
    PhysicItemTrace("WOKEN", GetNodePtr());
}

namespace {
// The steps the three put-away operations share; forced sets ForceSleep before the agent sleeps.
void SleepPutAway(PhysicObj_G& b, bool forced) {
    if (Node_Z* n = b.GetNodePtr()) n->Hide(false);
    b.NeverSleep = 0;
    b.Asleep = 1;
    b.State.LinVel = b.State.AngVel = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    if (forced) b.ForceSleep = 1;
    b.SleepAgent();
    b.Stored = 1;
    b.Flags &= ~PHYS_MOVE_FLAGS_SET;
}
}  // namespace

void PhysicObj_G::InitSleepItem() { SleepPutAway(*this, false); }

void PhysicObj_G::ExitSleepItem() { SleepPutAway(*this, true); }

void PhysicObj_G::SleepItem() {
    if (Node_Z* n = GetNodePtr()) n->Hide(false);
    if (IT_DYNBASE_G* agent = GetAgentPtr())
        if (ItemMgr_G* items = ItemMgr_G::Get()) {
            const Agent_ZHdl handle(agent->GetHandle());
            if (items->IsInUse(handle)) {
                items->LetItem(handle);
                // Back in the pool: the trace gives how many of its kind are still out.
                PhysicItemTrace("PUTAWAY", GetNodePtr(), items->GetNbInUseBeside(handle));
            }
        }
    SleepPutAway(*this, true);
}

// PhysicObj_G: the water depth answers, and the steps that the sleeping, water, force-field,
// impact and destruction code make in the body's step, in their least form until that code is
// built: the water and force-field terms are recorded calls, the rest do nothing.
#include "Engine/Scene/Node_Z.h"
#include "Game/Physics/PhysicObj_G.h"

void PhysicObj_G::SetDepthOrigin(f32 origin) {
    DepthOrigin = origin;
    DepthKnown = 1;
}

void PhysicObj_G::SetDepthValue(f32 value) { DepthValue = value; }

// The ground test under the body comes with the ground contacts: until then only the height goes.
void PhysicObj_G::SetNoDepthFound() { DepthOrigin = -100000.0f; }

// Put away as a stored item (the item manager's take-back of the agent's items comes with it).
void PhysicObj_G::SleepItem() {
    if (Node_Z* n = GetNodePtr()) n->Hide(false);
    NeverSleep = 0;
    Asleep = 1;
    ForceSleep = 1;
    State.LinVel = State.AngVel = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    SleepAgent();
    Stored = 1;
    Flags &= ~PHYS_MOVE_FLAGS_SET;
}

void PhysicObj_G::ComputeWaterArchimede(f32 a, f32 b, f32 c, f32 d, f32 e) {
    ++Recorded.Archimede;
    const f32 args[5] = {a, b, c, d, e};
    for (int i = 0; i < 5; ++i) Recorded.ArchimedeArgs[i] = args[i];
}

f32 PhysicObj_G::ComputeForceFieldsMax(u32&, f32 max) {
    ++Recorded.ForceFields;
    Recorded.ForceFieldMax = max;
    return 0.0f;
}

void PhysicObj_G::UpdateTouchState(f32) {}
void PhysicObj_G::PlayDynamicsSound(f32) {}
void PhysicObj_G::UpdateForceFieldDamage(f32) {}
void PhysicObj_G::ExplodeIfRequested() {}
void PhysicObj_G::WaterEffects(const DYN_STATE&, f32) {}
void PhysicObj_G::UpdateLighting(f32) {}

bool PhysicObj_G::IsSleeping(f32) { return false; }

void PhysicObj_G::SleepMe() {
    if (Asleep) return;
    Asleep = 1;
    SleepAgent();
    UpdateEngineWorldPos();
}

void PhysicObj_G::WakeMe() {
    if (!Asleep) return;
    Asleep = 0;
    WakeAgent();
}

// PhysicObj_G: the body's side of the physics step. Semi-implicit Euler in adaptive sub-steps:
// each sub-step advances the velocities with the accelerations (Integration1a), applies the
// contact impulses to them (ComputeImpacts), then advances position and orientation with the new
// velocities (Integration1b); after the frame the body writes its pose back to its node and runs
// its bookkeeping (ExitIntegrator). Lengths are the exact square roots.
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicItemTrace_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"

namespace {
f32 StepLen(const Vec4f& v) { return Sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
}  // namespace

void PhysicObj_G::InitUpdateDT(f32 dt) {
    SteppedThisFrame = 1;
    // Grows with how fast the body's surface can move, capped at 1: speed 10, radius 0.5 and spin
    // 4 give 0.05 * (10 + 2) = 0.6, plus BaseMargin.
    Margin = Min(0.05f * (StepLen(State.LinVel) + Radius * StepLen(State.AngVel)) + BaseMargin, 1.0f);
    Radius2 = Radius * Radius;
    InteractionRadius = Radius + Margin;
    ForceSleep = 0;
    ExplodeNow = 0;
    // ForceSleep and ExplodeNow are cleared before this call, so a value it sets lasts into the
    // frame; the contact and impact values are cleared after it.
    BeforeUpdate(State, dt);
    ContactNow = 0;
    TouchedNow = 0;
    HitNow = 0;
    LastGroundHdl = BaseObject_ZHdl();
    ImpactPower = 0.0f;
    CreatureImpactPower = 0.0f;
}

f32 PhysicObj_G::GetTimeStep(bool interacting, f32 dt) {
    if (FixedStep) return PHYS_MAX_STEP;
    f32 target = PHYS_MAX_STEP;
    const f32 speed = StepLen(State.LinVel);
    if (interacting && speed > 0.01f) {
        // At most about three quarters of the radius (at least 0.05) per step.
        const f32 t = Max(Max(0.75f * Radius, 0.05f) / speed, PHYS_MIN_STEP);
        target = Min(target, t);
    }
    // A shorter step is taken at once, because a fast body must not travel too far in this very
    // step; a longer one is eased in.
    if (target < TimeStep)
        TimeStep = target;
    else
        FastSmooth(TimeStep, target, 2.0f, dt, TimeStep);
    return TimeStep;
}

void PhysicObj_G::ComputeIntegratorAccel() {
    if (UseContactNormal) {
        ContactNormal = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
        for (const PENETRATION* p = PenetrationBegin; p && p != PenetrationEnd; ++p) {
            ContactNormal.x += p->Normal.x * p->Depth;
            ContactNormal.y += p->Normal.y * p->Depth;
            ContactNormal.z += p->Normal.z * p->Depth;
        }
        const f32 n2 = ContactNormal.GetNorm2();
        if (PenetrationBegin != PenetrationEnd && n2 > 0.000001f) {
            const f32 k = InvSqrt(1.0f, n2);
            ContactNormal.x *= k;
            ContactNormal.y *= k;
            ContactNormal.z *= k;
        }
        ContactNormal.w = 0.0f;
    }
    for (PENETRATION* p = PenetrationBegin; p && p != PenetrationEnd; ++p) ComputeContact(p);
    GetForces();
}

// A MaxSpeed of 0 or less means no limit. The same number caps linear and angular speed, and
// scaling keeps the direction: with MaxSpeed 20, a speed of 50 is multiplied by 0.4.
void PhysicObj_G::LimitSpeed(DYN_STATE& state) {
    if (MaxSpeed <= 0.0f) return;
    const f32 v = StepLen(state.LinVel);
    if (v > MaxSpeed) state.LinVel *= MaxSpeed / v;
    const f32 w = StepLen(state.AngVel);
    if (w > MaxSpeed) state.AngVel *= MaxSpeed / w;
}

void PhysicObj_G::Integration1a(DYN_STATE& out, const DYN_STATE& a, const DYN_STATE& b, f32 h) {
    const Vec4f lin = b.LinAcc * h;
    const Vec4f ang = b.AngAcc * h;
    out.LinVel = Vec4f(a.LinVel.x + lin.x, a.LinVel.y + lin.y, a.LinVel.z + lin.z, a.LinVel.w);
    out.AngVel = Vec4f(a.AngVel.x + ang.x, a.AngVel.y + ang.y, a.AngVel.z + ang.z, a.AngVel.w);
    LimitSpeed(out);
}

// An impulse at one contact can upset another, so the list is swept again until the largest value
// returned falls below 0.01 or the pass limit is reached. Without contacts m stays 0 and one pass
// is counted.
s32 PhysicObj_G::ComputeImpacts() {
    ImpactClearCarried(PenetrationBegin, PenetrationEnd);
    s32 passes = 0;
    while (passes < PHYS_MAX_IMPACT_PASSES) {
        ++passes;
        f32 m = 0.0f;
        for (PENETRATION* p = PenetrationBegin; p && p != PenetrationEnd; ++p) {
            m = Max(m, ComputeImpact(p, true));
            m = Max(m, ComputeImpact(p, false));
        }
        if (m < 0.01f) break;
    }
    return passes;
}

// Each stage ends for all bodies before the next begins, and one m covers them all, so a settled
// body is still swept while another's contacts change.
s32 PhysComputeImpacts(PhysicObj_G* const* begin, PhysicObj_G* const* end) {
    for (PhysicObj_G* const* b = begin; b != end; ++b) ImpactClearCarried((*b)->PenetrationBegin, (*b)->PenetrationEnd);
    for (PhysicObj_G* const* b = begin; b != end; ++b) ImpactWarmStart(*b);
    s32 passes = 0;
    while (passes < PHYS_MAX_IMPACT_PASSES) {
        ++passes;
        f32 m = 0.0f;
        for (PhysicObj_G* const* b = begin; b != end; ++b)
            for (PENETRATION* p = (*b)->PenetrationBegin; p && p != (*b)->PenetrationEnd; ++p) {
                m = Max(m, ComputeImpact(p, true));
                m = Max(m, ComputeImpact(p, false));
            }
        if (m < 0.01f) break;
    }
    for (PhysicObj_G* const* b = begin; b != end; ++b) ImpactKeepWarm(*b);
    return passes;
}

void PhysicObj_G::Integration1b(DYN_STATE& out, const DYN_STATE& a, const DYN_STATE&, f32 h) {
    // At or below the rest speed the position is held, so small leftover velocities do not make
    // the body creep; the velocity itself is kept.
    if (StepLen(a.LinVel) > PHYS_REST_LIN_SPEED)
        out.Pos = Vec4f(a.Pos.x + a.LinVel.x * h, a.Pos.y + a.LinVel.y * h, a.Pos.z + a.LinVel.z * h, a.Pos.w);
    else
        out.Pos = a.Pos;
    const f32 w = StepLen(a.AngVel);
    if (w > PHYS_REST_ANG_SPEED) {
        const f32 half = 0.5f * w * h;
        // AngVel * s is the unit axis times sin(half), as the division by w does the normalising.
        // dq stands on the left because AngVel is in world axes.
        const f32 s = O_Sin(half) / w;
        const Quat dq(O_Cos(half), a.AngVel.x * s, a.AngVel.y * s, a.AngVel.z * s);
        out.Rot = dq * a.Rot;
    } else {
        out.Rot = a.Rot;
    }
    out.Rot.Normalize();
}

void PhysicObj_G::UpdateEngineWorldPos() {
    State.Rot.Normalize();
    Node_Z* n = GetNodePtr();
    if (!n) return;
    Vec3f pos;
    Quat rot;
    // State.Pos is the centre of mass, so the node's origin lies back by the turned offset:
    // unturned, Pos (0, 5, 0) with offset (0, 1, 0) puts the node at (0, 4, 0). Until
    // PositionReady is set, the node keeps its own pose.
    if (PositionReady) {
        const Vec3f off = State.Rot * Vec3f(CenterOfMassOffset.x, CenterOfMassOffset.y, CenterOfMassOffset.z);
        pos = Vec3f(State.Pos.x - off.x, State.Pos.y - off.y, State.Pos.z - off.z);
        rot = State.Rot;
    } else {
        pos = n->GetWorldTranslation();
        rot = n->GetRotInWorld();
    }
    n->SetFromWorldTransRot(pos, rot);
    n->Update();
}

void PhysicObj_G::ExitIntegrator(f32 dt) {
    UpdateEngineWorldPos();
    if (gPhysicItemTrace)
        if (Node_Z* n = GetNodePtr()) {
            const Vec3f at = n->GetWorldTranslation();
            if (TracedPosSet && (at - TracedPos).GetNorm2() > PHYS_TRACE_MOVED * PHYS_TRACE_MOVED) PhysicItemTrace("MOVED", n);
            if (!TracedPosSet || (at - TracedPos).GetNorm2() > PHYS_TRACE_MOVED * PHYS_TRACE_MOVED) TracedPos = at;
            TracedPosSet = 1;
        }
    if (ForceFieldClock >= 0.0f) ForceFieldClock += dt;
    UpdateTouchState(dt);
    AfterUpdate(State, dt);
    PlayDynamicsSound(dt);
    if (IT_DYNBASE_G* agent = GetAgentPtr()) {
        agent->UpdateReplaceObject();
        agent->PlayParticles();
    }
    // Linear speed plus radius times spin bounds the speed of any point within Radius.
    // TestSleeping reads the smoothed value: 0.05 + 0.5 * 0.2 = 0.15, if held, keeps the body
    // above its 0.1 limit.
    SurfaceSpeed = StepLen(State.LinVel) + Radius * StepLen(State.AngVel);
    FastSmooth(SmoothSurfaceSpeed, SurfaceSpeed, 1.1f, dt, SmoothSurfaceSpeed);
    if (ForceFieldPower > 0.0f) ForceFieldClock = 0.0f;
    UpdateForceFieldDamage(dt);
    ForceFieldPower = 0.0f;
    ExplodeIfRequested();
    WaterEffects(State, dt);
}

void PhysicObj_G::Damping() {
    const f32 s = StepLen(State.LinVel);
    if (s > 0.0f) {
        // The drag grows with speed up to 10, then stays level: Mass 100 gives a force of 0.4 at
        // speed 4 and 1 at speed 50. Dividing by s turns State.LinVel into a direction.
        const f32 k = -0.001f * Mass * Min(s, 10.0f) / s;
        Forces.Force += State.LinVel * k;
    }
    const f32 w = StepLen(State.AngVel);
    if (w > 0.0f) {
        const f32 k = -0.001f * Mass * Min(w, 10.0f) / w;
        Forces.Torque += State.AngVel * k;
    }
}

// V_RaftMove: the raft's body: its settings, the forces it adds at each evaluation and the
// body's bookkeeping after each step (rebound, hold, current).
#include "Game/Characters/V_RaftMove.h"

#include "Engine/Core/Math_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/V_Raft.h"

namespace {
Vec4f RaftV4(const Vec3f& v) { return Vec4f(v.x, v.y, v.z, 0.0f); }
Vec3f RaftV3(const Vec4f& v) { return Vec3f(v.x, v.y, v.z); }
f32 RaftLen(const Vec3f& v) { return Sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
f32 RaftClamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}  // namespace

void V_RaftMove::SetRaftSettings() {
    InvMass = 0.001f;
    Mass = 1000.0f;
    UserValue = 0.0f;
    // Both lighting switches on.
    RefreshFlagsA = 1;
    RefreshKeepAwake = 1;
    HRDepth = 1;
    UseContactNormal = 1;
    WaterFx = 1;
    // The height is stabilised: the stabilisation has not run yet.
    HeightStabilized = 0;
    BodyKind = 1;
    GroundContactParams = Vec4f(0.0f, 0.0f, 1000.0f, 1.0f);
    FarSleepDistance = 15.0f;
    NearAwakeDistance = 15.0f;
    Driver = CreaturesMove_GHdl();
    SmoothStick = Vec3f(0, 0, 0);
    ReboundPush = Vec3f(0, 0, 0);
    ReboundHold = 0.0f;
    ReboundCooldown = 0.0f;
    HoldOn = 0;
    WhirlOn = 0;
}

void V_RaftMove::Init() {
    PhysicObj_G::Init();
    SetRaftSettings();
    SpecialSphere sphere;
    sphere.LocalSphere = Sphere_Z(Vec3f(0.0f, 0.16f, 0.0f), 0.15f);
    sphere.ContactParams = Vec4f(1.0f, 1.0f, 1000.0f, 1.0f);
    sphere.Active = 0;
    // Its contacts carry the sphere's own parameters.
    sphere.Isotropic = 1;
    SpecialSpheres.Add(sphere);
}

void V_RaftMove::Reset() {
    PhysicObj_G::Reset();
    SetRaftSettings();
    if (SpecialSpheres.GetSize() > 0) SpecialSpheres[0].Active = 0;
}

void V_RaftMove::BeforeUpdate(const DYN_STATE&, f32 dt) {
    ComputePlayerJoyForce(dt);
    if (SpecialSpheres.GetSize() > 0) SpecialSpheres[0].Active = GetDriverMove() ? 1 : 0;
}

void V_RaftMove::GetForces() {
    const f32 m = Mass;
    const Vec3f p = RaftV3(State.Pos);
    const Vec3f v = RaftV3(State.LinVel);
    const Vec3f w = RaftV3(State.AngVel);
    // 1. The rider's paddling and turning.
    PilotagePlayer();
    // 2. Gravity.
    Forces.Force += Gravity * m;
    // 3. Linear drag, its speed capped at 10.
    const f32 speed = RaftLen(v);
    if (speed > 0.0001f) {
        const f32 s = speed < 10.0f ? speed : 10.0f;
        Forces.Force += RaftV4(v * (-0.01f * AirDrag * Radius2 * s * s / speed));
    }
    // 4. Angular drag, likewise, through the world inertia.
    const f32 spin = RaftLen(w);
    if (spin > 0.0001f) {
        const f32 s = spin < 10.0f ? spin : 10.0f;
        const Vec3f tau = w * (-AirDrag * Radius2 * s / spin);
        const Mat4x4& I = InertiaWorld;
        const Vec3f it(tau.x * I.m[0][0] + tau.y * I.m[1][0] + tau.z * I.m[2][0],
                       tau.x * I.m[0][1] + tau.y * I.m[1][1] + tau.z * I.m[2][1],
                       tau.x * I.m[0][2] + tau.y * I.m[1][2] + tau.z * I.m[2][2]);
        Forces.Torque += RaftV4(it * InvMass);
    }
    // 5. The keel: a tipped raft is pulled down below its centre, which rights it.
    const Vec3f e = State.Rot * Vec3f(0.0f, -1.0f, 0.0f);
    const f32 c = e.y < 0.0f ? -e.y : e.y;
    AddForce(State, Forces, Vec4f(p + e * 0.2f), RaftV4(Vec3f(0.0f, -1.0f, 0.0f) * (m * 10.0f * (1.0f - c))));
    // 6. The standard damping.
    Damping();
    // 7. Buoyancy near the water.
    const f32 reach = DepthOrigin + Radius + (HRDepth ? 1.0f : 0.0f);
    if (reach > p.y) ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    // 8. Force fields, never more than 150 m.
    if (ForceFieldList.GetSize() > 0) {
        u32 flags = 0;
        ComputeForceFieldsMax(flags, 150.0f * m);
    }
    // 9. Held by a zone while nobody drives.
    if (!GetDriverMove() && HoldOn) {
        Vec3f d = HoldPoint - p;
        const f32 len = RaftLen(d);
        if (len > 0.5f) d = d * (0.5f / len);
        AddForce(State, Forces, Vec4f(p), RaftV4(d * (20.0f * m)));
        AddForce(State, Forces, Vec4f(p), RaftV4(v * (-5.0f * m)));
    }
    // 10. A whirlpool, sampled about the centre along the world's axes.
    if (WhirlOn) {
        TourbillonPnt(p + Vec3f(0.0f, 0.0f, 0.05f), 0.25f);
        TourbillonPnt(p - Vec3f(0.0f, 0.0f, 0.05f), 0.25f);
        TourbillonPnt(p + Vec3f(0.05f, 0.0f, 0.0f), 0.25f);
        TourbillonPnt(p - Vec3f(0.05f, 0.0f, 0.0f), 0.25f);
    }
}

void V_RaftMove::TourbillonPnt(const Vec3f& q, f32 weight) {
    f32 k = UserValue;
    if (CreaturesMove_G* driver = GetDriverMove()) {
        driver->UpdateFastPtrs();
        Player_G* player = dynamic_cast<Player_G*>(driver->FastAgent);
        if (player && player->IsIAControlled()) k = 0.75f;
    }
    if (k < 0.0f) k = 0.0f;
    const Vec3f d(WhirlCentre.x - q.x, 0.0f, WhirlCentre.z - q.z);
    const f32 r = RaftLen(d);
    const Vec3f n = r > 0.0f ? d * (1.0f / r) : d;
    Vec3f pull = d * 10.0f;
    const f32 pl = RaftLen(pull);
    if (pl > 1.0f) pull = pull * (1.0f / pl);
    const f32 a = RaftClamp01(1.5f - r);
    const f32 b = RaftClamp01(r);
    Vec3f t(-n.z, 0.0f, n.x);
    const f32 t2 = t.x * t.x + t.z * t.z;
    if (t2 > 0.000001f) t = t * (1.0f / Sqrt(t2));
    const f32 m = Mass;
    AddForce(State, Forces, Vec4f(q), RaftV4((pull + t * b) * (m * 20.0f * (1.0f - Sqrt(k)) * a * weight)));
    AddForce(State, Forces, Vec4f(q), RaftV4(RaftV3(State.LinVel) * (-m * 10.0f * a * weight)));
}

void V_RaftMove::AfterUpdate(const DYN_STATE& state, f32 dt) {
    V_RAFT* agent = GetRaftAgent();
    // 1. The book's rebound off obstacles that push mostly sideways.
    if (agent && agent->GetHasRebound()) {
        const f32 side = Sqrt(ContactNormal.x * ContactNormal.x + ContactNormal.z * ContactNormal.z);
        if (ReboundCooldown < 0.0f && side > 0.75f) {
            const Vec3f push = RaftV3(ContactNormal);
            State.LinVel += RaftV4(push * 0.25f);
            ReboundPush = push;
            ReboundHold = 1.5f;
            ReboundCooldown = 1.5f;
        } else {
            ReboundHold -= dt;
            ReboundCooldown -= dt;
            if (ReboundHold < 0.0f) ReboundPush = Vec3f(0, 0, 0);
        }
    }
    // 2. Boarding and release.
    UpdatePlayerControl();
    // 3. A held raft does not drift.
    const bool driven = GetDriverMove() != nullptr;
    UseWaterFlow = (!driven && HoldOn) ? 0 : 1;
    // 4. The rider.
    if (driven) RiderStep(state, dt);
}

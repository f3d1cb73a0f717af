// PhysicObj_G: defaults, AddForce and the recorded standard terms; IT_LinkObjMove's factory.
#include "Game/Physics/PhysicObj_G.h"

#include "Engine/Scene/Node_Z.h"
#include "Game/Physics/PhysicWorld_G.h"

PhysicObj_G::~PhysicObj_G() {
    if (World) World->RemovePWObj(this);
}

void PhysicObj_G::SetBodyDefaults() {
    Gravity = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    CenterOfMassOffset = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    ContactNormal = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    MaxSpeed = -1.0f;
    ForceFieldPower = 0.0f;
    ForceFieldClock = -1.0f;
    UseContactNormal = 0;
    Destroyed = 0;
    Asleep = 0;
    FarSleepDistance = 100.0f;
    NearAwakeDistance = 0.0f;
    PlayerKnown = 0;
    RefreshFlagsA = 1;
    RefreshFlagsNear = 1;
    RefreshKeepAwake = 0;
    InvMass = 1.0f;
    Mass = 1.0f;
    State = DYN_STATE{};
    Forces = DYN_FORCES{};
    DepthOrigin = -100000.0f;
    TimeSinceImpact = -1.0f;
    InertiaWorld.SetIdentity();
    InvInertiaWorld.SetIdentity();
    Recorded = Calls{};
}

void PhysicObj_G::Init() {
    LodMove_Z::Init();
    SetBodyDefaults();
    GroundContactParams = Vec4f(1.0f, 1.0f, 1000.0f, 1.0f);
    AirDrag = 200.0f;
    Density = 2000.0f;
    Radius = 0.2f;
    Radius2 = 0.04f;
    UseWaterFlow = 1;
}

void PhysicObj_G::Reset() {
    LodMove_Z::Reset();
    SetBodyDefaults();
}

void PhysicObj_G::ResetAndSetPos(const Vec3f& pos) {
    Reset();
    State.Pos = Vec4f(pos.x, pos.y, pos.z, 1.0f);
    State.LinVel = State.AngVel = State.LinAcc = State.AngAcc = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    Forces = DYN_FORCES{};
    if (Node_Z* node = Node) node->SetFromWorldTrans(pos);
}

void PhysicObj_G::AddForce(const DYN_STATE& state, DYN_FORCES& forces, const Vec4f& point, const Vec4f& force) {
    forces.Force += force;
    const Vec4f arm = point - state.Pos;
    forces.Torque += arm ^ force;
}

void PhysicObj_G::Damping() { ++Recorded.Damping; }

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

BaseObject_Z* IT_LinkObjMove::NewObject() {
    IT_LinkObjMove* body = new IT_LinkObjMove;
    if (body) body->LinkFactor = 3.0f;
    return body;
}

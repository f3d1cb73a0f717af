// PhysicObj_G: the rigid body that moves a physics item, a LodMove_Z under its own class name;
// IT_LinkObjMove: the braked body of a linked object.
//
// The body carries its state (DYN_STATE), its force accumulator (DYN_FORCES), its mass and
// inertia, its water, contact and sleeping settings and its special spheres. The physics world
// (PhysicWorld_G) calls its three hooks: BeforeUpdate once at the start of the body's step,
// GetForces at each evaluation of the accelerations (possibly several a step: it reads State and
// adds into Forces, nothing else), AfterUpdate once at the end with the new state and the step.
//
// This is the body's first form: the fields and defaults every body has, AddForce, and the
// standard damping, buoyancy and force-field terms as recorded calls (the water and the force
// fields belong to the physics world, which integrates the body; until it exists nothing moves a
// body, and tests call the hooks with a state of their own and read the accumulator).
//
// Names of the water and contact values as the vehicles speak of them: the drag coefficient is
// AirDrag and the drag area Radius2; the flat water height DepthOrigin; the accurate water plane
// HRDepth; the water's current WaterFlow and whether it drags the body UseWaterFlow; the collected
// contact push ContactNormal, collected while UseContactNormal is set; the four contact
// coefficients GroundContactParams; the sleep and wake distances FarSleepDistance and
// NearAwakeDistance; "never sleep while set" RefreshKeepAwake; the player-near flag PlayerKnown.
// Main thread only.
#pragma once

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec4f.h"

class PhysicWorld_G;

// The state of a body; only x, y and z of the vectors carry meaning.
struct DYN_STATE {
    Quat Rot{1.0f, 0.0f, 0.0f, 0.0f};  // body frame to world
    Vec4f Pos{0.0f, 0.0f, 0.0f, 1.0f};     // centre of mass
    Vec4f LinVel{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f AngVel{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f LinAcc{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f AngAcc{0.0f, 0.0f, 0.0f, 0.0f};
};

// The force accumulator: forces, and torques about the state's Pos, in the world frame.
struct DYN_FORCES {
    Vec4f Force{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f Torque{0.0f, 0.0f, 0.0f, 0.0f};
};

// An extra collision sphere of a vehicle, in the body frame.
struct DYN_SPECIALSPH {
    Vec3f LocalCenter{0.0f, 0.0f, 0.0f};
    f32 LocalRadius = 0.0f;
    Sphere_Z WorldSphere{};
    f32 Coefs[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    f32 MaxPenetration = 0.0f;
    u8 Active = 0;
    // Its contacts use the sphere's own coefficients instead of the body's.
    u8 UseOwnCoefs = 0;
};

class PhysicObj_G : public LodMove_Z {
public:
    static BaseObject_Z* NewObject() { return new PhysicObj_G; }
    // Leaves the world it is registered with.
    ~PhysicObj_G() override;

    // LodMove_Z's Init, then every default below.
    void Init() override;
    // Back to rest, keeping the configuration (density, drag, contact parameters, radius).
    void Reset() override;
    // Back to rest at the position (the body's state and node moved there, nothing moving).
    void ResetAndSetPos(const Vec3f& pos);
    // The body moves only through the physics world: the mover's positional update does nothing.
    using LodMove_Z::Update;
    void Update(const Vec3f&, const Vec3f&, const Vec3f&, f32, s32) override {}

    // ---- the world's hooks ----
    virtual void BeforeUpdate(const DYN_STATE&, f32) {}
    virtual void GetForces() {}
    virtual void AfterUpdate(const DYN_STATE&, f32) {}

    // Adds force at point: the force, and the torque (point - state.Pos) x force.
    static void AddForce(const DYN_STATE& state, DYN_FORCES& forces, const Vec4f& point, const Vec4f& force);
    // The standard damping, buoyancy and force-field terms of the physics world (recorded here).
    void Damping();
    void ComputeWaterArchimede(f32 a, f32 b, f32 c, f32 d, f32 e);
    // Answers the strength of the strongest field (0: none acts); its push is limited to max.
    f32 ComputeForceFieldsMax(u32& flags, f32 max);

    // Calls of the recorded terms since the last Init or Reset (read by tests).
    struct Calls {
        s32 Damping = 0;
        s32 Archimede = 0;
        s32 ForceFields = 0;
        f32 ArchimedeArgs[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        f32 ForceFieldMax = 0.0f;
    };
    Calls Recorded;

    Vec4f Gravity{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f CenterOfMassOffset{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f GroundContactParams{1.0f, 1.0f, 1000.0f, 1.0f};
    Vec4f ContactNormal{0.0f, 0.0f, 0.0f, 0.0f};
    f32 MaxSpeed = -1.0f;
    f32 AirDrag = 200.0f;
    f32 ForceFieldPower = 0.0f;
    f32 ForceFieldClock = -1.0f;
    u8 UseContactNormal = 0;
    u8 UseWaterFlow = 1;
    u8 Destroyed = 0;
    u8 NeverSleep = 0;
    u8 Asleep = 0;
    u8 HeightStabilized = 0;
    Vec3f WaterFlow{0.0f, 0.0f, 0.0f};
    PhysicWorld_G* World = nullptr;
    f32 Radius = 0.2f;
    f32 Radius2 = 0.04f;
    DynArray_Z<DYN_SPECIALSPH, 8, 0, 1, 4> SpecialSpheres;
    DynArray_Z<s32, 32, 0, 0, 4> ForceFieldList;
    // Inertia tensors in the world frame (rotation rows; identity until the world computes them).
    Mat4x4 InertiaWorld{};
    Mat4x4 InvInertiaWorld{};
    f32 InvMass = 1.0f;
    f32 Mass = 1.0f;
    f32 Density = 2000.0f;
    f32 FarSleepDistance = 100.0f;
    f32 NearAwakeDistance = 0.0f;
    u8 InWater = 0;
    u8 PlayerKnown = 0;
    f32 PlayerDistance = 0.0f;
    // The lighting refresh's switches (wake bits) and "never suspended by the refresh".
    u8 RefreshFlagsA = 1;
    u8 RefreshFlagsNear = 1;
    u8 RefreshKeepAwake = 0;
    u8 HRDepth = 0;
    u8 NonPlanarWater = 0;
    u8 WaterFx = 0;
    // What kind of body this is for the level's trigger volumes (0 any, 1 a raft).
    u32 BodyKind = 0;
    // Seconds since the body's last impact; -1 when none.
    f32 TimeSinceImpact = -1.0f;
    // A value each kind of body uses for its own purpose (the raft: its boost level).
    f32 UserValue = 0.0f;
    DYN_STATE State;
    DYN_FORCES Forces;
    f32 DepthOrigin = -100000.0f;

private:
    void SetBodyDefaults();
};

class IT_LinkObjMove : public PhysicObj_G {
public:
    // The linked bodies are made with their link factor at 3.
    static BaseObject_Z* NewObject();
    // Called by the body's Init and Reset; it does nothing.
    virtual void Start() {}

    f32 LinkFactor = 0.0f;
};

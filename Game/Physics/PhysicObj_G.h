// PhysicObj_G: the rigid body of the game's physics, the movement object (a LodMove_Z) of one
// scene node owned by one physics item agent (IT_DYNBASE_G).
//
// The body carries its state (DYN_STATE: rotation body to world, centre of mass, velocities and
// accelerations in the world frame), its force accumulator (DYN_FORCES), its mass and inertia, its
// collision shapes, its sleeping, water, contact and destruction settings. The body frame has the
// axes of State.Rot and its origin at the centre of mass; the node's origin lies at
// -CenterOfMassOffset in it. Shapes, bounds and inertia are expressed in that frame.
//
// Life: Init sets every default; the owner agent then applies its settings; the physics world
// calls InitPhysics each time it takes the body into its step (it places the body from its node
// while PositionReady is clear, and builds shapes, bounds, mass and inertia once while ObjectReady
// is clear); Reset clears both, so the next activation rebuilds. While PositionReady is clear the
// node is the source of truth; afterwards State is, and the node follows it through the write-back
// (UpdateEngineWorldPos): the node moves only there, never through the mover's positional update.
//
// The step (the island runs it for all its bodies in lock-step): InitUpdateDT once a frame,
// GetTimeStep, then per sub-step LimitSpeed, ComputeIntegratorAccel, ConvertForces, Integration1a
// (velocities), ComputeImpacts (contact impulses), Integration1b (positions and orientation), and
// ExitIntegrator once the frame is done. GetForces reads State and adds into Forces only, so it may
// run any number of times. The step allocates nothing; on the same fixed step the same body and
// forces give the same bits.
//
// Code by concern: PhysicObj_G.cpp (life cycle, placement, caches, the agent's sleep and wake),
// PhysicObjShapes_G.cpp (the collision shapes and their tests), PhysicObjMass_G.cpp (mass,
// inertia, forces, bounds; the inertia through OdeMass_G), PhysicObjStep_G.cpp (time step and
// integration), PhysicObjSleep_G.cpp (sleeping and waking), PhysicObjFields_G.cpp (the force
// fields' push), PhysicObjWater_G.cpp (water depth, buoyancy, the wake), PhysicObjDestroy_G.cpp
// (impact sounds, the lighting refresh, damage and explosion).
//
// The vehicles' words for the same fields: the drag coefficient is AirDrag, the drag area Radius2,
// the flat water height DepthOrigin, the accurate water HRDepth, the water's current WaterFlow and
// whether it drags the body UseWaterFlow, the collected contact push ContactNormal (collected
// while UseContactNormal is set), the four contact coefficients GroundContactParams, the time
// since the last impact ForceFieldClock, the sleep and wake distances FarSleepDistance and
// NearAwakeDistance, "keep awake" NeverSleep, "a player is near" PlayerKnown, the two lighting
// switches RefreshFlagsA and RefreshKeepAwake; "stabilise the height" is HeightStabilized 0.
// Main thread only.
#pragma once

#include <cmath>

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Core/Box_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/World/Penetration_Z.h"

class PhysicWorld_G;
class IT_DYNBASE_G;
class Lod_Z;
struct BoxFlag_Z;
struct SphereFlag_Z;
struct CollisionFastTriangle_Z;

// The state of a body; only x, y and z of the vectors carry meaning.
struct DYN_STATE {
    Quat Rot{1.0f, 0.0f, 0.0f, 0.0f};  // body frame to world (constructed w first)
    Vec4f Pos{0.0f, 0.0f, 0.0f, 1.0f};   // world position of the centre of mass
    Vec4f LinVel{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f AngVel{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f LinAcc{0.0f, 0.0f, 0.0f, 0.0f};  // of the current sub-step
    Vec4f AngAcc{0.0f, 0.0f, 0.0f, 0.0f};
};

// The force accumulator: forces, and torques about the state's Pos, in the world frame.
struct DYN_FORCES {
    Vec4f Force{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f Torque{0.0f, 0.0f, 0.0f, 0.0f};
};

// An extra collision sphere of a vehicle (the raft's). The vehicle sets LocalSphere,
// ContactParams, LocalAxis, LocalSpin, Active and Isotropic; LocalizeDynDur writes WorldSphere and
// WorldSpin and clears the accumulators.
struct SpecialSphere {
    Sphere_Z LocalSphere{Vec3f(0.0f, 0.0f, 0.0f), 0.0f};  // centre in the body frame
    Sphere_Z WorldSphere{Vec3f(0.0f, 0.0f, 0.0f), 0.0f};
    // The contact parameters its ground contacts carry instead of the body's.
    Vec4f ContactParams{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f LocalAxis{0.0f, 0.0f, 0.0f, 0.0f};  // room for the vehicle; the physics does not read them
    Vec4f WorldAxis{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f LocalSpin{0.0f, 0.0f, 0.0f, 0.0f};  // spin in the body frame, and its world image (w 0)
    Vec4f WorldSpin{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f PushSum{0.0f, 0.0f, 0.0f, 0.0f};    // per-step contact accumulators
    f32 MaxDepth = 0.0f;
    u8 Active = 0;     // only active records are moved into the world and collided
    u8 Isotropic = 0;  // its ground contacts are plain contacts
};

// A resting contact's normal impulse kept from one solve for the next (warm start): the other body
// (compared, never followed), the contact point and the impulse.
struct WarmContact {
    const PhysicObj_G* Other = nullptr;
    Vec3f Point{0.0f, 0.0f, 0.0f};
    f32 Impulse = 0.0f;
};
// The resting contacts a body keeps (a box on the ground or on a box has four).
constexpr s32 PHYS_WARM_CONTACTS = 8;

// The wave offset of the water surface at (x, z) at physics time t (at most 0.0075 in size).
f32 PhysWaterWave(f32 x, f32 z, f32 t);
// The water queries' masks (high and low words joined).
constexpr u64 PHYS_WATER_INCLUDE = (static_cast<u64>(1) << 32) | 8u;
// The sounds of the owner agent's class: the rolling loop and the default impact.
constexpr s32 PHYS_SOUND_ROLLING = 116;
constexpr s32 PHYS_SOUND_IMPACT = 117;

// The pitch of a body's impact on a creature for a draw of 0 to 10: without a sound of the
// agent's own, the default sound's pitch falls with the mass (within 0.5 to 2).
f32 PhysCreatureImpactPitch(s32 draw, f32 mass, bool ownSound);

// The shape bits of DynFlags.
constexpr u32 DYN_HAS_SPHERES = 0x1;
constexpr u32 DYN_HAS_SPECIAL_SPHERES = 0x2;
constexpr u32 DYN_HAS_BOXES = 0x4;
// The primitives of the node's Lod_Z that a body collides with: those whose flag word has this bit.
constexpr u32 DYN_DUR_FLAG = 2;

// The mover flag bits the body clears and sets in Init and Reset.
constexpr u64 PHYS_MOVE_FLAGS_CLEARED = 0x0108BC00ull;
constexpr u64 PHYS_MOVE_FLAGS_SET = 0x74000ull;

// The body's time step bounds, and the rest thresholds of the integration.
constexpr f32 PHYS_MIN_STEP = 0.01f;
constexpr f32 PHYS_MAX_STEP = 0.02f;
constexpr f32 PHYS_REST_LIN_SPEED = 0.01f;
constexpr f32 PHYS_REST_ANG_SPEED = 0.1f;
// Time left in a frame at or under this is not simulated.
constexpr f32 PHYS_MIN_REMAINDER = 0.0001f;
constexpr s32 PHYS_MAX_IMPACT_PASSES = 20;

// While set, a committed contact between two bodies is also copied, its normal turned, into the
// other body's buffer (set around the height stabilisation's collision passes only).
extern u8 Dyn_Stabilization;
// Commits the record written at obj's next free record (PenetrationEnd): nothing when obj already
// holds PHYS_PENETRATION_RECORDS records. other is null for a ground contact.
void AddGlobalPenetrationResult(PhysicObj_G* obj, PhysicObj_G* other, PENETRATION& record);
// The contact of two spheres (this one c, r; the other c2, r2): true and p's Depth, Point and
// Normal (from the other toward this one) written when they overlap; touching or concentric
// spheres give none.
bool PhysSphereVsSphere(const Vec3f& c, f32 r, const Vec3f& c2, f32 r2, PENETRATION* p);

// The impulse response of one record: the friction pass (friction true) or the normal pass,
// applied at once to the record's body and, opposite, to its other body; answers the size of the
// velocity change aimed at (0: nothing done). A record without overlap, without body or with a
// negative energy loss is skipped.
f32 ComputeImpact(PENETRATION* p, bool friction);
// The contact impulses of a group of bodies solved together: each pass walks every record of
// every body (bodies in order, each body's records in buffer order), the friction pass then the
// normal pass of each; the passes end after the first whose largest answer is below 0.01, or after
// 20. Answers the number of passes. A two-body record sits in one body's buffer only, so a body's
// records solved alone (PhysicObj_G::ComputeImpacts) leave its contact with the body below
// unsolved while the body above pushes it down: a stack sinks and topples. The island solves its
// bodies' records together instead.
s32 PhysComputeImpacts(PhysicObj_G* const* begin, PhysicObj_G* const* end);
// The friction impulse along dir (unit): limited to mu times the approach speed along normal while
// the record has given no normal impulse in this solve, then to mu times that impulse less the
// friction it has spent.
f32 ComputeImpact(PENETRATION* p, const Vec4f& dir, const Vec4f& normal, f32 mu);
// Clears the records' carried normal and friction impulses: a solve of records starts with it.
void ImpactClearCarried(PENETRATION* begin, PENETRATION* end);
// The warm start of a body's records: each record that continues a resting contact the body kept
// from its last solve (same other body, point within 0.02), that approaches at most at 0.5 and that
// its own normal pass would push, gets that contact's normal impulse again before the passes run.
// The passes then only correct it (taking back what is too much), so a resting stack is solved in
// a few passes instead of a hundred. Contacts that approached faster than 0.5 (impacts) are not
// kept, so a bounce is never given twice.
void ImpactWarmStart(PhysicObj_G* body);
// Keeps the body's resting contacts of the solve just done for the next one.
void ImpactKeepWarm(PhysicObj_G* body);
// The per-record hook of the acceleration step: no effect.
void ComputeContact(PENETRATION* p);
// The agent flag of the impulse response: a contact of a body whose agent has the first with a
// body whose agent has the second is a creature's impact.
constexpr u32 PHYS_AGENT_CREATURE_IMPACT = 0x1000;
constexpr u32 PHYS_AGENT_CREATURE_IMPACTOR = 0x200000;

// 1 and p's Depth, Point and Normal written when the sphere overlaps the box (the normal points
// from the box towards the sphere's centre); 0 and p untouched otherwise. Not re-entrant.
int DynSphereVsBox(Sphere_Z* s, FastBox_Z* b, PENETRATION* p);

class PhysicObj_G : public LodMove_Z {
public:
    static BaseObject_Z* NewObject();
    // Frees the body's arrays; leaves the world it is registered with.
    ~PhysicObj_G() override;

    // LodMove_Z's Init, then every default below; subclasses call it first in their own Init.
    void Init() override;
    // Back to rest, keeping the configuration (density, drag, explosion settings, margins, contact
    // parameters, shapes); the next InitPhysics places and builds the body again.
    void Reset() override;
    // The body moves only through the physics world: the mover's positional update does nothing.
    using LodMove_Z::Update;
    void Update(const Vec3f&, const Vec3f&, const Vec3f&, f32, s32) override {}
    // The trigger volumes meet a body through its level of detail's "COLLECT" sphere when it has
    // one, else through the body's radius about its node.
    bool GetSphere(Sphere_Z& out, u16 kind, s32 index) override;
    // The trigger-volume pass of a body that takes part in it (mover flag 0x2000: a raft, a ball),
    // after the physics step moved it; nothing for the others.
    void UpdateBodyVolumes();
    // The water depth answers.
    f32 GetDepthOrigin() override { return DepthOrigin; }
    void SetDepthValue(f32 value) override;
    void SetDepthOrigin(f32 origin) override;
    void SetNoDepthFound() override;

    // ---- the body's virtual operations, in this order ----
    virtual void UponWakeUp() {}
    virtual void UponSleep() {}
    virtual void UponExplode() {}
    // Full reset and placement at a position (kept orientation) or a position and orientation.
    virtual void ResetAndSetPos(const Vec3f& pos);
    virtual void ResetAndSetPosAndRot(const Vec3f& pos, const Quat& rot);
    virtual void SleepItem();
    // The owner agent suspended (its mover stopped) or restored.
    virtual void SleepAgent();
    virtual void WakeAgent();
    virtual void OutOfMap() {}
    // Takes position and orientation from the node and asks for a new placement.
    virtual void InvalidatePosition();
    virtual void StuckToGround() {}
    virtual void UponInitPosition() {}
    virtual void SetForceExplode() {}
    virtual f32 GetRelativeTimerBoost() { return 1.0f; }
    // The subclass adds its forces into Forces (reads State only).
    virtual void GetForces() {}
    virtual void AfterHeightStabilized() {}
    virtual void BeforeUpdate(const DYN_STATE&, f32) {}
    virtual void AfterUpdate(const DYN_STATE&, f32) {}
    virtual void PermanentUpdate(f32) {}

    // ---- life cycle and placement ----
    // Places and builds the body when needed; false (ForceSleep set) while its node is hidden.
    bool InitPhysics();
    // Shapes, bounds, radius, mass and inertia, once per activation.
    void InitObject();
    // Position and orientation from the node.
    void InitPosition();
    // Placement without reset.
    void SetMyPosAndRot(const Vec3f& pos, const Quat& rot);
    // The body's node and owner agent, looked up once from their handles (null without one).
    Node_Z* GetNodePtr();
    IT_DYNBASE_G* GetAgentPtr();

    // ---- collision shapes ----
    void InitDurFlag() { DurFlag = DYN_DUR_FLAG; }
    // The next matching sphere (box) of the Lod at or after index, in the body frame; false when
    // none is left (out untouched). Reads the Lod itself, not the built arrays.
    bool GetAbsDynSphereDur(Sphere_Z& out, s32& index);
    bool GetAbsDynBoxDur(FastBox_Z& out, s32& index);
    // Builds the body-frame and world arrays once (DurInitialized).
    void InitDynDur();
    // Moves every shape into the world from State.
    void LocalizeDynDur();
    // Whether the world sphere overlaps a world sphere (strictly) or a world box (inclusively).
    bool DoesTouchSphere(Sphere_Z* s);
    // The Lod carrying the shapes (null without one).
    Lod_Z* GetLod();

    // ---- contacts between bodies ----
    // The narrow phase against the other body: every contact becomes one record of this body's
    // buffer (none while either body is Touched or FixedStep; touch and contact flags set all the
    // same). Needs the world being stepped (CurrentWorld) or this body's world for its scratch.
    void GetCollisions(PhysicObj_G* other);
    // The pair tests: this body's spheres, special spheres or boxes against the other's shapes;
    // each writes at most room records at out and answers how many.
    s32 GetCollisionsSphere(PhysicObj_G* other, PENETRATION* out, s32 room);
    s32 GetSpecialCollisionsSphere(PhysicObj_G* other, PENETRATION* out, s32 room);
    s32 GetCollisionsBox(PhysicObj_G* other, PENETRATION* out, s32 room);

    // ---- ground contacts ----
    // Every ground contact of the body for this sub-step: special spheres, then spheres, then
    // boxes against the ground lists of the island's gathering (the later kinds lose their
    // contacts first when the buffer fills). Needs the world being stepped (CurrentWorld).
    void GetGroundCollisions();
    void GetGroundSpecialSphereCol();
    void GetGroundSphereCol();
    void GetGroundBoxCol();
    // Whether a ray from Pos + (0, 0.5, 0) down 100 meets the ground of GroundColMask (the body's
    // own node out of the query). A node in no world, or in a world the manager does not list,
    // answers false (reported once per body).
    bool FindGround();
    // Whether there is ground under the body (NoGroundCheck: always); casts again only while none
    // was found or when the streaming state around the body changed.
    bool TestStreamGroundUnderFeed();
    // Lifts the body out of its committed contacts by at most 0.05 (never down); answers false.
    bool StabilizeHeight(bool);

    // ---- mass, inertia, forces and bounds ----
    void UpdateMasse();
    void UpdateWorldInertia();
    void ConvertForces();
    // Force at a point: the force, and the torque (point - state.Pos) x force.
    static void AddForce(const DYN_STATE& state, DYN_FORCES& forces, const Vec4f& point, const Vec4f& force);
    static void AddForce3(const DYN_STATE& state, DYN_FORCES& forces, const Vec3f& point, const Vec3f& force);
    // Velocity of a point of the body.
    static void GetLocalSpeed3(const DYN_STATE& state, const Vec3f& point, Vec3f& out);
    void GetBoundingDimensions(Vec3f& min, Vec3f& max);
    void UpdateBoundingRay();
    f32 GetBoundingRay() const { return BoundingRay; }

    // ---- time step and integration ----
    void InitUpdateDT(f32 dt);
    f32 GetTimeStep(bool interacting, f32 dt);
    void ComputeIntegratorAccel();
    void LimitSpeed(DYN_STATE& state);
    void Integration1a(DYN_STATE& out, const DYN_STATE& a, const DYN_STATE& b, f32 h);
    // The contact impulses; answers the number of passes made (1 to 20).
    s32 ComputeImpacts();
    void Integration1b(DYN_STATE& out, const DYN_STATE& a, const DYN_STATE& b, f32 h);
    void ExitIntegrator(f32 dt);
    // The node write-back.
    void UpdateEngineWorldPos();
    // A force and a torque of 0.001 Mass min(speed, 10) against the motion.
    void Damping();

    // ---- sleeping and waking (PhysicObjSleep_G.cpp) ----
    // Whether the body may sleep: forced, 2,000 from the origin, far from the player, or at rest
    // (moved at most 0.05, smoothed speed at most 0.1, no field pushing harder than 1) for 2 s.
    bool TestSleeping(f32 dt);
    // TestSleeping, or no ground under the body; restarts the rest timer when the body moved.
    bool IsSleeping(f32 dt);
    // Asleep, the agent suspended and the node at the last pose (nothing when already asleep).
    void SleepMe();
    // Clears the island's sleeping mark; an asleep body wakes with its agent.
    void WakeMe();
    // The owner agent's hooks of its own sleep and wake.
    void PhysSleep() { UponSleep(); }
    void PhysWakeUp() { UponWakeUp(); }
    // Put away: the node hidden, still, asleep and stored (ExitSleepItem also forced asleep).
    void InitSleepItem();
    void ExitSleepItem();

    // ---- force fields (PhysicObjFields_G.cpp) ----
    // The strongest listed field's force and torque added to Forces; answers its strength (0:
    // none acts, or its flags meet the excluded ones). The push is limited to maxStrength; the
    // second form excludes excludeMask and then scales the force.
    f32 ComputeForceFieldsMax(u32& flags, f32 maxStrength);
    f32 ComputeForceFieldsMax(u32& flags, u32 excludeMask, f32 scale, f32 maxStrength);

    // ---- water (PhysicObjWater_G.cpp) ----
    // The water plane and flow under the body, by a ray (HRDepth).
    void InitAccurateWaterParams();
    // The water height at p by a ray (-5000 without water), with the flow and the normal there.
    f32 GetSlowDepthNonPlanarOrigin(const Vec3f& p, Vec3f& flow, Vec3f& normal);
    // The water height at p by the body's water mode, waves included.
    f32 GetWorldDepthOrigin(const Vec3f& p, Vec3f& flow, Vec3f& normal);
    // Buoyancy and drag of the eight corners of the bounds into Forces (spare is not used).
    void ComputeWaterArchimede(f32 lift, f32 tangentDrag, f32 normalDrag, f32 speedLift, f32 spare);
    void WaterArchimedePoint(const DYN_STATE& s, DYN_FORCES& f, const Vec4f& p, f32 column, f32 lift, f32 tangentDrag,
                             f32 normalDrag, f32 speedLift);
    // The wake particle while the surface cuts the body's sphere.
    void WaterEffects(const DYN_STATE& state, f32 dt);

    // ---- sounds, refresh and destruction (PhysicObjDestroy_G.cpp) ----
    void UpdateTouchState(f32 dt);
    void PlayDynamicsSound(f32 dt);
    void UpdateForceFieldDamage(f32 dt);
    void ExplodeIfRequested();
    // Destroyed; replaced by the agent, or hidden, still and asleep; "HIDESONS" hides the sons.
    void SetDestructState(bool keep);
    // Every frame from the physics world, after the islands: the lighting refresh.
    void UpdateLighting(f32 dt);

    // ---- the fields, in order ----
    Vec4f Gravity{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f CenterOfMassOffset{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f GroundContactParams{1.0f, 1.0f, 1000.0f, 1.0f};
    Vec4f SleepRefPos{0.0f, 0.0f, 0.0f, 1.0f};
    Vec4f ContactNormal{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4f BoundCenter{0.0f, 0.0f, 0.0f, 0.0f};
    f32 MaxSpeed = -1.0f;
    f32 AirDrag = 200.0f;
    f32 SmoothSurfaceSpeed = 0.0f;
    f32 SurfaceSpeed = 0.0f;
    f32 ForceFieldPower = 0.0f;
    f32 ForceFieldClock = -1.0f;
    s32 NbSphereDur = 0;
    s32 NbSpecialSphere = 0;
    s32 NbBoxDur = 0;
    u8 UseContactNormal = 0;
    u8 UseWaterFlow = 1;
    u8 Destroyed = 0;
    u8 NeverSleep = 0;
    u8 NoGroundCheck = 0;
    u8 ForceSleep = 0;
    u8 Asleep = 0;
    u8 Stored = 0;
    u8 HeightStabilized = 0;
    u8 DurInitialized = 0;
    u8 FxPlaying = 0;
    Vec3f WaterPlanePoint{0.0f, -5000.0f, 0.0f};
    Vec3f WaterPlaneNormal{0.0f, 1.0f, 0.0f};
    Vec3f WaterFlow{0.0f, 0.0f, 0.0f};
    Lod_Z* LodCache = nullptr;
    PhysicWorld_G* World = nullptr;
    f32 BoundingRay = 0.01f;
    f32 Radius = 0.2f;
    f32 Radius2 = 0.04f;
    f32 InteractionRadius = 0.7f;
    u8 GroundUnder = 0;
    u8 GroundSearched = 0;
    DynArray_Z<u16, 4, 0, 0, 4> StreamZoneStates;
    Node_Z* NodeCache = nullptr;
    IT_DYNBASE_G* AgentCache = nullptr;
    f32 StepContactTerm = 0.0f;
    f32 SleepTimer = 1000.0f;
    // What kind of body this is for the level's trigger volumes (0 any, 1 a raft).
    u32 BodyKind = 0;
    // The shape records and their world copies, with the ranges the collision loops walk.
    DynArray_Z<Sphere_Z, 8, 1, 1, 4> BodySpheres;
    DynArray_Z<Sphere_Z, 8, 1, 1, 4> WorldSpheres;
    Sphere_Z* WorldSpheresBegin = nullptr;
    Sphere_Z* WorldSpheresEnd = nullptr;
    DynArray_Z<Box_Z, 8, 0, 0, 4> BodyBoxes;
    DynArray_Z<FastBox_Z, 8, 0, 0, 4> WorldBoxes;
    FastBox_Z* WorldBoxesBegin = nullptr;
    FastBox_Z* WorldBoxesEnd = nullptr;
    // Filled only by vehicles, before the body's InitObject.
    DynArray_Z<SpecialSphere, 8, 1, 1, 4> SpecialSpheres;
    // The ground candidates near the body and its neighbouring bodies (rebuilt by each
    // interaction pass), and the force fields near it (slot indexes of the world's fields).
    DynPtrArray_Z<const BoxFlag_Z*, 32, 4> GroundBoxes;
    DynPtrArray_Z<const SphereFlag_Z*, 32, 4> GroundSpheres;
    DynPtrArray_Z<const CollisionFastTriangle_Z*, 32, 4> GroundTriangles;
    DynPtrArray_Z<PhysicObj_G*, 8, 4> Neighbours;
    u8 HasGroundBoxes = 0;
    u8 HasGroundSpheres = 0;
    u8 HasGroundTriangles = 0;
    u8 HasNeighbours = 0;
    // FindGround met a node outside the world manager's list (reported once).
    u8 GroundWorldReported = 0;
    DynArray_Z<s32, 32, 0, 0, 4> ForceFieldList;
    FastBox_Z WorldBoundBox{};
    Sphere_Z InteractionSphere{Vec3f(0.0f, 0.0f, 0.0f), 0.0f};
    Sphere_Z DurBoundSphere{Vec3f(0.0f, 0.0f, 0.0f), 0.0f};
    BaseObject_ZHdl LastGroundHdl;
    f32 SpeedFactor = 1.0f;
    Mat4x4 InvInertiaBody{};
    Mat4x4 InertiaBody{};
    Mat4x4 InvInertiaWorld{};
    Mat4x4 InertiaWorld{};
    f32 InvMass = 1.0f;
    f32 Mass = 1.0f;
    Vec3f BoundMin{0.0f, 0.0f, 0.0f};
    Vec3f BoundMax{0.0f, 0.0f, 0.0f};
    f32 Density = 2000.0f;
    f32 ExplodeDelay = -1.0f;
    f32 Resistance = -1.0f;
    f32 InitResistance = -1.0f;
    f32 ExplodeTimer = -1.0f;
    f32 Volume = 0.0f;
    f32 ImpactPower = 0.0f;
    f32 TimeStep = PHYS_MIN_STEP;
    f32 CreatureImpactPower = 0.0f;
    f32 SoundLevel = 0.0f;
    u8 SingleSphere = 0;
    u32 DynFlags = 0;
    f32 FarSleepDistance = 100.0f;
    f32 NearAwakeDistance = 0.0f;
    f32 UntouchedTime = 0.0f;
    u8 TouchedNow = 0;
    u8 Touched = 0;
    u8 ExplodeOnTouch = 0;
    u8 FixedStep = 0;
    u8 HitNow = 0;
    u8 AssumeVisible = 0;
    u8 PositionReady = 0;
    u8 ObjectReady = 0;
    u8 NoMagnet = 0;
    u8 CollideMarked = 0;
    u8 NoImpactPower = 0;
    u8 InWater = 0;
    u8 PlayerKnown = 0;
    // The water queries met a node outside the world manager's list (reported once).
    u8 WaterWorldReported = 0;
    u64 GroundColMask = (static_cast<u64>(0x87e3) << 32) | 2u;
    Name_Z ExplodeFx;
    u32 ReplaceName = 0;
    f32 ExplodeDamage = 0.0f;
    u8 ExplodeNow = 0;
    // The frame trace's last place of the body (its MOVED lines, Game/Physics/PhysicItemTrace_G.h).
    Vec3f TracedPos;
    u8 TracedPosSet = 0;
    f32 BaseMargin = 0.1f;
    f32 Margin = 0.5f;
    f32 PlayerDistance = 0.0f;
    f32 RefreshTimer = 0.0f;
    u32 DurFlag = 0;
    u8 RefreshFlagsA = 1;
    u8 RefreshFlagsNear = 1;
    u8 RefreshDepth = 1;
    u8 RefreshKeepAwake = 0;
    u8 HRDepth = 0;
    u8 NonPlanarWater = 0;
    u8 HImmobile = 0;
    u8 AgentAwake = 0;
    PENETRATION* PenetrationEnd = nullptr;
    s32 PenetrationCount = 0;
    // The resting contacts of the last solve, which start the next one (ImpactWarmStart).
    WarmContact Warm[PHYS_WARM_CONTACTS];
    s32 WarmCount = 0;
    u8 WaterFx = 0;
    u8 ContactNow = 0;
    u8 SteppedThisFrame = 0;
    u32 GroupIndex = 0;
    u32 IndexInGroup = 0;
    // The interaction sphere as the islands' regrouping took it, and the regrouping it belongs to
    // (no body moves while the islands are regrouped and merged: PhysicGroup_G).
    Sphere_Z RegroupSphere;
    u32 RegroupWindow = 0;
    DYN_STATE State;
    DYN_FORCES Forces;
    // The centre of mass at the last placement (hides the mover's starting-pose array, which the
    // body does not use under this name).
    Vec3f StartPos{0.0f, 0.0f, 0.0f};
    PENETRATION* PenetrationBegin = nullptr;
    f32 DepthOrigin = -100000.0f;
    f32 DepthValue = 0.0f;
    u8 DepthKnown = 0;
    u8 RefreshStarted = 0;

protected:
    // The state of a body at rest with its default inertia (0.66 Radius2 on the diagonal).
    void SetDefaultInertia();
    // The rest state Init and Reset share.
    void SetRestDefaults();
    // State.Rot and State.Pos from the node.
    void TakePoseFromNode();
};


// Squared distance from p to the box, clamped in the box's frame: the sphere-box culls of the gathering and of
// the contact passes.
inline f32 PhysicPointToBox2(const Vec3f& p, const FastBox_Z& b) {
    const Vec3f d(p.x - b.Center.x, p.y - b.Center.y, p.z - b.Center.z);
    const f32 h[3] = {b.Extents.x, b.Extents.y, b.Extents.z};
    f32 q2 = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const f32 l = d.x * b.TAxes.m[0][k] + d.y * b.TAxes.m[1][k] + d.z * b.TAxes.m[2][k];
        const f32 q = Max(std::fabs(l) - h[k], 0.0f);
        q2 += q * q;
    }
    return q2;
}

// PhysicWorld_G: the physics world of one game (a per-game object the script manager makes by
// class name and declares to its game). Physics items register their bodies with AddPWObj when
// they join the game and take them out with RemovePWObj when they leave.
//
// The bodies are kept in a slot list (MemList), newest first as the step visits them, and each body
// knows its world (PhysicObj_G::World); a body that is deleted while registered leaves the list, and
// the world's destruction clears its bodies' World. The world lends each stepped body a buffer of
// PHYS_PENETRATION_RECORDS penetration records from a pool (GetNextPenetrationList); the pool is
// released at the start of every island step and aged at the end of every physics step, a buffer
// idle for more than a second being freed.
//
// The step (Update, once per frame): nothing while the physics is paused or a video plays; the step
// time is the frame time raised to 0.001; every awake body leaves its island and is regrouped
// (PhysicGroup_G), then each island is stepped (a sleeping one only every 0.25 s, and only near
// player 0 or without one). Before an island is integrated the world's primitives around it are
// gathered once into the world's candidate arrays (each with the node it came from); the bodies'
// ground lists point into them until the next gathering. Not yet here: the force fields. Main
// thread only.
#pragma once

#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/World/BoxFlag_Z.h"
#include "Engine/World/FastBoxVsCol.h"
#include "Engine/World/FastBoxVsTriCol.h"
#include "Engine/World/Penetration_Z.h"
#include "Game/Physics/MemList.h"
#include "Game/Physics/PhysicGroup_G.h"

class PhysicObj_G;
class PhysicWorld_G;

// The world whose step runs or ran last (set at the start of every step), the physics clock since
// the last Reset, the count-down to the next update of sleeping islands, and the console's pause of
// the physics (no step runs while it is not 0).
extern PhysicWorld_G* CurrentWorld;
extern f32 PhysWorldTime;
extern f32 SleepingGroupUpdateTime;
extern u8 FLAG_PauseDynamics;

// The records one body may hold in one island step.
constexpr s32 PHYS_PENETRATION_RECORDS = 64;
// Seconds a penetration buffer stays allocated without being handed out.
constexpr f32 PHYS_PENETRATION_IDLE_FREE = 1.0f;

// The step's scratch of the narrow phase: the records a pair test writes before they are
// committed, the contact points and depths of the box queries, and the box-box and box-triangle
// queries (their pointers set at every step to the points and depths).
struct PhysCollisionScratch {
    PENETRATION PairScratch[PHYS_PENETRATION_RECORDS];
    Vec4f BoxPoints[PHYS_PENETRATION_RECORDS];
    f32 BoxDepths[PHYS_PENETRATION_RECORDS];
    FastBoxVsCol BoxBoxQuery;
    FastBoxVsTriCol BoxTriQuery;
    // A record for the test-only sphere-triangle question of the gathering.
    PENETRATION TriTest;
};

// The first agent flag word's bit that says the agent's movement object is a physics body (set
// when the world registers the body; the force-field sampler reads it). The engine also reads the
// bit when the agent's node is first used, to choose its sequence manager: registration comes
// after that.
constexpr u32 AGENT_FLAG_PHYSICS_BODY = 0x100;
// The mark of a gathered primitive (its flag word's bit): its node's agent has this kind flag.
constexpr u32 PHYS_PRIMITIVE_MARKED = 0x2;

// What the island steps cost, summed while a clock is installed (PhysicWorld_G::StageClock; none
// in the program: a benchmark installs one): the gathering, the contact passes and the impulse
// passes in clock ticks, and the sub-steps run.
struct PhysStageTimes {
    u64 Gather = 0;
    u64 Contacts = 0;
    u64 Impulses = 0;
    s64 SubSteps = 0;
    s64 IslandSteps = 0;
};
extern PhysStageTimes gPhysStageTimes;

// One buffer of the penetration pool.
struct PENETRATIONENTRY {
    PENETRATION* Buffer = nullptr;  // PHYS_PENETRATION_RECORDS records, or null
    f32 IdleTime = 0.0f;            // seconds since it was last handed out
    u8 InUse = 0;                   // handed out and not yet released
};

// The current game's world (null without one, or when its handle no longer resolves): the handle
// the script manager keeps, through the hook it installs (WorldHandleHook). Every caller checks for
// null.
PhysicWorld_G* GetCurrentPhysicsWorldPtr();

class PhysicWorld_G : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new PhysicWorld_G; }
    // Frees the pool; the bodies are neither deleted nor told, but their World is cleared.
    ~PhysicWorld_G() override;
    // One physics step.
    void Update(f32 dt) override;
    // The body and island part of the step.
    void UpdateWorld(f32 dt);
    // Back to the start of the level: every body stays registered, in no island; no island, both
    // clocks at 0.
    void Reset() override;
    // The force fields' step (nothing until the fields exist).
    void UpdateForceFields(f32) {}
    // Empty in the world: the explosions' scan calls it.
    virtual void SendFireMessage() {}
    // Bodies of the physics world always lose resistance to force fields.
    virtual bool CanLooseEnergy() { return true; }

    // Registers the body once (a second call changes nothing) at the head of the list; the body's
    // World is this world, it is in no island.
    void AddPWObj(PhysicObj_G* body);
    // Takes the body out (and out of its island); its World becomes null. A body not listed
    // changes nothing.
    void RemovePWObj(PhysicObj_G* body);
    u32 GetNbObjects() const { return Objects.GetCount(); }
    // The registered bodies, newest first (null past the end).
    PhysicObj_G* GetObject(u32 i) const;

    // ---- the penetration pool ----
    // A buffer for the current island step: the lowest entry with a buffer not in use, else the
    // lowest entry without a buffer (given a new one), else a new entry (the pool grows by 8).
    // Null only when the heap is full (reported).
    PENETRATION* GetNextPenetrationList();
    // Every buffer handed out since the last release becomes free again.
    void ReleasePenetrationLists();
    // Ages every buffer; one idle for more than PHYS_PENETRATION_IDLE_FREE seconds is freed (its
    // entry stays).
    void UpdatePenetrationList(f32 dt);
    const DynArray_Z<PENETRATIONENTRY, 8, 1, 1, 4>& GetPenetrationLists() const { return PenetrationLists; }
    s32 GetPenetrationListsUsed() const { return PenetrationListsUsed; }

    PhysicGroup_G& GetGroups() { return Groups; }
    // The narrow phase's scratch (its query pointers set at every use).
    PhysCollisionScratch Scratch{};
    // Where player 0 stands (false without one); the game's by default, tests set their own.
    static bool (*PlayerPos)(Vec3f& pos);
    // The clock of the stage times (null: not measured).
    static u64 (*StageClock)();
    // The handle of the current game's world (the script manager's); null: no world.
    static const BaseObject_ZHdl* (*WorldHandleHook)();

    // ---- the world primitives gathered around the island being stepped ----
    // The engine's collection arrays, and beside each the node every element came from (same
    // index). Emptied at each gathering, storage kept.
    BoxFlagArray_Z CandidateBoxes;
    SphereFlagArray_Z CandidateSpheres;
    TriangleFlagArray_Z CandidateTriangles;
    DynPtrArray_Z<Node_Z*, 32, 4> CandidateBoxNodes;
    DynPtrArray_Z<Node_Z*, 32, 4> CandidateSphereNodes;
    DynPtrArray_Z<Node_Z*, 32, 4> CandidateTriangleNodes;
    // The node of a gathered primitive (null for a pointer outside the arrays).
    Node_Z* OwnerOf(const BoxFlag_Z* x) const;
    Node_Z* OwnerOf(const SphereFlag_Z* x) const;
    Node_Z* OwnerOf(const TriangleFlag_Z* x) const;
    // Whether a force field touches the sphere, and the fields near a point (none until the force
    // fields exist).
    bool DoesTouchForceField(const Sphere_Z&) const { return false; }
    void GetForceFieldList(const Vec4f&, f32, DynArray_Z<s32, 32, 0, 0, 4>& out) const { out.Empty(); }
    // A force field at pos along dir (strength, duration, radius, flags) that the bodies it reaches
    // will feel. (Least form until the fields exist: the last one is kept and the calls counted.)
    struct AddedForceField {
        Node_Z* Owner = nullptr;
        Vec3f Pos{0, 0, 0}, Dir{0, 0, 0};
        f32 Strength = 0.0f, Duration = 0.0f, Radius = 0.0f;
        u32 Flags = 0;
    };
    void AddForceField(Node_Z* node, const Vec3f& pos, const Vec3f& dir, f32 strength, f32 duration, f32 radius,
                       u32 flags) {
        LastForceField = AddedForceField{node, pos, dir, strength, duration, radius, flags};
        ++ForceFieldsAdded;
    }
    AddedForceField LastForceField;
    s32 ForceFieldsAdded = 0;

private:
    MemList<PWorldObj> Objects;
    PhysicGroup_G Groups;
    // Slots in Objects of the bodies to put into islands in the current step.
    DynArray_Z<s32, 32, 0, 0, 4> PendingObjects;
    DynArray_Z<PENETRATIONENTRY, 8, 1, 1, 4> PenetrationLists;
    s32 PenetrationListsUsed = 0;
};

// PhysicWorld_G: the physics world of one game (a per-game object the script manager makes by
// class name and declares to its game). Physics items register their bodies with AddPWObj when
// they join the game and take them out with RemovePWObj when they leave.
//
// The bodies are kept in a slot list (MemList), newest first as the step visits them, and each body
// knows its world (PhysicObj_G::World); a body that is deleted while registered leaves the list, and
// the world's destruction clears its bodies' World. The world lends each stepped body a buffer of
// PHYS_PENETRATION_RECORDS penetration records from a pool (GetNextPenetrationList); the pool is
// released at the start of every island step and aged at the end of every physics step, a buffer
// idle for more than a second being freed, except the pool's first PHYS_PENETRATION_KEPT buffers:
// those, one per body of an island as large as an island reserves room for, are made as bodies
// register and kept, so that piles merging into one island later allocate nothing.
//
// The step (Update, once per frame): nothing while the physics is paused or a video plays; the step
// time is the frame time raised to 0.001; every awake body leaves its island and is regrouped
// (PhysicGroup_G), then each island is stepped (a sleeping one only every 0.25 s, and only near
// player 0 or without one). Before an island is integrated the world's primitives around it are
// gathered once into the world's candidate arrays (each with the node it came from); the bodies'
// ground lists point into them until the next gathering. After the islands every body's lighting
// refresh runs, then the force fields' step (PhysicWorldFields_G.cpp): the explosions' object scan
// and the fields' lifetime. Main thread only.
#pragma once

#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/World/BoxFlag_Z.h"
#include "Engine/World/FastBoxVsCol.h"
#include "Engine/World/FastBoxVsTriCol.h"
#include "Engine/World/Penetration_Z.h"
#include "Game/Physics/MemList.h"
#include "Game/Physics/PhysicGroup_G.h"

class Camera_Z;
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
// The neighbours a registered body has room for before its list grows.
constexpr u32 PHYS_NEIGHBOURS_RESERVE = 16;
// The pool's first buffers, which are never freed (one per body of an island of reserved size).
constexpr s32 PHYS_PENETRATION_KEPT = PHYS_ISLAND_RESERVE;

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
    s64 ImpactPasses = 0;  // the solver's passes over the islands' records
};
extern PhysStageTimes gPhysStageTimes;

// A force field: a short-lived sphere that pushes (Power > 0) or pulls the bodies inside it. Kept
// in the world's ForceFields list, newest first.
struct PForceField {
    Vec4f Pos{0.0f, 0.0f, 0.0f, 0.0f};  // the centre, w 0
    Vec3f Dir{0.0f, 0.0f, 0.0f};        // the push of a directional field per unit of strength
    f32 Power = 0.0f;                   // the strength at the centre
    f32 Radius = 0.0f;
    f32 InvRadius = 0.0f;
    f32 Duration = 0.0f;  // seconds left; removed at the first step end below 0
    u8 FirstUpdate = 0;   // set until the field's first step end
    Node_Z* Node = nullptr;  // the emitter, on which the field does not act (may be null)
    u32 Flags = 0;
};
// The bits of PForceField::Flags the physics reads (the others pass through to the samplers).
constexpr u32 FF_DIRECTIONAL = 0x01;  // pushes along Dir (set by AddForceField from Dir's length)
constexpr u32 FF_EXPLOSION = 0x02;    // object scan at the first step end; bodies store its strength
constexpr u32 FF_MAGNET = 0x04;       // strength times the sampler's factor; NoMagnet bodies ignore it
constexpr u32 FF_UPWARD = 0x40;       // radial push biased upward
constexpr u32 FF_CHARACTER = 0x80;    // emitted by a character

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
    // The world joins its game: the bodies of the game's physics agents registered before the
    // world was declared (the level's agents are registered first) are taken in now.
    void SetGame(const Game_ZHdl& game) override;
    // One physics step.
    void Update(f32 dt) override;
    // The body and island part of the step.
    void UpdateWorld(f32 dt);
    // Back to the start of the level: every body stays registered, in no island; no island, no
    // force field, both clocks at 0.
    void Reset() override;
    // ---- the force fields (PhysicWorldFields_G.cpp) ----
    // Adds a field at the head of the list and wakes the bodies it reaches (their islands' sleep
    // cleared). A radius that is not finite and above 0 is refused (reported): false.
    bool AddForceField(Node_Z* node, const Vec3f& position, const Vec3f& direction, f32 power, f32 duration, f32 radius,
                       u32 flags);
    // Whether any field's sphere overlaps the sphere.
    bool DoesTouchForceField(const Sphere_Z& sphere) const;
    // Appends the slot of every field whose sphere overlaps (position, radius), in list order.
    void GetForceFieldList(const Vec4f& position, f32 radius, DynArray_Z<s32, 32, 0, 0, 4>& list) const;
    // The strongest of the listed fields whose sphere the body's shapes touch: its force, the
    // point it acts at, its |strength| and the OR of the flags of every field taken on the way.
    // An empty list answers false and writes nothing.
    bool GetForceFieldFromList(PhysicObj_G* body, const Vec4f& position, f32 radius, f32 factor, Vec4f& force,
                               Vec4f& point, const DynArray_Z<s32, 32, 0, 0, 4>& list, f32& strength, u32& flags);
    // The strongest of all fields acting on the node's sphere (not the node's own fields; only
    // onlyNode's when given); the node's physics body, if any, must touch the field.
    bool GetForceField(Node_Z* node, const Vec4f& position, f32 radius, f32 factor, Vec4f& force, Vec4f& point,
                       u32& flags, Node_Z* onlyNode);
    // The explosions' object scan at a field's first step end, then the fields' lifetime.
    void UpdateForceFields(f32 dt);
    u32 GetNbForceFields() const { return ForceFields.GetCount(); }
    const MemList<PForceField>& GetForceFields() const { return ForceFields; }
    // The creatures' fields (their weight, the raft's strike) go to the current game's world.
    static void InstallCreatureHooks();
    static void RemoveCreatureHooks();
    // Told of every object an explosion reaches strongly enough; empty in the world.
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
    // entry stays), unless it is one of the first PHYS_PENETRATION_KEPT entries.
    void UpdatePenetrationList(f32 dt);
    // Gives the pool's first count entries (at most PHYS_PENETRATION_KEPT) their buffers, not in
    // use: AddPWObj asks for one per registered body. False when the heap is full (reported).
    bool ReservePenetrationLists(s32 count);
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
    // The camera of player 0 (null without one); the game's by default, tests set their own.
    static Camera_Z* (*PlayerCamera)();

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

private:
    MemList<PWorldObj> Objects;
    MemList<PForceField> ForceFields;
    PhysicGroup_G Groups;
    // Slots in Objects of the bodies to put into islands in the current step.
    DynArray_Z<s32, 32, 0, 0, 4> PendingObjects;
    DynArray_Z<PENETRATIONENTRY, 8, 1, 1, 4> PenetrationLists;
    s32 PenetrationListsUsed = 0;
    // The bodies whose trigger-volume pass runs after the step, by handle: a volume's reaction may
    // take any body out of the world (refilled each frame, its room kept).
    DynArray_Z<BaseObject_ZHdl, 32, 1, 1, 4> VolumeBodies;
};

// The physics world's islands: PWorldGroup, one group of bodies whose interaction spheres overlap
// (stepped as a whole with its own time step, sub-steps and sleep decision), and PhysicGroup_G, the
// world's list of them.
//
// A body's interaction sphere: centre State.Pos + State.Rot applied to BoundCenter, radius
// InteractionRadius. Two spheres overlap when the squared distance of their centres is strictly
// below the square of the sum of their radii. An island's sphere contains the interaction spheres
// of its bodies (not necessarily the smallest such sphere).
//
// The list holds the islands by pointer in a slot list (an island owns containers, so it lives at
// a stable address of its own); a body's GroupIndex is its island's slot, 0 for none, and its
// IndexInGroup its slot in the island's body list. Islands are linked newest first, as are the
// bodies of an island. Main thread only, inside the world's step.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Core/Sphere_Z.h"
#include "Game/Physics/MemList.h"

class PhysicObj_G;
class PhysicWorld_G;

// An element of the world's and the islands' body lists.
struct PWorldObj {
    PhysicObj_G* Obj;
};

// The interaction sphere of a body.
Sphere_Z PhysInteractionSphere(const PhysicObj_G* body);
// Grows the sphere (centre, radius) around the sphere (c, r): kept when it holds it, replaced when
// held, otherwise the smallest sphere holding both along their centres.
void PhysGrowSphere(Vec3f& centre, f32& radius, const Vec3f& c, f32 r);
bool PhysSpheresOverlap(const Vec3f& a, f32 ra, const Vec3f& b, f32 rb);

// The bodies an island kept for reuse has room for.
constexpr u16 PHYS_ISLAND_RESERVE = 32;

class PWorldGroup : public Alloc_Z {
public:
    PWorldGroup() = default;
    ~PWorldGroup();
    PWorldGroup(const PWorldGroup&) = delete;
    PWorldGroup& operator=(const PWorldGroup&) = delete;

    // Adds the body at the head and sets its IndexInGroup; the sphere becomes the body's (first
    // body) or grows around it. False (nothing changed) when the island's list is full.
    bool AddObj(PhysicObj_G* body);
    // AddObj when the body overlaps at least one body of the island; false otherwise.
    bool MergeObj(PhysicObj_G* body);
    // The sphere from the bodies in list order; BoundingDirty cleared.
    void UpdateBounding();
    // One island step over the frame time.
    void UpdateGroup(f32 dt);
    // The sub-stepped integration; answers the number of sub-steps (a remainder of 0.0001 s or
    // less is not integrated).
    s32 AdaptiveMidpoint(f32 dt, f32 step);
    // Once per sub-step: interactions, forces cleared, speed limits, accelerations, forces.
    void UpdateWorldGroupState();
    // The collision pre-computation of the island (on CurrentWorld): the world's primitives around
    // it gathered, then every body's bound box, ground lists, neighbours and force fields. Answers
    // whether contacts are to be expected (primitives near, or more than one body).
    bool InitObjectInfo();
    // The gathering alone: true when a primitive was found.
    bool InitCollisionInfo();
    void PrecalcObjectData();
    // Once per sub-step: inertia and shapes into the world, buffers emptied and filled again with
    // ground and body contacts (the flag has no effect).
    void UpdateInteractionInfo(bool first);
    // Once, as soon as the ground under every body is there: five passes lowering the bodies by
    // 0.01 and lifting them out of their contacts; then HeightStabilized and the node write-back.
    void StabilizeHeight();

    u16 GetCount() const { return Objects.GetCount(); }
    bool HasBodies() const { return Objects.GetCount() != 0; }

    Vec3f Center{0.0f, 0.0f, 0.0f};
    f32 Radius = 0.0f;
    MemList<PWorldObj> Objects;
    DynPtrArray_Z<PhysicObj_G*, 8, 4> ObjArray;
    PhysicObj_G** ObjBegin = nullptr;
    PhysicObj_G** ObjEnd = nullptr;
    u8 BoundingDirty = 0;
    u8 Changed = 0;
    u8 Sleeping = 0;
    // The island's place in the regrouping's scan (PhysicGroup_G::BeginRegroup).
    s32 ScanIndex = -1;
    // The world whose pool lends the penetration buffers (the list's owner).
    PhysicWorld_G* World = nullptr;
};

class PhysicGroup_G {
public:
    PhysicGroup_G() = default;
    // Deletes every island.
    ~PhysicGroup_G();
    PhysicGroup_G(const PhysicGroup_G&) = delete;
    PhysicGroup_G& operator=(const PhysicGroup_G&) = delete;

    // Puts a body that is in no island into one: the first island from the head one of whose
    // bodies it overlaps, else the last empty island met, else a new island at the head.
    void AddObj(PhysicObj_G* body);
    // The regrouping of a step (every awake body put back into an island, one AddObj each): between
    // these two calls AddObj walks a packed copy of the islands' spheres in list order instead of
    // the islands themselves (the same islands tested in the same order, so the same choices),
    // which a step of a thousand bodies in hundreds of islands needs. Nothing else may change the
    // islands in between.
    void BeginRegroup();
    void EndRegroup();
    // Takes the body out of its island (BoundingDirty and Changed set; the sphere is not rebuilt).
    void RemoveObj(PhysicObj_G* body);
    // Merges every changed island with each later one through an overlapping pair of bodies,
    // again from the start after each merge, until none is left.
    void MergeGroups();
    // Takes the islands without bodies out of the list. Their storage is kept for the next new
    // islands (a frame whose islands split and join again allocates nothing).
    void FlushGroups();
    void FlushInits();
    void UpdateBounding();
    // Every island taken out and kept for reuse; the list's storage stays.
    void Clear();
    // Room for as many islands as bodies (a body is in one island at most): the list's storage
    // and islands kept for reuse, each with room for PHYS_ISLAND_RESERVE bodies, so that a pile
    // breaking apart into more islands than before allocates nothing. Called as bodies register.
    void Reserve(u32 bodies);
    // Islands taken out and kept for reuse.
    u32 GetSpareCount() const { return Spares.GetSize(); }

    PWorldGroup* Get(u16 slot) const { return slot ? Groups[slot] : nullptr; }
    u16 GetHead() const { return Groups.GetHead(); }
    u16 GetNext(u16 slot) const { return Groups.GetNext(slot); }
    u16 GetCount() const { return Groups.GetCount(); }

    // The world the islands' bodies belong to.
    PhysicWorld_G* World = nullptr;

private:
    // Takes an island out of the list into the kept ones (deleted when they cannot hold it).
    void Keep(u16 slot);
    // Moves every body of from into to; from keeps its slot, without bodies.
    void MoveBodies(PWorldGroup* from, PWorldGroup* to, u16 toSlot);
    // An island for a new slot: a kept one emptied, or a new one (null when the heap is full).
    PWorldGroup* NewIsland();
    // AddObj's scan during a regrouping; Mirror writes an island's sphere and state into it.
    void AddObjScanned(PhysicObj_G* body);
    void Mirror(const PWorldGroup* island);
    MemList<PWorldGroup*> Groups;
    DynPtrArray_Z<PWorldGroup*, 8, 4> Spares;
    // The islands from the tail to the head (a new island, at the head, goes at the end): sphere,
    // slot and whether it has bodies. Walked from the end, it is the list from the head.
    struct ScanEntry {
        f32 X, Y, Z, R;
        u16 Slot;
        u8 HasBodies;
    };
    DynArray_Z<ScanEntry, 32, 0, 0, 4> Scan;
    u8 Scanning = 0;

    // The scan's spheres on a grid of square cells over x and z, so that a body or an island finds
    // the entries whose spheres it may overlap without walking every one: a sphere is listed in
    // each cell its square meets (again when it grows; a query meets each entry once), a sphere
    // too wide or not finite in every query. The callers test the entries met in the order of the
    // scan itself, so the grid changes no choice, only what is walked to make it. The storage is
    // kept from step to step.
    struct GridNode {
        s32 Entry;
        s32 Next;
    };
    DynArray_Z<s32, 64, 0, 0, 4> GridHeads;  // per bucket: its first node, -1 for none
    DynArray_Z<GridNode, 64, 0, 0, 4> GridNodes;
    DynArray_Z<u32, 64, 0, 0, 4> GridMet;  // per entry: the query that last met it
    // Per entry: the cells it is listed in (a sphere only grows during a scan, and its cells with
    // it: a grown sphere is listed in its new cells only). x1 < x0 for none yet.
    struct GridRange {
        s32 X0, X1, Z0, Z1;
    };
    DynArray_Z<GridRange, 64, 0, 0, 4> GridListed;
    DynArray_Z<s32, 32, 0, 0, 4> GridWide;
    DynArray_Z<s32, 64, 0, 0, 4> GridFound;  // the entries the last query met
    u32 GridQueryStamp = 0;
    u8 Gridded = 0;  // the grid follows Scan (else the plain walks serve)
    u8 GridWanted = 0;  // the grid is to be built from Scan before its first query (a step
                        // without a body to place or an island changed walks nothing)
    s32 FreeCursor = 0;  // in a regrouping: no entry below it is without bodies
    // Empties the grid for a scan of that many entries (Gridded false when there is no room).
    void GridBegin(s32 entries);
    // The grid built from Scan as it stands, when it is wanted.
    void GridBuildWanted();
    // The entry's sphere, as Scan holds it, into the cells its square meets.
    void GridInsert(s32 entry);
    // GridFound = every entry listed in a cell the sphere's square meets (and the wide ones), once.
    void GridQuery(f32 x, f32 z, f32 r);
};

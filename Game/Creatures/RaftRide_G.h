// RaftRide_G: the side of a drivable raft that its rider's states see. The raft (its movement
// object, V_RaftMove in Game/Characters) does the driving: it chooses its driver, places it and
// writes CurrentRaft, RaftTurn and RaftForcedAnim into the driver's movement object every frame.
// The rider's states (RAFT, RAFT_FRAPPE and the raft exit jumps) and the two operations of the
// movement object that put a creature on a raft or read a raft's drift reach the raft only
// through this interface, since the raft's folder lies above the creatures'.
//
// gRaftRides lists the level's rafts in their creation order (the raft agents' own list); the
// raft's class installs it, tests install their own. With none installed there is no raft.
// CreaturesMove_G::CurrentRaft holds the raft by handle: RaftRide_G::Of resolves it on every use,
// and a raft deleted meanwhile reads as none. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

class BaseObject_ZHdl;
class Creatures_G;
class CreaturesMove_G;

class RaftRide_G {
public:
    virtual ~RaftRide_G() = default;

    // The raft has a driver; the driver is that creature.
    virtual bool IsControlledByPlayer() = 0;
    virtual bool IsControlledByPlayer(CreaturesMove_G* move) = 0;
    // Makes the creature the raft's driver and puts it into RAFT.
    virtual void ForceControlledByPlayer(CreaturesMove_G* move) = 0;
    // Where the raft is (its movement object's position) and its velocity over the ground.
    virtual Vec3f GetRidePos() = 0;
    virtual Vec3f GetRideSpeed() = 0;
    // Puts the raft at rest at the position (the physics body reset there).
    virtual void ResetRideAt(const Vec3f& pos) = 0;
    // The rider's animations of this raft type.
    virtual s32 GetWaitAnim() = 0;
    virtual s32 GetLeftAnim() = 0;
    virtual s32 GetRightAnim() = 0;
    virtual s32 GetLeftRapideAnim() = 0;
    virtual s32 GetRightRapideAnim() = 0;
    virtual s32 GetFrappeAnim() = 0;

    // The raft a handle names (a movement object that is a raft), or null.
    static RaftRide_G* Of(const BaseObject_ZHdl& handle);
};

struct RaftRideList_G {
    // The number of rafts and the one at an index, in creation order; null: no rafts.
    s32 (*Count)() = nullptr;
    RaftRide_G* (*At)(s32 index) = nullptr;
    // The number of players of the game (ScriptManager_G::GetNbPlayer); null: the first game's.
    s32 (*NbPlayer)() = nullptr;
    // The player's multiplayer race is over for this owner (the race mission's flag on the
    // player); null: never.
    bool (*RaceFinished)(Creatures_G* owner) = nullptr;
    // Every breakable item tests the segment from start along dir with that length for the hit
    // kind, hit by the creature (IT_Break::TestBreak over IT_Break's list); null: no breakables.
    void (*TestBreakSegment)(u32 kind, const Vec3f& start, const Vec3f& dir, f32 length, CreaturesMove_G* who) = nullptr;
};

extern RaftRideList_G gRaftRides;

// V_RaftMove: the rigid body of a raft (V_RAFT, V_RAFTM, V_Book). It floats, drifts with the
// water's current, rights itself when tipped, answers the level's holding zones and whirlpools
// (which write HoldOn/HoldPoint and WhirlOn/WhirlCentre when a body of kind 1 enters or leaves)
// and the physics world's force fields, and carries its driver: a player creature that boards by
// walking or jumping onto it, paddles and turns with the stick and is placed by the raft at every
// step, the rider's states reading what the raft writes into its movement object.
//
// The physics world calls BeforeUpdate (stick smoothing), GetForces (at each evaluation of the
// integrator: it depends only on State and the fields, never on how often it ran) and AfterUpdate
// (rebound, boarding and release, the rider's step). V_RaftMove.cpp holds the body, V_RaftSteer.cpp
// the driver's side. The driver is held by handle: a driver whose movement object was deleted no
// longer resolves, and the raft behaves as undriven. Nothing is allocated after Init.
// Main thread only.
#pragma once

#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/RaftRide_G.h"
#include "Game/Physics/PhysicObj_G.h"

class V_RAFT;

// The boarding line's masks: include 0x2E1 in the high word and 2 in the low, exclude 8.
constexpr u64 RAFT_BOARD_LINE_INCLUDE = (static_cast<u64>(0x2E1) << 32) | 0x2u;
constexpr u64 RAFT_BOARD_LINE_EXCLUDE = 0x8;

class V_RaftMove : public PhysicObj_G, public RaftRide_G {
public:
    static BaseObject_Z* NewObject() { return new V_RaftMove; }
    ~V_RaftMove() override = default;

    // The body's Init, the raft's settings and its one special sphere (off until driven).
    void Init() override;
    // The body's Reset and the raft's settings again; the special sphere stays, switched off.
    void Reset() override;
    void BeforeUpdate(const DYN_STATE& state, f32 dt) override;
    void GetForces() override;
    void AfterUpdate(const DYN_STATE& state, f32 dt) override;
    // The whirlpool's force at one sample point.
    void TourbillonPnt(const Vec3f& point, f32 weight);

    // ---- the driver ----
    CreaturesMove_G* GetDriverMove();
    bool IsControlledByPlayer() override { return GetDriverMove() != nullptr; }
    bool IsControlledByPlayer(CreaturesMove_G* move) override { return move && GetDriverMove() == move; }
    // Puts the creature on the raft at once (no landing); null: nobody drives. A previous driver
    // loses its raft field (its own states decide where it goes).
    void ForceControlledByPlayer(CreaturesMove_G* move) override;
    // The rider's side: the body's position and velocity, and a reset at rest elsewhere.
    Vec3f GetRidePos() override { return GetPos(0); }
    Vec3f GetRideSpeed() override { return Vec3f(State.LinVel.x, State.LinVel.y, State.LinVel.z); }
    void ResetRideAt(const Vec3f& pos) override { ResetAndSetPos(pos); }
    // The nearest player movement not already on a raft, or null.
    CreaturesMove_G* GetPlayerMove();
    void UpdatePlayerControl();
    void ComputePlayerJoyForce(f32 dt);
    void PilotagePlayer();
    void PilotagePlayerRame();
    void PilotagePlayerTourne();

    // The rider's animations, from the raft's agent (0 without one).
    s32 GetWaitAnim() override;
    s32 GetLeftAnim() override;
    s32 GetRightAnim() override;
    s32 GetLeftRapideAnim() override;
    s32 GetRightRapideAnim() override;
    s32 GetFrappeAnim() override;
    s32 GetRepousseFrontAnim();
    s32 GetRepousseLeftAnim();
    s32 GetRepousseRightAnim();
    s32 GetRepousseBackAnim();
    s32 GetAtteritAnim();
    s32 GetImpactAnim();

    // The raft agent, the rider's anchor for a state.
    V_RAFT* GetRaftAgent();
    Vec3f GetAnchor(const DYN_STATE& state);

    CreaturesMove_GHdl Driver;
    f32 LandBlend = 1.0f;
    Vec3f RiderOffset{0, 0, 0};
    Vec3f ReboundPush{0, 0, 0};
    f32 ReboundHold = 0.0f;
    f32 ReboundCooldown = 0.0f;
    u8 HoldOn = 0;
    Vec3f HoldPoint{0, 0, 0};
    u8 WhirlOn = 0;
    Vec3f WhirlCentre{0, 0, 0};
    Vec3f SmoothStick{0, 0, 0};
    // The boost level (0 to 1).
    f32 UserValue = 0.0f;

private:
    void SetRaftSettings();
    void ReleaseDriver();
    void RiderStep(const DYN_STATE& state, f32 dt);
    bool CanBoard(CreaturesMove_G* q);
};

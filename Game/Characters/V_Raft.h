// V_RAFT, V_RAFTM and V_Book: the level's vehicles on water (the raft, the same raft floating on
// the flat approximation of the water, and a floating book). Each is a physics item whose body is
// a "V_RaftMove"; the classes hold no data of their own and differ only by the constants below,
// which the raft body and the rider's states read through the agent.
//
// V_RAFT::instances lists every raft agent registered with a game (all three classes), each once,
// in registration order; the creature layer walks it to find the nearest raft. An agent leaves it
// at its destruction (every entry of it), and the list is trimmed then; leaving a game keeps it
// listed. Main thread only.
#pragma once

#include "Game/Physics/IT_DYNBASE_G.h"

class V_RaftMove;

DECLARE_HDL_Z(V_RAFT, IT_DYNBASE_GHdl);

class V_RAFT : public IT_DYNBASE_G {
public:
    ABC_AGENT_CATEGORIES(V_RAFT, IT_DYNBASE_G)

    ~V_RAFT() override;
    static BaseObject_Z* NewObject() { return new V_RAFT; }
    static void InitClass();
    // The physics item's Init, then the body made by class name "V_RaftMove".
    void Init() override;
    void RegisterWithGame(Game_ZHdl& game) override;

    // The rider's animations (ids of the rider's animation table).
    virtual s32 GetWaitAnim() { return 275; }
    virtual s32 GetLeftAnim() { return 276; }
    virtual s32 GetRightAnim() { return 277; }
    virtual s32 GetLeftRapideAnim() { return 278; }
    virtual s32 GetRightRapideAnim() { return 279; }
    virtual s32 GetFrappeAnim() { return 280; }
    virtual s32 GetRepousseFrontAnim() { return 281; }
    virtual s32 GetRepousseLeftAnim() { return 282; }
    virtual s32 GetRepousseRightAnim() { return 283; }
    virtual s32 GetRepousseBackAnim() { return 284; }
    virtual s32 GetAtteritAnim() { return 285; }
    virtual s32 GetImpactAnim() { return 286; }
    // Buoyancy on the exact non-planar water surface while driven.
    virtual bool HasNonPlanarAccuracte() { return true; }
    // The rider's anchor: offsets along the raft's up and front axes.
    virtual f32 GetPersoHeight() { return 0.0f; }
    virtual f32 GetPersoFront() { return 0.0f; }
    virtual bool GetHasRebound() { return false; }
    // Turning strength, paddling speeds and the least speeds against the current (units a second).
    virtual f32 GetRotationSpeed() { return 0.25f; }
    virtual f32 GetForwardSpeed() { return 0.75f; }
    virtual f32 GetMinUpStreamSpeed() { return 0.75f; }
    virtual f32 GetForwardSpeedDash() { return 1.0f; }
    virtual f32 GetMinUpStreamSpeedDash() { return 1.0f; }

    // The body, when it is a raft body.
    V_RaftMove* GetRaftMove();

    // Program exit: the list's buffer goes back.
    static void FreeInstances();
    static DynPtrArray_Z<V_RAFT*, 8, 4> instances;
};

class V_RAFTM : public V_RAFT {
public:
    ABC_AGENT_CATEGORIES(V_RAFTM, V_RAFT)

    ~V_RAFTM() override = default;
    static BaseObject_Z* NewObject() { return new V_RAFTM; }
    static void InitClass();
    bool HasNonPlanarAccuracte() override { return false; }
};

class V_Book : public V_RAFT {
public:
    ABC_AGENT_CATEGORIES(V_Book, V_RAFT)

    ~V_Book() override = default;
    static BaseObject_Z* NewObject() { return new V_Book; }
    static void InitClass();
    s32 GetWaitAnim() override { return 287; }
    s32 GetLeftAnim() override { return 288; }
    s32 GetRightAnim() override { return 289; }
    s32 GetLeftRapideAnim() override { return 290; }
    s32 GetRightRapideAnim() override { return 291; }
    s32 GetFrappeAnim() override { return 292; }
    s32 GetRepousseFrontAnim() override { return 293; }
    s32 GetRepousseLeftAnim() override { return 294; }
    s32 GetRepousseRightAnim() override { return 295; }
    s32 GetRepousseBackAnim() override { return 296; }
    s32 GetAtteritAnim() override { return 297; }
    s32 GetImpactAnim() override { return 298; }
    f32 GetPersoHeight() override { return -0.075f; }
    f32 GetPersoFront() override { return 0.13f; }
    bool GetHasRebound() override { return true; }
    f32 GetRotationSpeed() override { return 0.5f; }
    f32 GetForwardSpeed() override { return 0.5f; }
    f32 GetMinUpStreamSpeed() override { return 0.5f; }
    f32 GetForwardSpeedDash() override { return 1.0f; }
    f32 GetMinUpStreamSpeedDash() override { return 1.0f; }
};

// ObjectsGame_Z: the game's move container (update group 11). Each frame it runs the move pass of
// every mover declared to the game (in group order), then the bone-sphere hit messages of the
// game's animated characters. It also keeps the particle players and the nodes the activity
// clipper (ObjectsGameClip_Z) suspends and wakes.
//
// The move list is in descending manipulator group order, a newcomer after the entries of its own
// group; the pass walks it from the end, so lower groups move first and, within a group, the mover
// added last moves first. Movers added or removed while the container updates or while the clipper
// runs wait in the pending lists (which grow past their first 128 entries) until the clipper's next
// UpdateBuffer; additions are applied before removals.
//
// Every entry keeps the handles of the objects it points to (mover, node, agent, particle player,
// play-anim). Before an entry is used its handles are compared with its pointers: an entry whose
// object went away (a volume hook may delete movers, nodes or agents in the middle of the pass) is
// skipped and dropped at the next UpdateBuffer. Code: ObjectsGame_Z.cpp (lists), ObjectsGameMove_Z.cpp
// (the move pass), ObjectsGameSkel_Z.cpp (the skeleton hit messages). Main thread only.
#pragma once

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Anim/PlayParticles_Z.h"
#include "Engine/Anim/SkelMessage_Z.h"

DECLARE_HDL_Z(ObjectsGame_Z, ObjectGame_ZHdl);

// One entry of the move list: the mover, its node and the node's agent (may be null), taken when
// the mover was added, with their handles.
struct ObjectMoveGame_Z {
    ObjectMove_Z* Move = nullptr;
    Node_Z* Node = nullptr;
    Agent_Z* Agent = nullptr;
    Node_ZHdl NodeHdl;
    ObjectMove_ZHdl MoveHdl;
    Agent_ZHdl AgentHdl;
    // The mover's class table of skippable movers and its byte there (none: -1).
    MoveSkipTable_Z* SkipTable = nullptr;
    s32 SkipSlot = -1;
    // The mover and its node still are the objects the entry was made for.
    bool IsLive() const { return MoveHdl.GetPtr() == Move && NodeHdl.GetPtr() == Node; }
    // The agent, while it still is the one the entry was made for; else null.
    Agent_Z* LiveAgent() const { return Agent && AgentHdl.GetPtr() == Agent ? Agent : nullptr; }
};

// One particle player: the player, its node, the node's agent and object, taken when added.
struct PlayParticlesGame_Z {
    PlayParticles_Z* Play = nullptr;
    Node_Z* Node = nullptr;
    Agent_Z* Agent = nullptr;
    Object_Z* Object = nullptr;
    Node_ZHdl NodeHdl;
    PlayParticles_ZHdl PlayHdl;
    Agent_ZHdl AgentHdl;
    Object_ZHdl ObjectHdl;
    bool IsLive() const {
        return PlayHdl.GetPtr() == Play && NodeHdl.GetPtr() == Node && ObjectHdl.GetPtr() == Object &&
               (!Agent || AgentHdl.GetPtr() == Agent);
    }
};

// A node declared for activity clipping, and an animation player of the game.
struct ObjectsGameNode_Z {
    Node_Z* Node = nullptr;
    Node_ZHdl Hdl;
    bool IsLive() const { return Hdl.GetPtr() == Node; }
};
struct ObjectsGameAnim_Z {
    PlayAnim_Z* Play = nullptr;
    PlayAnim_ZHdl Hdl;
    bool IsLive() const { return Hdl.GetPtr() == Play; }
};

// The script message a character's active bone sphere sends when it touches another's, unless the
// agent names its own action message; the value is the index of the chain's first record.
constexpr s32 SKEL_MSG_HIT = 29;
// Bone flags read by the skeleton hit test: a sphere on a bone with 0x20 never touches; one on a
// bone with 0x80 is active (it hits).
constexpr u32 SKEL_BONE_NO_HIT = 0x20;
constexpr u32 SKEL_BONE_HITS = 0x80;
// Most contacts one pair of characters reports in a frame.
constexpr s32 SKEL_MAX_PAIR_CONTACTS = 32;

class ObjectsGame_Z : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsGame_Z; }
    ObjectsGame_Z() = default;
    ~ObjectsGame_Z() override;

    // Manipulator init, update group 11, no viewport, neither flag set; the pending lists' first
    // 128 entries are reserved.
    void Init() override;
    // Particle players, play-anims, then movers are reset; a volume mover re-tests its volumes
    // as a first test while the container is active.
    void Reset() override;
    // The world on, then every volume mover's first test.
    void ActionOnActivate() override;
    // The world off, then every mover, particle player and play-anim deactivated.
    void ActionOnDeactivate() override;
    // The move pass, then the skeleton hit messages (updating set meanwhile).
    void Update(f32 dt) override;
    void AddGameObject(const ObjectMove_ZHdl& mover) override;
    void RemoveGameObject(const ObjectMove_ZHdl& mover) override;
    void UnregistredFromGame(const Agent_ZHdl&) override {}

    // AddGameObject, then the mover is marked a player object (mover flag 0x8).
    virtual void AddGamePlayerObject(const ObjectMove_ZHdl& mover);
    virtual void AddGamePlayAnim(const PlayAnim_ZHdl& player);
    virtual void RemoveGamePlayAnim(const PlayAnim_ZHdl& player);
    virtual void AddGamePlayParticles(const PlayParticles_ZHdl& player);
    virtual void RemoveGamePlayParticles(const PlayParticles_ZHdl& player);
    virtual void AddGameNode(const Node_ZHdl& node);
    virtual void RemoveGameNode(const Node_ZHdl& node);
    // The pending additions, then the pending removals; entries whose objects went away are
    // dropped. Called by the activity clipper while neither flag is set.
    virtual void UpdateBuffer();
    // The move pass (ObjectsGameMove_Z.cpp).
    virtual void UpdateObject(f32 dt);
    // The skeleton hit messages (ObjectsGameSkel_Z.cpp).
    virtual void UpdateSkelCollision();
    // Up to 32 contacts of the spheres of a (placed by their bones) against those of b (placed by
    // bToA times their bones): a's sphere in the receiver fields and its active flag in
    // LaterActive, b's in the sender fields and EarlierActive (the pass calls it with a the later
    // candidate of its list). Answers the count.
    static s32 GetCollisionSkelMsg(const DynArray_Z<SphereColBone_Z, 8, 1, 1, 4>& a,
                                   const DynArray_Z<SphereColBone_Z, 8, 1, 1, 4>& b, const Mat4x4& bToA,
                                   SkelMessage_Z* out);

    // Position of the mover in the move list, -1 when absent.
    s32 FindMove(const ObjectMove_ZHdl& mover) const;

    u8 Updating = 0;
    u8 Deferring = 0;
    DynArray_Z<ObjectMoveGame_Z, 16, 0, 0, 4> Moves;
    DynArray_Z<PlayParticlesGame_Z, 16, 0, 0, 4> Particles;
    DynArray_Z<ObjectsGameNode_Z, 32, 0, 0, 4> Nodes;
    DynArray_Z<ObjectsGameAnim_Z, 32, 0, 0, 4> PlayAnims;
    DynArray_Z<ObjectMove_ZHdl, 128, 0, 0, 4> PendingAdds;
    DynArray_Z<ObjectMove_ZHdl, 128, 0, 0, 4> PendingRemoves;
    // The skeleton pass's per-frame lists, reserved to the play-anim count.
    DynPtrArray_Z<Skel_Z*, 32, 4> Skels;
    DynPtrArray_Z<Node_Z*, 32, 4> SkelNodes;
    DynPtrArray_Z<Agent_Z*, 32, 4> SkelAgents;

private:
    // Walks run with additions and removals deferred, so that a hook cannot change a list being walked.
    struct Guard;
    void InsertMove(ObjectMove_Z* m, Node_Z* n);
    void DropDeadEntries();
};

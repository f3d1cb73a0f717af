// Agent_Z: the engine's script agent bound to the scene: one node, the game it belongs to, a sound
// class for the sounds it plays on its node, and the categories kept across a reset. Every engine
// agent class but the stream agent derives from it, and so do the game's script classes.
//
// Two flag words: the ABC_Agent word (AgentFlags; ScriptFlags/EnableScriptFlag/DisableScriptFlag,
// bits AGENT_FLAG_* below) says what the engine classes create and how they suspend; the agent's own
// word (KindFlags/HasFlag) is free for the game's classes. Main thread only.
#pragma once

#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Scene/Node_Z.h"

class BoneNode_Z;
class PlayAnim_Z;

DECLARE_HDL_Z(ObjectMove_Z, Manipulator_ZHdl);
DECLARE_HDL_Z(LodMove_Z, ObjectMove_ZHdl);

// Bits of the ABC_Agent flag word that the engine agent classes use (0x100000 and 0x200000 are
// AGENT_FLAG_PAUSE_INDEPENDENT and AGENT_FLAG_ENGINE_AGENT).
constexpr u32 AGENT_FLAG_OBJECT_MOVE = 0x1;           // Init creates an "ObjectMove_Z"
constexpr u32 AGENT_FLAG_OBJECT_THROW = 0x4;          // Init creates an "ObjectThrow_Z"
constexpr u32 AGENT_FLAG_LOD_MOVE = 0x8;              // Init creates a "LodMove_Z"
constexpr u32 AGENT_FLAG_VEHICULE_MOVE = 0x10;        // with 0x8: a "VehiculeMove_Z" instead
constexpr u32 AGENT_FLAG_LOD_DYN = 0x20;              // marks LodDynAgent_Z
constexpr u32 AGENT_FLAG_PLAY_ANIM = 0x80;            // UseNode creates an animation player
constexpr u32 AGENT_FLAG_SEQ_MIX = 0x100;             // the sequence manager is a "SequenceMixAnim_Z"
constexpr u32 AGENT_FLAG_SEQ_MAN = 0x200;             // UseNode creates a sequence manager
constexpr u32 AGENT_FLAG_SKEL_COLLISION = 0x400;      // the player takes part in the skeleton collision messages
constexpr u32 AGENT_FLAG_CAMERA = 0x800;              // Init creates the camera manipulator
constexpr u32 AGENT_FLAG_PARTICLES = 0x1000;          // Init creates the particle player
constexpr u32 AGENT_FLAG_RTC = 0x2000;                // Init creates the cutscene player
constexpr u32 AGENT_FLAG_SOUND_CLASS = 0x4000;        // UseNode looks up a sound class
constexpr u32 AGENT_FLAG_THROWN = 0x10000;            // a throw is in progress
constexpr u32 AGENT_FLAG_SUSPEND_KEEPS = 0x20000;     // Suspend leaves players and movers running
constexpr u32 AGENT_FLAG_RESTORE_KEEPS = 0x40000;     // Restore leaves them stopped
constexpr u32 AGENT_FLAG_RTC_STARTED = 0x400000;      // the cutscene player has been initialised
constexpr u32 AGENT_FLAG_RTC_SUSPENDS_GAME = 0x800000;
constexpr u32 AGENT_FLAG_RTC_NO_CAMERA = 0x1000000;
constexpr u32 AGENT_FLAG_PARTICLES_KEEP = 0x2000000;  // the particle object keeps running when suspended
constexpr u32 AGENT_FLAG_MOVE_SET = 0x4000000;        // the mover is set
constexpr u32 AGENT_FLAG_BREAK_MOVE = 0x8000000;      // Init creates an "ObjectsBreak_Z" piece mover
constexpr u32 AGENT_FLAG_BROKEN = 0x10000000;         // the object is broken
constexpr u32 AGENT_FLAG_SKIN = 0x20000000;           // marks SkinAgent_Z

// Category numbers of the engine's and the game's behaviours.
constexpr int CAT_DEFAULT = 0;        // switched on by Init and after Reset
constexpr int CAT_CHECK_THROWN = 1;   // the thrown-object check
constexpr int CAT_THROWN = 2;         // private category of that check
constexpr int CAT_RUNNING_RTC = 3;    // behaviours that run while a cutscene plays

// The activity distances an agent starts with (squared metres; -1: no bound).
constexpr f32 User_DefaultAgentMaxSqrDistActive = 25.0f;
constexpr f32 User_DefaultAgentMinSqrDistActive = -1.0f;

class Agent_Z : public ABC_Agent {
public:
    ABC_AGENT_CATEGORIES(Agent_Z, ABC_Agent)

    Agent_Z() { AgentFlags |= AGENT_FLAG_ENGINE_AGENT; }
    ~Agent_Z() override = default;
    static BaseObject_Z* NewObject();
    // Builds a temporary instance (the class declares no behaviour).
    static void InitClass();

    // Activates category 0; the agent is not woken.
    void Init() override;

    // Drops every message, resets every behaviour but those of the kept categories, clears
    // AGENT_FLAG_THROWN and activates category 0 again.
    virtual void Reset();
    // Binds the agent to the node (the node's agent link) and, with AGENT_FLAG_SOUND_CLASS, finds the
    // sound class of the node's object (-1 when none).
    virtual void UseNode(Node_ZHdl& node);
    virtual void RegisterWithGame(Game_ZHdl& game);
    // Stops the node's sounds, clears its agent link, forgets node and game, flushes every message.
    virtual void UnRegisterFromGame(Game_ZHdl& game);
    virtual u64 AuthorizeInteractionWith(Agent_ZHdl& other, u64 flags);
    // The collision messages: a getter answers 1 and writes the number when the agent has one for
    // that kind of contact, else 0 (the argument is left).
    virtual int GetCollisionMessageIn(int& msg);
    virtual int GetCollisionMessageOut(int& msg);
    virtual int GetCollisionMessageContactActive(int& msg);
    virtual int GetCollisionMessageContactPassive(int& msg);
    virtual void SetCollisionMessageContactActive(int msg);
    virtual void SetCollisionMessageContactPassive(int msg);
    virtual int GetCollisionMessageAction(int& msg);
    virtual void SetCollisionMessageAction(int msg);
    // A many-object mover of the agent lost or gained object index.
    virtual void RemoveObjectMove(s32 index);
    virtual void AddObjectMove(s32 index);
    // The value a HUD page or a menu shows for one parameter of an item (the item's keyword and
    // the parameter's name); 65535 when the agent has none.
    virtual s32 GetDisplayValue(const Name_Z& keyword, const Name_Z& param);
    // The animation player of an animated agent (agent flag 0x80); none here.
    virtual PlayAnim_Z* GetAnimPlayer() { return nullptr; }

    Node_ZHdl& GetNode() { return Node; }
    const Node_ZHdl& GetNode() const { return Node; }
    const Game_ZHdl& GetGame() const { return Game; }
    s32 GetSoundClass() const { return SoundClass; }
    DynArray_Z<int, 4, 1, 1, 4>& GetCategoriesKeptOnReset() { return KeptCategories; }
    f32 GetMaxSqrDistActive() const { return MaxSqrDistActive; }
    f32 GetMinSqrDistActive() const { return MinSqrDistActive; }
    void SetSqrDistActive(f32 maxSqr, f32 minSqr) {
        MaxSqrDistActive = maxSqr;
        MinSqrDistActive = minSqr;
    }

    // The ABC_Agent flag word.
    u32 ScriptFlags() const { return AgentFlags; }
    void EnableScriptFlag(u32 bits) { AgentFlags |= bits; }
    void DisableScriptFlag(u32 bits) { AgentFlags &= ~bits; }
    // The agent's own flag word; HasFlag is true when any of the bits is set.
    u32 KindFlags() const { return m_KindFlags; }
    bool HasFlag(u32 bits) const { return (m_KindFlags & bits) != 0; }
    void EnableKindFlag(u32 bits) { m_KindFlags |= bits; }
    void DisableKindFlag(u32 bits) { m_KindFlags &= ~bits; }

    // Sounds of the agent's sound class through the sound manager, on the node given or, when it
    // is null, on the agent's own node; a null bone is none. Each answers the sound manager's
    // result (-1 or false without one).
    s32 SetSound(s32 id, u32 flags, Node_Z* node = nullptr, BoneNode_Z* bone = nullptr);
    void SetSoundPitchRatio(s32 id, f32 ratio, Node_Z* node = nullptr, BoneNode_Z* bone = nullptr);
    void SetSoundVolumeFactor(s32 id, f32 factor, Node_Z* node = nullptr, BoneNode_Z* bone = nullptr);
    void StopSound(s32 id, Node_Z* node = nullptr);
    bool GetSoundIsPlaying(s32 id, Node_Z* node = nullptr, BoneNode_Z* bone = nullptr);
    void StopSoundOnNode(const Node_ZHdl& node, bool loopingOnly);

    // Sends msg with param from this agent to the agents of the node (and with siblings, of its
    // next brothers), then of their sons, parent before children, depth first. The agent of a node
    // whose object's type t has bit (1 << t) in typeMask is left out (0x4000: collision volumes,
    // 0x20: Lods); its sons are still reached. Brothers are walked in a loop: a wide level is no
    // deeper on the stack than its tree.
    void RecurseMsg(Node_Z* node, int msg, f32 param, u32 typeMask, bool siblings);

protected:
    f32 MaxSqrDistActive = User_DefaultAgentMaxSqrDistActive;
    f32 MinSqrDistActive = User_DefaultAgentMinSqrDistActive;
    DynArray_Z<int, 4, 1, 1, 4> KeptCategories;
    s32 SoundClass = -1;
    Node_ZHdl Node;
    Game_ZHdl Game;

private:
    u32 m_KindFlags = 0;
};

// AnimatedMsgAgent_Z: an agent that reads the animation manager's keyframe messages (the message's
// parameter is the index of a registered message). AnimatedAgent_Z: an agent of an animated object:
// its animation player, an optional sequence manager that queues animations, the animation class
// of its object and the message it reports on an action collision. Scripts play animations by
// their index in the object's class. Every animation call does nothing without the animation,
// the player or (for the queueing calls) the sequence manager. Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/AnimationHdl_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Anim/SeqAnim_Z.h"
#include "Engine/Anim/SequenceAnim_Z.h"

struct RegMessage_Z;

DECLARE_HDL_Z(AnimatedAgent_Z, AnimatedMsgAgent_ZHdl);

// The node flag of a node whose object is animated.
constexpr u32 NODE_ANIMATED = 0x4000;

// What the animation calls put in an entry.
constexpr f32 AGENT_ANIM_BLEND = 0.1f;
constexpr f32 AGENT_ANIM_TRANS_SPEED = 1.0f;
constexpr f32 AGENT_ANIM_SPEED = 1.0f;

class AnimatedMsgAgent_Z : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(AnimatedMsgAgent_Z, Agent_Z)

    static BaseObject_Z* NewObject() { return new AnimatedMsgAgent_Z; }
    static void InitClass();

    // The registered message whose index is the last message's parameter (truncated, wrapped by
    // the size of the manager's array). Called right after Message(n) matched the keyframe message.
    const RegMessage_Z& GetMessage() const;
};

class AnimatedAgent_Z : public AnimatedMsgAgent_Z {
public:
    ABC_AGENT_CATEGORIES(AnimatedAgent_Z, AnimatedMsgAgent_Z)

    AnimatedAgent_Z() {
        AgentFlags |= AGENT_FLAG_SOUND_CLASS | AGENT_FLAG_SKEL_COLLISION | AGENT_FLAG_SEQ_MAN | AGENT_FLAG_PLAY_ANIM;
    }
    ~AnimatedAgent_Z() override = default;
    static BaseObject_Z* NewObject() { return new AnimatedAgent_Z; }
    static void InitClass();

    // Category 0, no action message.
    void Init() override;
    bool MarkHandles() override;
    // The player stops (unless AGENT_FLAG_SUSPEND_KEEPS) and starts again (unless
    // AGENT_FLAG_RESTORE_KEEPS).
    void Suspend() override;
    void Restore() override;
    // Agent_Z's reset, no action message, every layer of the sequence manager emptied and
    // stopped, the player reset, animation 0 again.
    void Reset() override;
    // Agent_Z's binding; with AGENT_FLAG_PLAY_ANIM on a node marked NODE_ANIMATED, a player (and
    // with AGENT_FLAG_SEQ_MAN a sequence manager, mixed with AGENT_FLAG_SEQ_MIX); the animation class
    // of the node's object.
    void UseNode(Node_ZHdl& node) override;
    // Plays animation 0 and declares the player (as a skeleton manipulator) and the node.
    void RegisterWithGame(Game_ZHdl& game) override;
    // Undeclares them, Agent_Z's unregistration, forgets the player and the sequence manager.
    void UnRegisterFromGame(Game_ZHdl& game) override;
    int GetCollisionMessageAction(int& msg) override;
    void SetCollisionMessageAction(int msg) override;
    // What a game's class does when its object is dropped; nothing here.
    virtual void Drop() {}

    // Animation index of the object's class; null without a class or that animation.
    Animation_ZHdl GetAnimation(s32 index) const;
    // Plays the animation (through the sequence manager on the layer, else on layer 0 of the
    // player); smooth for SetAnim, not for SetAnimNoSmooth.
    void SetAnim(s32 index, s32 layer);
    void SetAnimNoSmooth(s32 index, s32 layer);
    // Through the sequence manager only: play with an end message, queue, replace what waits.
    void SetAnimAndMsg(s32 index, int msg, s32 layer, f32 param);
    void SetAnimHdlAndMsg(const Animation_ZHdl& anim, int msg, s32 layer, f32 param);
    void AddAnim(s32 index, s32 layer);
    void AddAnimAndMsg(s32 index, int msg, s32 layer, f32 param);
    void SetNextAnim(s32 index, s32 layer);
    void SetSeq(const SeqAnim_Z& entry, s32 layer);
    void ClearAnim(s32 layer, bool stop);
    void ClearAllAnims(bool stop);
    // The default colour of material materialIndex of the player's skeleton.
    void SetMaterialDefColor(const Vec3f& color, s32 materialIndex);

    const PlayAnim_ZHdl& GetPlayAnim() const { return PlayAnim; }
    PlayAnim_Z* GetAnimPlayer() override { return PlayAnim; }
    // Gives the agent a player made elsewhere (UseNode makes one for an animated node).
    void SetPlayAnim(const PlayAnim_ZHdl& player) { PlayAnim = player; }
    SequenceAnim_Z* GetSequenceManager() const;
    const BaseObject_ZHdl& GetSequenceManagerHdl() const { return SeqMan; }
    s32 GetAnimClass() const { return AnimClass; }

    // The entry the animation calls build.
    static SeqAnim_Z MakeEntry(const Animation_ZHdl& anim, bool smooth, int msg, f32 param);

protected:
    // Plays animation index of the class on the layer (the first animation of RegisterWithGame
    // and Reset, SetAnim and SetAnimNoSmooth).
    void PlayIndex(s32 index, s32 layer, bool smooth);

    BaseObject_ZHdl SeqMan;
    PlayAnim_ZHdl PlayAnim;
    s32 AnimClass = -1;
    int CollisionMessageAction = 0;
};

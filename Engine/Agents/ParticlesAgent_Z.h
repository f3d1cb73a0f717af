// ParticlesAgent_Z: the agent of a node that carries a particle object. Its Init makes the effect's
// player ("SuperSpray_Z", agent flag 0x1000), UseNode binds the player to the node and leaves it
// reset and stopped, and joining a game declares the player to the game's containers. Scripts and
// game code pause, resume, replay and place the effect through it, and may make it follow another
// node or a bone of a skeleton: the player calls DoFollow every frame, which puts the agent's node
// where the followed one (or its bone) is.
//
// Agent flag 0x2000000 (set by UseNode when the object has emitter flag 256) or 0x20000 keeps the
// player running through Suspend; 0x40000 keeps it stopped through Restore. Without a player the
// operations do nothing, IsPaused answers 1 and GetEmitRange 0.0. Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/PlayParticles_Z.h"
#include "Engine/Core/Quat.h"

class Skel_Z;
DECLARE_HDL_Z(ParticlesAgent_Z, Agent_ZHdl);

// The emitter flag of a particle object whose effect keeps running when its agent is suspended.
constexpr u32 PARTICLES_EMITTER_KEEPS_RUNNING = 256;

class ParticlesAgent_Z : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(ParticlesAgent_Z, Agent_Z)

    ParticlesAgent_Z() { AgentFlags |= AGENT_FLAG_PARTICLES; }
    ~ParticlesAgent_Z() override = default;
    static BaseObject_Z* NewObject() { return new ParticlesAgent_Z; }
    static void InitClass() {
        Agent_Z::InitClass();
        ParticlesAgent_Z temporary;
        (void)temporary;
    }

    // Agent_Z's Init; with flag 0x1000 a "SuperSpray_Z" becomes the player.
    void Init() override;
    bool MarkHandles() override;
    // Agent_Z's reset, the player's reset, then the player stops until Resume, Replay or Restore.
    void Reset() override;
    // Unless flag 0x2000000 or 0x20000: the player stops.
    void Suspend() override;
    // Unless flag 0x40000: the player runs.
    void Restore() override;
    // Agent_Z's binding, the player's node, flag 0x2000000 from the object's emitters, Reset.
    void UseNode(Node_ZHdl& node) override;
    // The player declared to (and taken back from) the game's containers (with the games:
    // Engine/Runtime/Games/ParticlesAgentGame_Z.cpp).
    void RegisterWithGame(Game_ZHdl& game) override;
    void UnRegisterFromGame(Game_ZHdl& game) override;
    // Puts the agent's node on the followed node or bone; nothing when nothing is followed.
    virtual void DoFollow();

    void Pause();
    // 1 when the player is not playing (or there is none), else 0.
    s32 IsPaused() const;
    // Restore, the player's Resume (or Replay), then placed at once.
    void Resume();
    void Replay();
    f32 GetEmitRange(s32 i) const;
    // The name of the particle object on the agent's node (a shared null name without one).
    const Name_Z& GetParticlesName() const;
    // Follows node (and, when skel is given and bone names one of its bones, that bone); a null node
    // stops following and leaves the effect where it is.
    void Follow(Node_Z* node, Skel_Z* skel, s32 bone);
    // Place the agent's node in world space and update it; a following effect goes back to the
    // followed node at its next DoFollow.
    void SetPos(const Vec3f& pos);
    virtual void SetPosAndRot(const Vec3f& pos, const Quat& rot);

    const PlayParticles_ZHdl& GetPlayer() const { return Player; }
    const Node_ZHdl& GetFollowedNode() const { return FollowNode; }
    const BaseObject_ZHdl& GetFollowedSkel() const { return FollowSkel; }
    s32 GetFollowedBone() const { return FollowBone; }

protected:
    PlayParticles_ZHdl Player;
    Node_ZHdl FollowNode;
    BaseObject_ZHdl FollowSkel;
    s32 FollowBone = -1;
};

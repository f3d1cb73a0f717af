// IT_BallWalk_G: the agent of a walking ball (script class "IT_BallWalk_G"), whose mover is an
// IT_BallWalkMove_G. Every ball is listed in instances once, in the order it was made (and so
// registered), until it is destroyed. Its kind flag 0x10000000 marks it for the ball-against-ball
// collision. When its rider leaves it in a one-player level it bursts (Explode) and comes back to
// its starting place 2.0 s later (the behaviour CheckRespawn, message 110), retried every 0.2 s
// while the first player stands on the starting place or while a carried item is in the way.
// Main thread only.
#pragma once

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Game/Creatures/BallWalkMoveHdl_G.h"
#include "Game/Items/ItemPrompt_G.h"

class IT_BallWalkMove_G;

// The ball's message that brings it back, its sounds and the keep-awake agent flag.
constexpr int BALLWALK_MSG_RETURN = 110;
constexpr s32 BALLWALK_SOUND_BURST = 27;
constexpr s32 BALLWALK_SOUND_RETURN = 115;
constexpr u32 BALLWALK_KEEP_AWAKE = 0x20000;
// The per-instance draw data flag of a burst ball (not drawn).
constexpr u32 BALLWALK_ODATA_NO_DRAW = 0x20000;

class IT_BallWalk_G : public MovingAgent_Z {
public:
    ABC_AGENT_CATEGORIES(IT_BallWalk_G, MovingAgent_Z)

    static BaseObject_Z* NewObject() { return new IT_BallWalk_G; }
    // Listed; no default mover; the walking-ball kind flag.
    IT_BallWalk_G();
    ~IT_BallWalk_G() override;
    static void InitClass();

    // The moving agent's Init, then an "IT_BallWalkMove_G" made by name as the mover.
    void Init() override;
    // The moving agent's registration, listed; with several players kept awake (and restored) and
    // active within 10; the action prompt on the node, raised by the radius.
    void RegisterWithGame(Game_ZHdl& game) override;

    // May a creature at pos (its node creatureNode) get on now: the node shown, no rider, not
    // returning, no release pending, pos within 0.25 vertically of the top and within 0.2 of the
    // axis. Within 0.3 the creature's node becomes the mover's linked node when it has none yet.
    bool CanLand(const Vec3f& pos, const Node_ZHdl& creatureNode);
    // The burst: effect, sound 27, invisible, not colliding, not moving, the return due in 2.0 s.
    void Explode();
    // The return (see the header's opening).
    ABC_BEHAVIOR_DECL(CheckRespawn);

    // The mover (null when it does not resolve) and its handle.
    IT_BallWalkMove_G* GetBallMove();
    IT_BallWalkMove_GHdl GetBallMoveHdl();
    // The mover of the ball.
    void UseMover(IT_BallWalkMove_G* move);

    static u32 GetAgentCount() { return instances.GetSize(); }
    // The i-th listed ball; null at or past the count.
    static IT_BallWalk_G* GetIndAgent(u32 i) { return i < instances.GetSize() ? instances[i] : nullptr; }

    // The action prompt on the ball's node.
    ItemPrompt_G Prompt;
    // The ball is waiting to come back (its return behaviour active): also set by tests.
    bool Respawning = false;

    static DynPtrArray_Z<IT_BallWalk_G*, 8, 4> instances;
};

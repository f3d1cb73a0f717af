// IT_BallWalk_G: the agent of a walking ball (script class "IT_BallWalk_G"), whose mover is an
// IT_BallWalkMove_G. Every ball is listed in instances, in creation order, while it exists. (Least
// form: the landing test the falling player asks; the respawn behaviour's answer is Respawning,
// set by the ball's code and by tests.) Main thread only.
#pragma once

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Game/Creatures/BallWalkMoveHdl_G.h"

class IT_BallWalkMove_G;

class IT_BallWalk_G : public MovingAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_BallWalk_G; }
    IT_BallWalk_G();
    ~IT_BallWalk_G() override;

    // Lands a player at pos: the ball's node shown, no rider, not respawning, no landing delay
    // running, pos within 0.25 vertically of the top (centre height + BallRadius) and within 0.2
    // horizontally of the centre. Within 0.3 horizontally the creature's node becomes the ball's
    // ignored node when it has none yet.
    bool CanLand(const Vec3f& pos, const Node_ZHdl& creatureNode);
    // The mover (null when it does not resolve) and its handle.
    IT_BallWalkMove_G* GetBallMove();
    IT_BallWalkMove_GHdl GetBallMoveHdl();
    // The mover of the ball.
    void UseMover(IT_BallWalkMove_G* move);

    // The respawn behaviour's answer to query code 3: the ball is respawning.
    bool Respawning = false;

    static DynPtrArray_Z<IT_BallWalk_G*, 4, 4> instances;
};

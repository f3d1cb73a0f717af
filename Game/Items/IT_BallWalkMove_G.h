// IT_BallWalkMove_G: the mover of a walking ball, the large ball a player jumps onto and rolls
// along by walking on top. (Least form: the fields its rider and the creatures around read, set by
// the ball's code and by tests; the rolling comes with the items.) Main thread only.
#pragma once

#include "Engine/Agents/LodMove_Z.h"
#include "Game/Creatures/BallWalkMoveHdl_G.h"

// The agent flag the walking ball's agent carries: creatures standing on it slide (GLISMOVEONOBJECT).
constexpr u32 IT_BALLWALK_AGENT_FLAG_SLIDE = 0x10000000u;

class IT_BallWalkMove_G : public LodMove_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_BallWalkMove_G; }

    LodMove_ZHdl Rider;            // the creature riding the ball; null when none
    f32 BallRadius = 0.0f;         // the ball's size: its rider stands this high above the ball's ground point
    Vec3f BallRollDir{0, 0, 0};    // the smoothed horizontal rolling velocity
    f32 BallLandDelay = 0.0f;      // seconds before the ball may be landed on again
    f32 BallSpeed = 0.0f;          // the current rolling speed
};

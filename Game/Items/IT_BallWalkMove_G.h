// IT_BallWalkMove_G: the mover of a walking ball, the large ball a player jumps onto and rolls
// along by walking on top. (Least form: the fields its rider and the creatures around read, the
// rider's hand-over, the turbo request, and a frame that counts the landing delay down, moves the
// ball by its velocity (MoveSpeed, the mover's Speed, set by the ball's code and by tests) and
// puts the rider on its top; the rolling physics come with the items.) Main thread only.
#pragma once

#include "Engine/Agents/LodMove_Z.h"
#include "Game/Creatures/BallWalkMoveHdl_G.h"

// The agent flag the walking ball's agent carries: creatures standing on it slide (GLISMOVEONOBJECT).
constexpr u32 IT_BALLWALK_AGENT_FLAG_SLIDE = 0x10000000u;
class CreaturesMove_G;

class IT_BallWalkMove_G : public LodMove_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_BallWalkMove_G; }

    // The rider from now on: the landing delay off (-1), the ball's node out of the collisions in
    // a single-player game, the mover active (the prompt and the agent's riding flags come with the
    // items).
    void SetCreature(CreaturesMove_G* rider);
    // No rider: its ignored node and rolling direction cleared, the rolling sound stopped, and the
    // ball refused to landings for BALL_LAND_DELAY seconds.
    void UnSetCreature();
    // With a rider, when the ball allows a turbo and none runs: one along the rider's front for
    // BALL_TURBO_TIME seconds.
    void SetTurbo();
    // The rider resolved as a creature's mover (null: none).
    CreaturesMove_G* GetRider() const;
    // The landing delay counts down, a turbo runs out, the ball moves by its velocity and the rider
    // is put on its top.
    void Update(f32 dt) override;
    using LodMove_Z::Update;
    // Where a rider stands: the top leaned slightly toward the rolling.
    Vec3f GetTop();

    static constexpr f32 BALL_LAND_DELAY = 5.0f;
    static constexpr f32 BALL_TURBO_TIME = 1.3f;
    static constexpr s32 BALL_ROLL_SOUND = 88;

    LodMove_ZHdl Rider;            // the creature riding the ball; null when none
    f32 BallRadius = 0.0f;         // the ball's size: its rider stands this high above the ball's ground point
    Vec3f BallRollDir{0, 0, 0};    // the smoothed horizontal rolling velocity
    f32 BallLandDelay = 0.0f;      // seconds before the ball may be landed on again
    f32 BallSpeed = 0.0f;          // the current rolling speed
    // The turbo: allowed on this ball, time left of the running one, its direction, requests taken.
    bool TurboAllowed = true;
    f32 TurboTime = 0.0f;
    Vec3f TurboDir{0, 0, 0};
    s32 Turbos = 0;
    // The bonus timers the always-running mission sets when the rider takes a ball collectable
    // (BALL_FREINE, BALL_GLISSE, BALL_BOOST), seconds; the rolling counts them down.
    f32 BrakeTime = 0.0f, GlideTime = 0.0f, BoostTime = 0.0f;
    // A single-player game takes the ball's node out of the collisions while it is ridden.
    bool SinglePlayer = true;
    // The hand-over took the node out of the collisions (UnSetCreature puts it back).
    bool NodeCollisionOff = false;
    // The calls of the rider's hand-over (diagnostics, tests).
    s32 SetCreatures = 0, UnSetCreatures = 0;
};

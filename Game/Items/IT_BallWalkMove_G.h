// IT_BallWalkMove_G: the mover of a walking ball, the large ball a player jumps onto and rolls
// along by walking on top. Its frame counts the timers down, handles the release (the burst in a
// one-player level), turns the rider's run force into a push along the ground (gravity, drag,
// bounces off walls and hard landings, the turbo and the bonus factors), knocks creatures aside,
// drives the rolling sound, moves the ball by its velocity and puts the rider on its top, leaning
// into the push. The collision pass's contacts (line and sphere hooks) set the hit flags; two
// balls that touch exchange an impulse while they approach. The tuning values P(k) are those of
// the rider's parameter block. Main thread only.
#pragma once

#include "Engine/Agents/LodMove_Z.h"
#include "Game/Creatures/BallWalkMoveHdl_G.h"

// The agent flag the walking ball's agent carries: creatures standing on it slide (GLISMOVEONOBJECT).
constexpr u32 IT_BALLWALK_AGENT_FLAG_SLIDE = 0x10000000u;
class CreaturesMove_G;
class BoneNode_Z;

class IT_BallWalkMove_G : public LodMove_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_BallWalkMove_G; }

    // Every field to its start value (the horizontal speed kept), moving enabled.
    void Start();
    void Init() override;
    void Reset() override;
    // The rider from now on: the prompt off, no release pending, the agent kept awake, the ridden
    // flag, the ball's node out of the collisions in a single-player game, the mover active.
    void SetCreature(CreaturesMove_G* rider);
    // No rider: its linked node and smoothed push cleared, the ridden flag off, the rolling sound
    // stopped, a release pending (the next frame handles it).
    void UnSetCreature();
    // With a rider, on the ground and no turbo running: one along the rider's front for
    // BALL_TURBO_TIME seconds (it pushes while more than 1.0 s is left).
    void SetTurbo();
    // The ground probe under the ball: true on ground whose normal rises at least 0.1.
    bool GetNormGround(f32 dt);
    // The contact hooks of the collision pass.
    bool UpdateCollisionLineFlag(const ColLineResult_Z& r, const Vec3f& pos, s32 index) override;
    bool UpdateCollisionSphereFlag(const ColSphereResult_Z& r, const Vec3f& pos) override;
    // The impulse of this ball (ridden) against another at contact point p along n, applied only
    // while the balls approach each other; both riders stunned when both balls are ridden.
    void UpdateCollisionBallWalk(IT_BallWalkMove_G* other, const Vec3f& p, const Vec3f& n);
    // The rider (a player) takes the collectables the ball touches.
    void UpdateSphereCollisionCollectable(SeadZone_Z& zone, const Sphere_Z& s) override;
    // The rolling physics of one ridden frame (the frame step's ridden part).
    void RiddenStep(f32 dt);
    // Tuning value k of the rider's parameter block (0 without rider).
    f32 P(s32 k);
    // x smoothed towards t with base b over dt (snapped when closer than 1e-6, squared).
    static void Smooth(Vec3f& x, const Vec3f& t, f32 b, f32 dt);
    static void Smooth(f32& x, f32 t, f32 b, f32 dt);
    // The rider resolved as a creature's mover (null: none).
    CreaturesMove_G* GetRider() const;
    // The landing delay counts down, a turbo runs out, the ball moves by its velocity and the rider
    // is put on its top.
    void Update(f32 dt) override;
    // The collision pass's step: the measured velocity, the ground normal, the roll shown by the
    // rolling bone in world space, the rider placed on top (a frame of 0 s measures nothing).
    void Update(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt,
                s32 index) override;
    using LodMove_Z::Update;
    // The rolling bone of the ball's skeleton (null: the figure has none).
    BoneNode_Z* GetRollBone();
    // Where a rider stands: the top leaned slightly toward the rolling.
    Vec3f GetTop();

    static constexpr f32 BALL_LAND_DELAY = 5.0f;  // the release marker's value after a rider left
    static constexpr f32 BALL_START_RADIUS = 0.265f;
    static constexpr s32 BALL_IMPACT_SOUND = 6;
    static constexpr u64 BALL_FLAG_MOVING = 0x800ull;
    static constexpr u64 BALL_FLAG_RIDDEN = 0x80000ull;
    static constexpr u32 BALL_IMPACT_BIT = 0x40000000u;
    static constexpr f32 BALL_TURBO_TIME = 1.3f;
    static constexpr s32 BALL_ROLL_SOUND = 88;
    static constexpr s32 BALL_ROLL_BONE = 16;

    LodMove_ZHdl Rider;            // the creature riding the ball; null when none
    f32 Radius = 0.0f;            // the ball's size: its rider stands this high above the ball's ground point
    Vec3f SmoothedPush{0, 0, 0};  // the horizontal part of the push, smoothed: the rider leans along it
    f32 ReleaseMarker = -1.0f;    // above 0 while a release is pending (only its sign counts)
    f32 HorizontalSpeed = 0.0f;   // the horizontal speed of the measured velocity (0 below 0.01)
    // The turbo: allowed while on the ground, time left of the running one, its direction,
    // requests taken.
    bool TurboAllowed = true;
    f32 TurboTime = 0.0f;
    Vec3f TurboDir{0, 0, 0};
    s32 Turbos = 0;
    // The bonus timers the always-running mission sets when the rider takes a ball collectable
    // (BALL_FREINE, BALL_GLISSE, BALL_BOOST), seconds; the rolling counts them down.
    f32 BrakeTime = 0.0f, GlideTime = 0.0f, BoostTime = 0.0f;
    f32 StunTime = 0.0f;  // the rider's push ignored (a ball-against-ball hit)
    // The contacts of the frame, the ground of the previous one.
    bool WallHit = false, LandingHit = false, GroundHit = false, OnGround = false;
    Vec3f WallNormal{0, 0, 0};
    Vec3f ProbeDir{0, -1, 0}, ProbedNormal{0, 1, 0}, GroundNormal{0, 1, 0};
    Vec3f EffVel{0, 0, 0};  // the smoothed measured velocity
    Vec3f Push{0, 0, 0};    // this frame's push from the run force
    Quat RollRot{1, 0, 0, 0};
    f32 RollVolume = 0.0f;  // the rolling sound's smoothed volume
    // A scripted ball: it moves only by the velocity it is given (the rolling physics, the free
    // fall and the knocks off; the timers, the release, the sound and the rider's placement run).
    bool Kinematic = false;
    // A single-player game takes the ball's node out of the collisions while it is ridden.
    bool SinglePlayer = true;
    // The hand-over took the node out of the collisions (UnSetCreature puts it back).
    bool NodeCollisionOff = false;
    // The calls of the rider's hand-over (diagnostics, tests).
    s32 SetCreatures = 0, UnSetCreatures = 0;
};

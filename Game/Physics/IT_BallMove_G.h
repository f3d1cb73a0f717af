// IT_BallMove_G: the body of a ball (IT_BALL): it never sleeps, counts as seen by the camera, has
// an air drag that grows with its mass, and is pushed out of a sphere of 0.3 m around the point
// 0.2 m behind the player. It neither floats nor feels force fields, and its node takes no part
// in the world's collision queries. Main thread only.
#pragma once

#include "Game/Physics/PhysicObj_G.h"

// The ball's push: the sphere's radius, its centre's distance behind the player, the strength.
constexpr f32 BALL_PUSH_RADIUS = 0.3f;
constexpr f32 BALL_PUSH_BEHIND = 0.2f;
constexpr f32 BALL_PUSH_STRENGTH = 200.0f;
// The mover flag the ball sets (its node takes part in the trigger volumes).
constexpr u32 BALL_MOVE_FLAG = 0x2000;

class IT_BallMove_G : public PhysicObj_G {
public:
    static BaseObject_Z* NewObject() { return new IT_BallMove_G; }
    ~IT_BallMove_G() override = default;
    void Init() override;
    void Reset() override;
    // Gravity, damping, air drag, the player's push.
    void GetForces() override;
    // The node out of the collision queries and of the display grid's re-entry.
    void AfterUpdate(const DYN_STATE& state, f32 dt) override;

    // The player's position and front (the first player's node); false without a player. A test
    // may replace it.
    static inline bool (*PlayerPose)(Vec3f& pos, Vec3f& front) = nullptr;

private:
    void Start();
    bool PushTraced = false;  // the first push's trace line was written

};

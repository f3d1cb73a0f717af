// CameraContext: the chase camera's snapshot of one frame: the followed character (mover, node,
// agent, position, heading, speed), what it is doing (booleans from its creature state), the
// camera stick, and the tuning values the rest of the frame reads (distance, pitch, field of view,
// smoothing bases, radii, weights). Lengths named "in sizes" are multiplied by Size where used.
// A plain record built on the stack of each chase frame (CameraMove_G::CAM_Chase_InitCameraContext)
// and passed by reference to every step of that frame; nothing keeps it between frames.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

class LodMove_Z;
class Node_Z;
class Player_G;

struct CameraContext {
    LodMove_Z* Move = nullptr;  // the followed character's mover
    Node_Z* Node = nullptr;     // its node
    Player_G* Player = nullptr; // its agent; null when the character is not a player
    f32 GroundDist = 0.0f;      // height above the ground straight below; 0 without ground
    f32 TargetDrop = 0.0f;      // how far the target is lowered below the character's height
    f32 TargetYSpeed = 0.0f;    // speed limit of the target's height, units per second
    f32 Size = 1.0f;            // 1.8 the kitchen boy, 0.2 otherwise, 1 without a player
    f32 HalfSize = 0.5f;
    f32 StickSmooth = 2.0f;
    f32 RelTargetSmooth = 1.05f;
    f32 FinalSmooth = 10.0f;
    f32 TargetHeightSmooth = 1.5f;
    f32 Distance = 2.5f;     // in sizes
    f32 ColRadius = 0.6f;    // in sizes
    f32 TargetLift = 0.5f;   // in sizes
    f32 TargetHeight = 1.0f; // in sizes
    f32 TargetFront = 0.33f; // in sizes
    f32 StickSpeed = 15.0f;
    f32 BehindWeight = 1.0f;
    f32 PreferredWeight = 1.0f;
    f32 PushWeight = 1.0f;
    f32 Pitch = 0.0f;  // radians about Front x up: positive below the target's plane
    f32 WantedFov = 95.0f;
    f32 CloseFactor = 0.1f;
    f32 CloseDirFactor = 0.5f;
    f32 Blur = 0.0f;
    Vec3f PreferredDir{0.0f, 0.0f, 0.0f};  // unit, from the target toward the wanted camera; zero when none
    f32 PreferredSpeed = 0.0f;
    bool OnWall = false;
    bool OnRope = false;
    bool OnRaft = false;
    bool UTurning = false;
    bool OnBall = false;
    bool OnPole = false;
    bool OnBeam = false;
    bool OnJumpPoint = false;
    bool IsHuman = false;
    bool Sliding = false;
    bool OnBumpers = false;
    bool UseHangBone = false;
    bool Hanging = false;
    bool Dashing = false;
    bool Landing = false;
    bool InPlatformZone = false;
    bool InBehindZone = false;
    Vec3f Front{0.0f, 0.0f, 1.0f};
    Vec3f Velocity{0.0f, 0.0f, 0.0f};
    Vec3f Pos{0.0f, 0.0f, 0.0f};
    f32 StickX = 0.0f;  // -0.5 to 0.5 after the dead zone
    f32 StickY = 0.0f;
    bool StickRecenter = false;
};

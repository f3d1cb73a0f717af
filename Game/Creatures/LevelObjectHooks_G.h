// LevelObjectHooks_G: what the point-jump, bumper and walking-ball states and the player's catches
// ask of the level objects above the creature core: the jump points (their perch, landing and
// take-off feedback), the mission volumes told of a landing on a point, the action prompts, the
// bumpers (kind, child nodes, launch values, their animations and link bone), the walking balls
// (landing test, the mover's rolling values, rider, turbo) and the game's player count. The
// objects are named by typed handles that the call-backs resolve; a stale handle is "none". Each
// call-back is installed by the folder that answers it (InstallLevelObjectServices, the game's
// framework); a null one answers "none": no point, no bumper, no ball, nothing hidden, one player.
// Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Creatures/BallWalkMoveHdl_G.h"
#include "Game/Creatures/BumperHdl_G.h"
#include "Game/Creatures/PointJumpHdl_G.h"

class BoneNode_Z;
class Creatures_G;
class CreaturesMove_G;
class IT_BallWalk_G;
class Node_Z;
class SeadZone_Z;
struct Sphere_Z;

// The bumper's kinds (its editor keyword; 4 also when a child node is missing).
constexpr s32 BUMPER_KIND_IMMEDIAT = 0;
constexpr s32 BUMPER_KIND_NOLINK = 1;
constexpr s32 BUMPER_KIND_COMPRESSION = 2;
constexpr s32 BUMPER_KIND_CATAPULTE = 3;
constexpr s32 BUMPER_KIND_INACTIVE = 4;

// What the states read of a bumper.
struct BumperInfo_G {
    s32 Kind = BUMPER_KIND_INACTIVE;
    Node_Z* Node = nullptr;            // the bumper's node
    Vec3f Destination{0, 0, 0};        // world position of the "DESTINATION" node
    Vec3f Cancel{0, 0, 0};             // world position of the "CANCEL" node
    f32 HeightEjection = 1.0f;         // "HEIGHT_EJECTION": apex of the catapult jump
    f32 CoefSpeedEjection = 3.0f;      // "COEF_SPEED_EJECTION": its speed in run speeds
    f32 HeightCancel = 0.2f;           // "HEIGHT_CANCEL"
    f32 CoefSpeedCancel = 1.0f;        // "COEF_SPEED_CANCEL"
};

// The bumper's own animations the states start.
enum BumperAction_G : s32 { BUMPER_START_COMPRESSION = 0, BUMPER_START_EJECTION = 1, BUMPER_START_CANCEL = 2 };

// What the states read of a walking ball's mover.
struct BallInfo_G {
    f32 Radius = 0.0f;          // its radius
    f32 Speed = 0.0f;           // HorizontalSpeed, its rolling speed
    Vec3f RollDir{0, 0, 0};     // SmoothedPush, the smoothed horizontal rolling velocity
    Vec3f MoveSpeed{0, 0, 0};   // its velocity
    Vec3f Pos{0, 0, 0};         // its position (GetPos(0))
    Node_Z* Node = nullptr;     // its node
};

struct LevelObjectHooks_G {
    // ---- jump points ----
    // The handle of a point the catch found (null: none).
    ObjPointJump_GHdl (*PointJumpHandle)(ObjPointJump_G* point) = nullptr;
    // The point's perch in the world (its bone's, else its node's); false when it does not resolve.
    bool (*PointJumpPos)(const ObjPointJump_GHdl& point, Vec3f& pos) = nullptr;
    // Its node and its bone (null: none).
    Node_Z* (*PointJumpNode)(const ObjPointJump_GHdl& point) = nullptr;
    BoneNode_Z* (*PointJumpBone)(const ObjPointJump_GHdl& point) = nullptr;
    // The point's feedback to the player landing on it and jumping off it.
    void (*PointJumpLanded)(const ObjPointJump_GHdl& point, Creatures_G* player) = nullptr;
    void (*PointJumpJumped)(const ObjPointJump_GHdl& point, Creatures_G* player) = nullptr;
    // Every mission volume is told that the player landed on a jump point.
    void (*CheckPlayerPointJump)(Creatures_G* player) = nullptr;
    // Hides (or shows again) the action prompts on the node and, given one, on its bone.
    void (*HideAllHelpersOnNode)(Node_Z* node, BoneNode_Z* bone, bool hide) = nullptr;
    // ---- bumpers ----
    IT_BumperHdl (*BumperHandle)(IT_Bumper* bumper) = nullptr;
    // False when the bumper does not resolve.
    bool (*GetBumperInfo)(const IT_BumperHdl& bumper, BumperInfo_G& info) = nullptr;
    void (*BumperAction)(const IT_BumperHdl& bumper, BumperAction_G action) = nullptr;
    // The length of its compression animation (0 without one).
    f32 (*BumperCompressionDuration)(const IT_BumperHdl& bumper) = nullptr;
    // Its ejection has reached the moment the creature leaves it.
    bool (*BumperPlayerEjected)(const IT_BumperHdl& bumper) = nullptr;
    // The world position and rotation of its link bone; false without one.
    bool (*BumperLinkInfos)(const IT_BumperHdl& bumper, Vec3f& pos, Quat& rot) = nullptr;
    // ---- walking balls (the list: gCreatureExtrasHooks.GetBallCount / GetBall) ----
    bool (*BallCanLand)(IT_BallWalk_G* ball, const Vec3f& pos, const Node_ZHdl& creatureNode) = nullptr;
    IT_BallWalkMove_GHdl (*BallMover)(IT_BallWalk_G* ball) = nullptr;
    // False when the mover does not resolve.
    bool (*GetBallInfo)(const IT_BallWalkMove_GHdl& ball, BallInfo_G& info) = nullptr;
    void (*BallSetCreature)(const IT_BallWalkMove_GHdl& ball, CreaturesMove_G* rider) = nullptr;
    void (*BallUnSetCreature)(const IT_BallWalkMove_GHdl& ball) = nullptr;
    void (*BallSetTurbo)(const IT_BallWalkMove_GHdl& ball) = nullptr;
    // The ball's own ignored node (the creature it is landing under).
    void (*BallLinkNode)(const IT_BallWalkMove_GHdl& ball, const Node_ZHdl& node) = nullptr;
    // The ball's rider (a player) takes the collectables the ball's sphere touches.
    void (*BallRiderCollectable)(CreaturesMove_G* rider, SeadZone_Z& zone, const Sphere_Z& sphere) = nullptr;
    // ---- the game ----
    // The players taking part in the game (null: 1).
    s32 (*PlayerCount)() = nullptr;
};

inline LevelObjectHooks_G gLevelObjectHooks;

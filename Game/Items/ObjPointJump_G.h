// ObjPointJump_G: one jump point of the level's jump-point manager (PointJump_G): a node, and
// optionally a bone of that node's skeleton (an animated object's "POINT_JUMP<n>" bones) that is
// the actual perch and moves with the animation. Every point is listed in PointJump_G::Points
// while it exists. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Creatures/PointJumpHdl_G.h"

class BoneNode_Z;
class Player_G;

class ObjPointJump_G : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjPointJump_G; }
    ObjPointJump_G();
    ~ObjPointJump_G() override;

    // The world position: the node's world matrix applied to the bone's translation in the node's
    // space when the point has a bone, else the node's world position; out unchanged when the
    // node no longer resolves.
    void GetPos(Vec3f* out);
    // A point with a bone plays its animation 57 when the player lands, 1 when it jumps off (the
    // player is not used); a plain point plays nothing.
    void PlayerJustLanded(Player_G* player);
    void PlayerJustJump(Player_G* player);
    // Plays animation id on the animated agent of the point's node, unless it already plays it.
    void SetAnim(s32 id);

    static constexpr s32 POINT_ANIM_LANDED = 57;
    static constexpr s32 POINT_ANIM_JUMPED = 1;

    Node_ZHdl Node;
    BoneNode_Z* Bone = nullptr;
    // The catch tests the line of sight from the jumper to the point ("TESTCOLLISIONS").
    bool TestView = false;
    // The feedback asked for (diagnostics, tests): landings, take-offs, the last animation asked
    // (0: none) and the animations actually started.
    s32 Landings = 0, TakeOffs = 0;
    s32 LastAnim = 0;
    s32 AnimsStarted = 0;
};

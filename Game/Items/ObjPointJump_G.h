// ObjPointJump_G: one jump point of the level's jump-point manager (PointJump_G): a node, and
// optionally a bone of that node's skeleton that is the actual perch. Every point is listed in
// PointJump_G::Points while it exists. (Least form: the perch and the feedback animations asked
// for, counted; the point's animation player comes with the items.) Main thread only.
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

    // The world position of the bone when the point has one, else of its node (unchanged without).
    void GetPos(Vec3f* out);
    // A point with a bone plays its animation 57 when the player lands, 1 when it jumps off.
    void PlayerJustLanded(Player_G* player);
    void PlayerJustJump(Player_G* player);

    static constexpr s32 POINT_ANIM_LANDED = 57;
    static constexpr s32 POINT_ANIM_JUMPED = 1;

    Node_ZHdl Node;
    BoneNode_Z* Bone = nullptr;
    // The catch tests the view to the point.
    bool TestView = false;
    // The feedback asked for (diagnostics, tests): landings, take-offs, the last animation (0: none).
    s32 Landings = 0, TakeOffs = 0;
    s32 LastAnim = 0;
};

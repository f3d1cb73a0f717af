// ObjPointJump_G: a jump point's perch and its feedback.
#include "Game/Items/ObjPointJump_G.h"

#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Items/PointJump_G.h"

ObjPointJump_G::ObjPointJump_G() { PointJump_G::AddPoint(this); }
ObjPointJump_G::~ObjPointJump_G() { PointJump_G::RemovePoint(this); }

void ObjPointJump_G::GetPos(Vec3f* out) {
    if (!out) return;
    if (Bone && Bone->GetWorldMatrixPtr()) {
        *out = Bone->GetWorldTranslation();
        return;
    }
    if (Node_Z* n = Node) *out = n->GetWorldTranslation();
}

void ObjPointJump_G::PlayerJustLanded(Player_G*) {
    ++Landings;
    if (Bone) LastAnim = POINT_ANIM_LANDED;
}

void ObjPointJump_G::PlayerJustJump(Player_G*) {
    ++TakeOffs;
    if (Bone) LastAnim = POINT_ANIM_JUMPED;
}

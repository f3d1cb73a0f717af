// ObjPointJump_G: a jump point's perch and its feedback animations.
#include "Game/Items/ObjPointJump_G.h"

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Items/ItemTrace_G.h"
#include "Game/Items/PointJump_G.h"

// Lists each point with PointJump_G for exactly its lifetime and answers landings and take-offs
// with an animation on the node's agent. Both events go through SetAnim, which needs the node to
// resolve to an animated agent.
ObjPointJump_G::ObjPointJump_G() { PointJump_G::AddPoint(this); }
ObjPointJump_G::~ObjPointJump_G() { PointJump_G::RemovePoint(this); }

void ObjPointJump_G::GetPos(Vec3f* out) {
    Node_Z* n = Node;
    if (!out || !n) return;
    if (Bone && Bone->GetWorldMatrixPtr()) {
        *out = n->GetWorldMatrix() * Bone->GetWorldTranslation();
        return;
    }
    *out = n->GetWorldTranslation();
}

void ObjPointJump_G::SetAnim(s32 id) {
    Node_Z* n = Node;
    AnimatedAgent_Z* agent = n ? dynamic_cast<AnimatedAgent_Z*>(n->GetAgent().GetPtr()) : nullptr;
    if (!agent) return;
    const Animation_ZHdl wanted = agent->GetAnimation(id);
    PlayAnim_Z* player = agent->GetAnimPlayer();
    // Compares with layer 0, so repeated landings do not restart an animation already set there;
    // AnimsStarted therefore counts only requests that went through.
    if (player && player->GetLayer(0).Anim == wanted) return;
    agent->SetAnim(id, 0);
    ++AnimsStarted;
    ItemTrace("PERCH", n, id);
}

void ObjPointJump_G::PlayerJustLanded(Player_G*) {
    ++Landings;
    // The landing is counted before this test, so points without a bone still count.
    if (!Bone) return;
    LastAnim = POINT_ANIM_LANDED;
    SetAnim(POINT_ANIM_LANDED);
}

void ObjPointJump_G::PlayerJustJump(Player_G*) {
    ++TakeOffs;
    if (!Bone) return;
    LastAnim = POINT_ANIM_JUMPED;
    SetAnim(POINT_ANIM_JUMPED);
}

// CameraMove_G: the chase camera behind a character. (The chase's reset of the members it shares
// with the tools and the search for the followed character; its placement and frame come with the
// chase camera's context and moves.)
#include "Game/Camera/CameraGame_G.h"

#include "Engine/Agents/LodAgent_Z.h"
#include "Engine/Agents/LodMove_Z.h"

namespace {
// The script flag of an agent that owns a movement object.
constexpr u32 MOVING_AGENT_FLAG = 0x04000000;
}  // namespace

void CameraMove_G::CAM_Chase_Init() { CAM_Chase_Reset(); }

void CameraMove_G::CAM_Chase_Reset() {
    HeadLock = false;
    Forced = false;
    JoyLocked = false;
    BestPosHeight = 0.0f;
}

void CameraMove_G::CAM_Chase_Update(f32) {}

void CameraMove_G::CAM_GetLodMoveNode(Node_Z** node, Player_G** player, LodMove_Z** move) {
    *node = nullptr;
    *player = nullptr;
    *move = nullptr;
    if (Mode == CAM_CMD_GAME) {
        LodMove_Z* m = GetLodMove();
        if (!m) return;
        *move = m;
        Node_Z* n = m->GetNode(0);
        *node = n;
        if (n && gCameraPlayerHooks.GetPlayer) *player = gCameraPlayerHooks.GetPlayer(n->GetAgent());
        return;
    }
    Node_Z* focus = Com.Focus;
    if (!focus) return;
    LodAgent_Z* agent = dynamic_cast<LodAgent_Z*>(focus->GetAgent().GetPtr());
    if (!agent || !(agent->AgentFlags & MOVING_AGENT_FLAG)) return;
    LodMove_Z* m = dynamic_cast<LodMove_Z*>(agent->GetObjectMove().GetPtr());
    if (!m) return;
    *move = m;
    *node = m->GetNode(0);
}

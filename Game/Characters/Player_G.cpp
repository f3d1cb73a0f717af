// Player_G: the playable character's agent (least form, see the header).
#include "Game/Characters/Player_G.h"

#include "Game/Camera/CameraGame_G.h"

namespace {
Player_G* PlayerOf(Agent_Z* agent) { return dynamic_cast<Player_G*>(agent); }
s32 PadOf(const Player_G* p) { return p->GetPlayerPad(); }
f32 HeightOf(const Player_G* p) { return p->GetHeightAboveGround(); }
}  // namespace

Player_G::Player_G() {
    gCameraPlayerHooks.GetPlayer = PlayerOf;
    gCameraPlayerHooks.GetPlayerPad = PadOf;
    gCameraPlayerHooks.GetHeightAboveGround = HeightOf;
}

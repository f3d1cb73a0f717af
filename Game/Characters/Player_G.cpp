// Player_G: the playable character's agent (least form, see the header).
#include "Game/Characters/Player_G.h"

#include "Game/Camera/CameraGame_G.h"
#include "Game/Creatures/CreatureHooks_G.h"

namespace {
Player_G* PlayerOf(Agent_Z* agent) { return dynamic_cast<Player_G*>(agent); }
s32 PadOf(const Player_G* p) { return p->GetPlayerPad(); }
f32 HeightOf(const Player_G* p) { return p->GetHeightAboveGround(); }

s32 IdOf(Creatures_G* c) {
    const Player_G* p = dynamic_cast<Player_G*>(c);
    return p ? p->GetPlayerId() : -1;
}
bool IAOf(Creatures_G* c) {
    const Player_G* p = dynamic_cast<Player_G*>(c);
    return p && p->IsIAControlled();
}
bool CheckPointOf(Creatures_G* c, Vec3f& pos, Quat& rot) {
    const Player_G* p = dynamic_cast<Player_G*>(c);
    if (!p) return false;
    pos = p->CheckPointPos;
    rot = p->CheckPointRot;
    return true;
}
}  // namespace

Player_G::Player_G() {
    EnableKindFlag(KIND_PLAYER);
    Work3 = 0.5f;
    gCameraPlayerHooks.GetPlayer = PlayerOf;
    gCameraPlayerHooks.GetPlayerPad = PadOf;
    gCameraPlayerHooks.GetHeightAboveGround = HeightOf;
    gCreatureHooks.GetPlayerId = IdOf;
    gCreatureHooks.IsIAControlled = IAOf;
    gCreatureHooks.GetCheckPoint = CheckPointOf;
}

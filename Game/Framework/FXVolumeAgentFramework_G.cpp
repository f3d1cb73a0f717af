// FXVolumeAgent_G: what reaches the player's mover (its speed, its current effect volume).
#include "Game/Missions/FXVolumeAgent_G.h"

#include <cmath>

#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

namespace {
// Gives null when the agent's mover is not a PlayerMove_G, so both callers check it.
PlayerMove_G* FxPlayerMoveOf(const Agent_ZHdl& agent) { return dynamic_cast<PlayerMove_G*>(ZonePlayerMoveOf(ZoneAgentOf(agent))); }
}  // namespace

bool FXVolumeAgent_G::ConditionOK(PlayerMove_G* player) {
    if (!player) return false;
    // The speed counts in all three axes and the limit is inclusive: (3, 0, 4) gives 5 and passes
    // a MinSpeed of 5.
    const Vec3f& v = player->TotalSpeed;
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) >= MinSpeed;
}

void FXVolumeAgent_G::Entering(const Agent_ZHdl& agent) {
    PlayerMove_G* move = FxPlayerMoveOf(agent);
    // A player entering too slowly is not given this volume, so Exiting then has nothing to undo.
    if (!move || !ConditionOK(move)) return;
    move->SetFxVolume(BaseObject_ZHdl(GetHandle()));
    ZoneTrace(static_cast<const Node_Z*>(GetNode().GetPtr()), "FXON");
}

void FXVolumeAgent_G::Exiting(const Agent_ZHdl& agent) {
    PlayerMove_G* move = FxPlayerMoveOf(agent);
    // When another volume has taken over since, leaving this one must not stop that one's effect.
    if (!move || move->GetFxVolume() != this) return;
    move->StopParticleFXVolume();
    move->SetFxVolume(BaseObject_ZHdl());
    ZoneTrace(static_cast<const Node_Z*>(GetNode().GetPtr()), "FXOFF");
}

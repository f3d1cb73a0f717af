// StationHero_G: how a heist station moves the hero: a static action (animation number and speed,
// forced to restart when the hero already plays one) and a plain state. Header only. Main thread only.
#pragma once

#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Creatures/StateTools_G.h"

namespace StationHero {
inline CreaturesMove_G* Move() {
    Player_G* p = Player_G::GetIndAgent(0);
    return p ? p->GetCreatureMove() : nullptr;
}
// STATIC_ACTION playing anim at speed; the last-run state is made invalid first so that the
// action restarts when the hero is in it already.
inline void StaticAction(s32 anim, f32 speed) {
    CreaturesMove_G* c = Move();
    if (!c) return;
    c->StaticActionAnim = anim;
    c->AnimSpeed = speed;
    c->RunningState = INVALIDSTATE;
    c->SetCurrentState(STATIC_ACTION);
}
// The hero plays anim in the state he is in (the station keeps him in its own state).
inline void Anim(s32 anim) {
    if (CreaturesMove_G* c = Move()) PST_TOOLS_SetAnim(c, anim);
}
inline void State(MOVE_STATES s) {
    if (CreaturesMove_G* c = Move()) c->SetCurrentState(s);
}
}  // namespace StationHero

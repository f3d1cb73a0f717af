// StationInput_G: what the heist stations read of the main player's pad: an input action's value
// and its just-pressed edge, by row of the game's action map. 0 / false when there is no player,
// no input manager or no such action. Header only. Main thread only.
#pragma once

#include "Engine/Runtime/InputAction_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Services/HVBGameMgr_G.h"

namespace StationInput {
inline const InputAction_Z* Action(s32 row) {
    const HVBGameMgr_G* mgr = HVBGameMgr_G::GetCurrent();
    Player_G* player = Player_G::GetIndAgent(0);
    InputPlatForm_Z* input = gData.InputMgr;
    if (!mgr || !player || !input || row < 0 || row >= INPUTDEF_NB_ROWS) return nullptr;
    const s32 handle = mgr->ActionHandle[row];
    if (handle < 0) return nullptr;
    return input->GetInputAction(player->GetActionContext(), static_cast<u32>(handle));
}
inline f32 Value(s32 row) {
    const InputAction_Z* a = Action(row);
    return a ? a->Output : 0.0f;
}
inline bool JustPressed(s32 row) {
    const InputAction_Z* a = Action(row);
    return a && a->JustPressed;
}
}  // namespace StationInput

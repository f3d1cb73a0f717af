// VibrationManager_C: what the rumble asks of the game above it: a player's remote and the game
// manager's last screen-fade factor.
#include "Game/Services/VibrationManager_C.h"

#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"

f32 VibrationManager_C::LastFadeFactor() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetHVBGameMgr()->LastFadeFactor : -1.0f;
}

bool VibrationManager_C::Play(const Player_GHdl& player, s32 id, u8 priority) {
    const Player_G* p = player;
    return PlayOnPad(p ? p->GetPlayerPad() : -1, id, priority);
}

bool VibrationManager_C::StopVibration(const Player_GHdl& player) {
    const Player_G* p = player;
    return p && StopVibrationOnPad(p->GetPlayerPad());
}

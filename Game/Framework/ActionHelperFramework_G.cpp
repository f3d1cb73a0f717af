// What the prompts' and footprints' draws ask of the game: a playing cutscene, the current game's player
// (HasActionHelpers) and the shared HUD whose interface textures hold the spark pictures.
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/FootPrints_G.h"

bool ActionHelper_G::PromptsAllowed() {
    if (RtcScriptAgent_G::IsPlayingRtc()) return false;
    const Game_Z* game = GameHdl;
    if (!game && gData.GameMgr) game = gData.GameMgr->GetGame(0);
    if (game && game->PlayerAgents.GetSize() > 0)
        if (Creatures_G* player = dynamic_cast<Creatures_G*>(game->PlayerAgents[0].GetPtr()))
            return player->HasActionHelpers();
    return true;
}

BaseInGameDatas_G* ActionHelper_G::SharedHud() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<BaseInGameDatas_G*>(scripts->GetInGameDatas()->GetPtr()) : nullptr;
}

BaseInGameDatas_G* FootPrints_G::SharedHud() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<BaseInGameDatas_G*>(scripts->GetInGameDatas()->GetPtr()) : nullptr;
}

// PaddleChecker_G: what the pad checker tells the game above it: the menu manager and the player
// of a pad it hands out, the level's "player" text variable, and the running missions' need.
#include "Game/Services/PaddleChecker_G.h"

#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"

void PaddleChecker_G::PadGiven(s32 player) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!scripts) return;
    const Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    if (first) {
        const LogicAgent_G* logic = static_cast<const LogicAgent_G*>(scripts->GetLogicAgent(Game_ZHdl(first->GetHandle())));
        if (MenuManager_G* menus = logic ? logic->GetMenuManager() : nullptr) menus->PlayerPadAffectedByPaddleChecker(player);
    }
    if (Player_G* p = scripts->GetMainPlayer(player)) p->SetActionContext();
}

void PaddleChecker_G::SetPlayerTextVariable(const char* value) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (LevelAgent_G* level = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr)
        level->AddTextVariable("player", value);
}

s32 PaddleChecker_G::NbOfPadRequired() const {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    if (!missions) return 1;
    for (s32 i = 0; i < missions->GetNbMissions(); ++i) {
        MissionTemplate_G* m = missions->GetMission(i);
        if (m && m->IsMultiPlayerMission()) return 2;
    }
    return 1;
}

// What the extras' result dialogs ask of the game: the menu's record and its running mission, the
// mission restarted after the menu, and the way back to the front end (the second pad released, the
// logic agent's pause armed to end on message 122, a fade to black that sends it).
#include "Game/Extras/ResultDialogs.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Menus/DialogsMissionEnd_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/PaddleChecker_G.h"

MissionDef_G* Dialog_MINIGAMESUCCESS::MenuMission() { return MissionEndServices::MissionOfMenu(this); }

MissionTemplate_G* Dialog_MINIGAMESUCCESS::RunningMission(MissionDef_G* def) { return MissionEndServices::TemplateOf(def); }

void Dialog_MINIGAMESUCCESS::RestartMissionAfterMenu(MissionDef_G* def) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr) missions->RestartMissionAfterMenu(def);
}

void Dialog_MINIGAMESUCCESS::LeaveToFrontEnd(s32 menu) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (PaddleChecker_G* pads = scripts ? scripts->GetPaddleChecker() : nullptr) pads->PlayerNotWanted(1);
    if (menu >= 0) LogicAgent_G::mainMenuActivation = menu;
    auto* logic = Manager ? dynamic_cast<GameLogicAgent_G*>(Manager->OwnerAgent.GetPtr()) : nullptr;
    if (logic) logic->_ActivateBehavior(ABC_BEHAVIOR_FN(GameLogicAgent_G::StopPauseGameBhv), -1);
    auto* hud = scripts ? static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()) : nullptr;
    if (hud)
        hud->StartFadeToBlack(0.0f, logic ? logic->GetHandle() : BaseObject_ZHdl(),
                              RESULT_LEAVE_PAUSE_MESSAGE, 0.0f, false, false, false);
}

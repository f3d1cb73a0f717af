// What the pause pages ask of the game: the current level data and logic level, the story progress,
// the mission manager, the level agent's after-menu commands, quitting to the main menu through the
// logic agent, the briefs, the level menu list, the unlock rules and the collect pages' pictures.
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Menus/DialogsPause_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
const LevelMenu_G* PauseLevelMenuEntry(s32 index) {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s && index >= 0 && index < s->MenuLevels.GetSize() ? &s->MenuLevels[index] : nullptr;
}

// The logic agent of the menu's game; the game's logic agent when that one has none.
LogicAgent_G* PauseMenuOwner(MenuManager_G* menus) {
    ScriptManager_G* s = ScriptManager_G::Get();
    if (!s) return nullptr;
    LogicAgent_G* agent = menus ? static_cast<LogicAgent_G*>(s->GetLogicAgent(*menus->GetGame()).GetPtr()) : nullptr;
    return agent ? agent : static_cast<LogicAgent_G*>(s->GetGameLogicAgent().GetPtr());
}
}  // namespace

namespace PauseServices {

LevelData_G* CurrentLevelData() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? static_cast<LevelData_G*>(s->GetCurrentLevelData().GetPtr()) : nullptr;
}

s32 Launcher() { return MissionManager_G::IsMissionLaunchedFrom(); }

MissionManager_G* Missions() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? s->GetMissionManagerPtr() : nullptr;
}

bool HasCurrentLogicLevel() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s && s->GetCurrentLogicLevel().GetPtr();
}

f32 LogicAdvancement() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? s->GetLogicAdvancement() : -1.0f;
}

void SetAfterMenuCommand(s32 buffer, const char* line) {
    LevelAgent_G* level = MissionObjective::Level();
    char* out = level ? level->GetAfterMenuBuffer(buffer) : nullptr;
    if (out) StrCopyBounded_Z(out, LevelAgent_G::CommandSize, line ? line : "");
}

void QuitToMainMenu(MenuManager_G* menus) {
    LogicAgent_G* agent = PauseMenuOwner(menus);
    GameLogicAgent_G* game = agent && agent->GetGameType() == 1 ? static_cast<GameLogicAgent_G*>(agent) : nullptr;
    // Armed: message 122 ends the pause and tells the level agent to leave for the main menu.
    if (game) game->StopPauseGameBhv(BHV_ACTIVATE, nullptr);
    GlobalInGameDatas_G* hud = menus ? menus->GetSharedHud() : nullptr;
    if (hud) hud->StartFadeToBlack(0.0f, agent ? BaseObject_ZHdl(agent->GetHandle()) : BaseObject_ZHdl(),
                                   PAUSE_MSG_TO_MAIN_MENU, 0.0f, false, false, false);
}

bool FirstValidBrief(s32& textId, Name_Z& picture) {
    ScriptManager_G* s = ScriptManager_G::Get();
    const BriefInfo* brief = s ? s->GetBriefData()->GetFirstBriefInfoOK() : nullptr;
    if (!brief) return false;
    textId = brief->TextId;
    picture = brief->Picture;
    return true;
}

s32 NbLevelMenus() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? s->MenuLevels.GetSize() : 0;
}

const char* LevelMenuLabel(s32 index) {
    const LevelMenu_G* e = PauseLevelMenuEntry(index);
    return e ? e->Label : "";
}

MissionDef_G* LevelMenuMission(s32 index) {
    const LevelMenu_G* e = PauseLevelMenuEntry(index);
    return e ? e->Mission : nullptr;
}

bool LevelMenuCommand(s32 index, char* out, s32 capacity) {
    const LevelMenu_G* e = PauseLevelMenuEntry(index);
    if (!e || !out || capacity <= 0) return false;
    e->GetCommand(out, capacity);
    return out[0] != 0;
}

void ResetAdvancement() {
    if (ScriptManager_G* s = ScriptManager_G::Get()) s->ResetAdvancement();
}

void CheckUnlock(bool clearJust) {
    if (ScriptManager_G* s = ScriptManager_G::Get()) s->CheckUnlock(clearJust);
}

UnLockEvents_G* Unlocks() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? &s->GetUnLockEvents() : nullptr;
}

Material_ZHdl CollectPageMaterial(bool colony) {
    InGamePlayer_G* hud = MissionObjective::MainHud();
    PageCollect* page = hud ? (colony ? hud->GetPageColony() : hud->GetPageCollect()) : nullptr;
    return page ? page->GetMaterialForPage() : Material_ZHdl();
}

}  // namespace PauseServices

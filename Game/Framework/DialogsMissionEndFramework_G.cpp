// What the end-of-mission dialogs ask of the game: the mission record of the menu, its running
// mission, where it was launched from, the continue command into the level agent's after-menu
// buffer, the logic levels' names and the player record.
#include <cstdio>

#include "Engine/Includes/String_Z.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicLevel_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/DialogsMissionEnd_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuParamsRead.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
// The logic level's name in ordinary case: its name text, else its first level's own name.
bool LogicName(const LogicLevel_G* logic, char* out, s32 size) {
    // The size check comes first because the value is cast to an unsigned capacity below. On this
    // path the caller's buffer is left untouched, so the result must be tested before the text is
    // read.
    if (!logic || !out || size <= 0) return false;
    // A positive text id wins over the level's own name; with an id of 0 the name comes from the
    // first entry of Levels.
    if (logic->NameTextId > 0) {
        ButtonText text;
        Button_G::TTMINMAJ(text, logic->NameTextId, 0);
        StrCopyBounded_Z(out, static_cast<u32>(size), text.Get());
        return true;
    }
    // An empty list or an empty first handle gives an empty string and still returns true, so true
    // means that a logic level was there, not that it has a name.
    const LevelData_G* level = logic->Levels.GetSize() > 0 ? static_cast<const LevelData_G*>(logic->Levels[0].GetPtr()) : nullptr;
    StrCopyBounded_Z(out, static_cast<u32>(size), level ? level->LevelName.Get() : "");
    return true;
}
}  // namespace

namespace MissionEndServices {

MissionDef_G* MissionOfMenu(const Dialog_G* dialog) {
    MenuManager_G* menus = dialog ? dialog->GetMenuManager() : nullptr;
    return menus ? MenuParamsMission(*menus->GetMenuParams()) : nullptr;
}

// Gives null when the script manager, the mission manager or the record is missing.
// FailureAfterContinue and ContinueWhenFailureAvailable answer false to a null mission, so the
// result can go straight to them.
MissionTemplate_G* TemplateOf(const MissionDef_G* def) {
    ScriptManager_G* s = ScriptManager_G::Get();
    MissionManager_G* missions = s ? s->GetMissionManagerPtr() : nullptr;
    return missions && def ? missions->GetMissionTemplate(def) : nullptr;
}

s32 Launcher() { return MissionManager_G::IsMissionLaunchedFrom(); }

// Overwrites after-menu buffer 0, the same one the extras' launches write, so the last writer
// wins. Id 12 gives "ContinueAfterMission 12". Without a record or a buffer nothing is queued and
// the caller is not told.
void QueueContinue(const MissionDef_G* def) {
    if (!def) return;
    ScriptManager_G* s = ScriptManager_G::Get();
    LevelAgent_G* level = s ? static_cast<LevelAgent_G*>(s->GetLevelAgent().GetPtr()) : nullptr;
    char* buffer = level ? level->GetAfterMenuBuffer(0) : nullptr;
    if (!buffer) return;
    // The record by its registry id, never by address.
    std::snprintf(buffer, LevelAgent_G::CommandSize, "ContinueAfterMission %d",
                  static_cast<int>(MissionRegistry_G::Register(const_cast<MissionDef_G*>(def))));
}

void StopMenuSound(s32 sound) {
    if (ScriptManager_G* s = ScriptManager_G::Get()) s->StopMenuSound(sound);
}

bool LogicLevelNameOfMission(const MissionDef_G* def, char* out, s32 size) {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s && LogicName(static_cast<const LogicLevel_G*>(s->GetLogicLevelForMission(def).GetPtr()), out, size);
}

bool LocalLogicLevelName(char* out, s32 size) {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s && LogicName(static_cast<const LogicLevel_G*>(s->GetLocalLogicLevel().GetPtr()), out, size);
}

// Returns 0 when there is no current logic level, so the id can be compared without a null check.
u32 CurrentLogicLevelId() {
    ScriptManager_G* s = ScriptManager_G::Get();
    const LogicLevel_G* logic = s ? static_cast<const LogicLevel_G*>(s->GetCurrentLogicLevel().GetPtr()) : nullptr;
    return logic ? logic->LogicName.GetID() : 0;
}

bool RaiseHealthMax() {
    ScriptManager_G* s = ScriptManager_G::Get();
    if (!s) return false;
    // Held by reference, so that the later reads of HealthMax see the raised value; with a copy
    // the result would be false every time.
    PlayerSaveStruct_G& player = s->GetPlayerSave();
    const s32 before = player.HealthMax;
    s->IncreaseHealthMax(1);
    // The amount is the maximum read after the raise, enough to fill the health from zero. Called
    // before the raise, it would miss the added point.
    player.IncreaseHealth(player.HealthMax);
    return player.HealthMax > before;
}

// The count is added as it is, with no limit here; a negative n takes lives away.
void AddLife(s32 n) {
    if (ScriptManager_G* s = ScriptManager_G::Get()) s->GetPlayerSave().Lives += n;
}

bool FailureAfterContinue(MissionTemplate_G* mission) {
    const MissionVolumeAgent_G* volume = mission ? mission->GetMissionVolume() : nullptr;
    return volume && volume->GetFailureAfterContinueAfterMission();
}

bool ContinueWhenFailureAvailable(MissionTemplate_G* mission) { return mission && mission->ContinueWhenFailureAvailable(); }

void RemoveMission(MissionTemplate_G* mission) {
    ScriptManager_G* s = ScriptManager_G::Get();
    if (MissionManager_G* missions = s ? s->GetMissionManagerPtr() : nullptr) missions->RemoveMission(mission, false);
}

}  // namespace MissionEndServices

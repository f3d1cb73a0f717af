// MissionManager_G: the manager's life cycle, its frame (the running missions' updates and the
// waiting menus) and the trace of mission events.
#include "Game/Missions/MissionManager_G.h"

#include <cstdio>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Platform/VI/VI.h"

// Runs the missions from frame to frame and hands their outcome to the menus. Init clears the
// state and starts the global missions; the destructor releases the missions before the list is
// flushed. Update first advances each running mission, then turns a waiting record into a console
// command once the player's interactions are no longer frozen. The trace methods write one line
// per event, stamped with the retrace count, and do nothing without a sink.
MissionManager_G::~MissionManager_G() {
    ReleaseAllMissions(false, true);
    Missions.Flush();
}

void MissionManager_G::Init() {
    Manipulator_Z::Init();
    LeavingRecord = RestartRecord = nullptr;
    ActivationInProgress = EndFlowInProgress = FreezeAllRunningTimes = ForbidLoadingScreenOnce = 0;
    PendingGameWonRecord = PendingMenuRecord = PendingFailureRecord = nullptr;
    PendingMenuType = MENU_MISSION_SUCCESS;
    LaunchedFrom = LAUNCHER_STORY;
    // The kinds' table and the console services are in place before the global missions start,
    // which is why that start comes last.
    InitMissionInfos();
    InstallCommandServices();
    StartGlobalMissions();
}

// RestartRecord, ActivationInProgress and FreezeAllRunningTimes keep their values here; only Init
// clears those.
void MissionManager_G::Reset() {
    LeavingRecord = nullptr;
    EndFlowInProgress = 0;
    ForbidLoadingScreenOnce = 0;
    PendingGameWonRecord = PendingMenuRecord = PendingFailureRecord = nullptr;
    PendingMenuType = MENU_MISSION_SUCCESS;
}

bool MissionManager_G::InteractionsFrozen() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const LevelAgent_G* level = scripts ? static_cast<const LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
    // Outside a level nothing is frozen.
    return level && level->PlayerInteractionsFreezed();
}

namespace {
void PushMissionLine(const char* format, const MissionDef_G* def) {
    char line[64];
    // The record travels as its registry number, since a command is plain text: number 12 with the
    // game-won format gives "AskMenuSave 12 MENU_GAMEWON".
    std::snprintf(line, sizeof line, format, static_cast<int>(MissionRegistry_G::Register(const_cast<MissionDef_G*>(def))));
    if (gData.Cons) gData.Cons->PushCommand(line, false);
}
}  // namespace

void MissionManager_G::Update(f32 dt) {
    const bool frozen = InteractionsFrozen();
    ForEach([&](MissionTemplate_G* m) {
        if (m->Running) m->Update(dt, frozen);
    });
    // The freeze is asked for again instead of reusing the value from before the updates, which
    // may have changed it. While it lasts, the record simply waits for a later frame.
    if (PendingMenuRecord && !InteractionsFrozen()) {
        const char* format = PendingMenuType == MENU_LEVELSUCCESS ? "AskMenuSave %d MENU_LEVELSUCCESS"
                             : PendingMenuType == MENU_GAMEWON    ? "AskMenuSave %d MENU_GAMEWON"
                                                                  : "AskMenuSave %d";
        PushMissionLine(format, PendingMenuRecord);
        // Clearing the record makes the command go out once, not on every frame.
        PendingMenuRecord = nullptr;
        PendingMenuType = MENU_MISSION_SUCCESS;
    }
    if (PendingFailureRecord && !InteractionsFrozen()) {
        PushMissionLine("AskFailureMenu %d", PendingFailureRecord);
        PendingFailureRecord = nullptr;
    }
}

void MissionManager_G::TraceEvent(const char* event, const MissionTemplate_G* mission) {
    if (!gFrameTraceSink || !mission) return;
    const char* kind = MissionKindName(mission->Type);
    // Numbers are printed from 1, so 0 is left to mean a mission without a record.
    const s32 number = mission->MissionDef ? mission->MissionDef->Number + 1 : 0;
    char line[FRAME_TRACE_LINE_MAX];
    std::snprintf(line, sizeof line, "%u MISSION %s %s %d", static_cast<unsigned>(VIGetRetraceCount()), event,
                  kind ? kind : "NONE", static_cast<int>(number));
    gFrameTraceSink(line);
}

void MissionManager_G::TraceVolume(const char* event, const char* node) {
    if (!gFrameTraceSink || !event) return;
    char line[FRAME_TRACE_LINE_MAX];
    std::snprintf(line, sizeof line, "%u VOLUME %s %s", static_cast<unsigned>(VIGetRetraceCount()), event, node ? node : "?");
    gFrameTraceSink(line);
}

// MissionInfo_G: the switches of one mission kind, one record per kind (37) held by the mission
// manager. The manager, the volumes, the radar, the save and the unlock rules read them, field by
// field, through MissionManager_G::GetMissionInfo / MissionInfoOf; nothing reads them as bytes.
#pragma once

#include "Game/Services/MissionEnum_G.h"

struct MissionInfo_G {
    s32 Priority = 1;             // which running mission counts as the current one
    u8 Global = 0;                // made and started by the manager itself, without a volume
    u8 KeepOpenedOnReset = 0;     // a progress reset leaves the kind's missions opened
    u8 AutoStart = 0;             // the volume starts the mission at level start
    u8 HideVolumeSons = 1;        // the volume hides its child nodes
    u8 AskSaveAfterSuccess = 1;   // a success asks for the save menu
    u8 RestartWhenReentered = 0;  // a running mission's volume prepares it again
    u8 StartEvenIfWon = 0;        // the volume may start a won mission
    u8 ForAutoCompletion = 1;     // the play-through tool may complete it
    u8 CountsForAllMissions = 1;  // the ALLMISSIONS unlock condition waits for it
    u8 OnRadar = 1;               // the radar shows its opened missions
    u8 RadarHidesWon = 0;         // no radar icon once won
    u8 BestScoresSaved = 1;       // its best scores and times go into the save
};

// The 37 records: the defaults, with each kind's own values written over them.
struct MissionInfoTable_G {
    MissionInfo_G Infos[MISSION_NB_TYPES];
};
constexpr MissionInfoTable_G MakeMissionInfos() {
    MissionInfoTable_G t{};
    MissionInfo_G* i = t.Infos;
    i[MISSION_TYPE_GLOBAL].Priority = 0, i[MISSION_TYPE_GLOBAL].Global = 1;
    i[MISSION_TYPE_TUTORIAL].RadarHidesWon = 1, i[MISSION_TYPE_TUTORIAL].BestScoresSaved = 0;
    MissionInfo_G& check = i[MISSION_TYPE_CHECK];
    check.Priority = 0, check.KeepOpenedOnReset = 1, check.ForAutoCompletion = 0, check.CountsForAllMissions = 0;
    check.OnRadar = 0, check.BestScoresSaved = 0;
    for (MISSION_TYPE k : {MISSION_TYPE_COLONY, MISSION_TYPE_COLLECT})
        i[k].Priority = 0, i[k].HideVolumeSons = 0, i[k].StartEvenIfWon = 1, i[k].OnRadar = 0;
    i[MISSION_TYPE_GOTO].HideVolumeSons = 0, i[MISSION_TYPE_GOTO].OnRadar = 0;
    MissionInfo_G& count = i[MISSION_TYPE_TIMECOUNT];
    count.KeepOpenedOnReset = 1, count.AskSaveAfterSuccess = 0, count.RestartWhenReentered = 1;
    i[MISSION_TYPE_SWITCH].BestScoresSaved = 0;
    i[MISSION_TYPE_RAFT].HideVolumeSons = 0;
    i[MISSION_TYPE_DREAM].HideVolumeSons = 0;
    i[MISSION_TYPE_GLISSADE].HideVolumeSons = 0, i[MISSION_TYPE_GLISSADE].AskSaveAfterSuccess = 0;
    for (MISSION_TYPE k = MISSION_TYPE_MULTI_RACE; k <= MISSION_TYPE_MULTI_ROPE; ++k)
        i[k].AutoStart = 1, i[k].HideVolumeSons = 0, i[k].StartEvenIfWon = 1, i[k].ForAutoCompletion = 0;
    for (MISSION_TYPE k = MISSION_TYPE_WII_FISH; k <= MISSION_TYPE_WII_CREPE; ++k) i[k].HideVolumeSons = 0;
    for (MISSION_TYPE k : {MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_COOKINGSOUP, MISSION_TYPE_COOKINGSOUPYESNO,
                           MISSION_TYPE_PUSHBUTTON, MISSION_TYPE_CUTTINGPOTATOES})
        i[k].Priority = 2;
    i[MISSION_TYPE_SHOOTTARGET].Priority = 2, i[MISSION_TYPE_SHOOTTARGET].HideVolumeSons = 1;
    for (MISSION_TYPE k : {MISSION_TYPE_CONTROLPANEL, MISSION_TYPE_WIRECONNECT, MISSION_TYPE_COOKINGPLATE})
        i[k].Priority = 2, i[k].HideVolumeSons = 0;
    for (MISSION_TYPE k : {MISSION_TYPE_COOKINGFENWORTH, MISSION_TYPE_FENWORTHMAKING, MISSION_TYPE_PREFENWORTHMAKING})
        i[k].HideVolumeSons = 0;
    return t;
}

// MissionInfo_G: the per-kind switches of the missions, one record per mission kind held by the
// mission manager; the manager, the volumes, the radar, the save and the unlock rules read them.
#pragma once

#include "Engine/Includes/Types_Z.h"

// The number of mission kinds.
constexpr s32 MISSION_NB_TYPES = 37;

struct MissionInfo_G {
    s32 Priority = 1;             // which running mission counts as the current one
    u8 Global = 0;                // started by the manager itself
    u8 KeepOpenedOnReset = 0;     // a progress reset leaves the kind's missions opened
    u8 AutoStart = 0;             // the volume starts the mission at level start
    u8 HideVolumeSons = 1;        // the volume hides its child nodes
    u8 AskSaveAfterSuccess = 1;   // a success asks for the save menu
    u8 RestartWhenReentered = 0;  // a running mission's volume restarts it
    u8 StartEvenIfWon = 0;        // the volume may start a won mission
    u8 ForAutoCompletion = 1;     // the play-through tool may complete it
    u8 CountsForAllMissions = 1;  // the ALLMISSIONS unlock condition waits for it
    u8 OnRadar = 1;               // the radar shows its opened missions
    u8 RadarHidesWon = 0;         // no radar icon once won
    u8 BestScoresSaved = 1;       // its best scores and times go into the save
};

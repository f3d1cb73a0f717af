// MissionManager_G: the running list: missions added from their volume, removed, released, and the
// global missions the manager makes itself.
#include "Game/Missions/MissionManager_G.h"

#include <cstdio>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Services/MissionDef_G.h"

bool MissionManager_G::AppendMission(MissionTemplate_G* mission) {
    if (!mission) return false;
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i] == mission) return false;
    if (Missions.Add(mission) < 0) {
        delete mission;
        return false;
    }
    TraceEvent("ADDED", mission);
    return true;
}

void MissionManager_G::RemoveAt(s32 i) {
    Missions.Remove(i);
    for (Pass* p = Passes; p; p = p->Outer) {
        if (p->Backward) {
            if (i < p->Index) --p->Index;
        } else {
            if (i <= p->Index) --p->Index;  // the next one has moved down into this place
            if (i < p->End) --p->End;
        }
    }
}

bool MissionManager_G::RemoveMission(MissionTemplate_G* mission, bool noClean) {
    if (!mission) return false;
    if (!noClean) mission->CleanMission();
    s32 at = -1;
    for (s32 i = 0; i < Missions.GetSize() && at < 0; ++i)
        if (Missions[i] == mission) at = i;
    if (at < 0) return false;
    if (!noClean && mission->MissionDef) mission->MissionDef->SetRunning(false, false);
    TraceEvent("REMOVED", mission);
    RemoveAt(at);
    delete mission;
    return true;
}

void MissionManager_G::ReleaseAllMissions(bool restartGlobals, bool noClean) {
    for (s32 i = Missions.GetSize() - 1; i >= 0; --i) {
        if (i >= Missions.GetSize()) continue;  // a clean-up removed others
        RemoveMission(Missions[i], noClean);
    }
    Missions.Flush();
    if (restartGlobals && !noClean) StartGlobalMissions();
}

void MissionManager_G::StartGlobalMissions() {
    for (MISSION_TYPE k = 0; k < MISSION_NB_TYPES; ++k) {
        if (!MissionInfoOf(k).Global) continue;
        MissionTemplate_G* m = nullptr;
        AllocMission(k, &m);
        if (!m || !AppendMission(m)) continue;
        m->Type = k;
        m->SetUpMission(false);
        m->StartMission();
    }
}

void MissionManager_G::PrepareMission(MissionTemplate_G* mission, MissionVolumeAgent_G* volume, bool reused) {
    mission->SetMissionVolume(volume);
    if (MissionDef_G* def = mission->MissionDef) {
        def->SetRunning(true, false);
        if (!reused) def->IncreaseNbTimesPlayed();
    }
    if (mission->MissionCantBeStarted()) {
        RemoveMission(mission, false);
        return;
    }
    char line[48];
    std::snprintf(line, sizeof line, "StartMission %d FALSE", static_cast<int>(mission->GetMissionId()));
    if (gData.Cons) gData.Cons->PushCommand(line, false);
}

void MissionManager_G::AddMission(MissionVolumeAgent_G* volume, bool forced) {
    (void)forced;
    if (!volume) return;
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i] && Missions[i]->GetMissionVolume() == volume) {
            if (MissionInfoOf(Missions[i]->Type).RestartWhenReentered) PrepareMission(Missions[i], volume, true);
            return;
        }
    if (volume->MissionDef)
        if (MissionTemplate_G* bound = GetMissionTemplate(volume->MissionDef)) {
            PrepareMission(bound, volume, true);
            return;
        }
    MissionTemplate_G* m = nullptr;
    AllocMission(volume->MissionType, &m);
    // Bound before it is listed, so that its trace line names its record.
    if (m) m->SetMissionVolume(volume);
    if (m && AppendMission(m)) PrepareMission(m, volume, false);
}

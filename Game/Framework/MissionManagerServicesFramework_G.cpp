// MissionManager_G: the entries of the game's console services the manager answers (the menus of
// a record's mission, its soon-to-be-cleaned mark, the debug win, loss and listing, the cut-scenes,
// the end of the interaction freeze, the start of a listed mission and its continuation after the menus, and what the commands ask of the
// mission volumes). Installed when the manager starts, each only where no other
// answer is installed (tests put their doubles there first or after).
#include "Game/Missions/MissionManager_G.h"

#include "Game/Framework/GameCommands_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"

namespace {
MissionManager_G* ServicedManager() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetMissionManagerPtr() : nullptr;
}
MissionTemplate_G* ServicedMission(MissionDef_G* def) {
    MissionManager_G* m = ServicedManager();
    return m && def ? m->GetMissionTemplate(def) : nullptr;
}
s32 ServiceSuccessMenu(MissionDef_G* def) {
    MissionTemplate_G* t = ServicedMission(def);
    return t ? t->GetMissionSuccessMenu() : -1;
}
s32 ServiceFailureMenu(MissionDef_G* def) {
    MissionTemplate_G* t = ServicedMission(def);
    return t ? t->GetMissionFailureMenu() : -1;
}
bool ServiceSoonToBeCleaned(MissionDef_G* def) {
    MissionTemplate_G* t = ServicedMission(def);
    if (t) t->SoonToBeCleaned = 1;
    return t != nullptr;
}
void ServiceLose() {
    if (MissionManager_G* m = ServicedManager()) m->LoseMission();
}
void ServiceWin(MissionDef_G* def) {
    if (MissionManager_G* m = ServicedManager()) m->WinMission(def);
}
void ServiceRtcStarted(const Name_Z& rtc) {
    if (MissionManager_G* m = ServicedManager()) m->RtcStarted(rtc);
}
void ServiceRtcShut(const Name_Z& rtc) {
    if (MissionManager_G* m = ServicedManager()) m->RtcShut(rtc);
}
void ServiceSeeStarted() {
    if (MissionManager_G* m = ServicedManager()) m->SeeStartedMission();
}
// "StartMission <id> FALSE|TRUE": the manager's start of the record's listed mission.
void ServiceStartMission(MissionDef_G* def, bool restart) {
    if (MissionManager_G* m = ServicedManager()) m->StartMission(def, restart);
}
void ServiceContinueAfterMission(MissionDef_G* def) {
    if (MissionManager_G* m = ServicedManager()) m->ContinueAfterMission(def);
}
// "LaunchMission <volume id>": the volume's mission is added (the launch question said yes).
void ServiceAddMission(const BaseObject_ZHdl& volume, bool forced) {
    auto* v = dynamic_cast<MissionVolumeAgent_G*>(volume.GetPtr());
    if (MissionManager_G* m = ServicedManager(); m && v) m->AddMission(v, forced);
}
bool ServiceStartMissionVolume(MissionDef_G* def, Player_G* player) {
    MissionVolumeAgent_G* v = MissionVolumeAgent_G::GetVolumeForMissionDef(def);
    if (!v) return false;
    v->StartMission(true, player);
    return true;
}
void ServiceEnterMissionVolume(MissionDef_G* def, Player_G* player) {
    MissionVolumeAgent_G* v = MissionVolumeAgent_G::GetVolumeForMissionDef(def);
    if (v && player) v->EnteringNOPIF(Agent_ZHdl(player->GetHandle()));
}
void ServiceCheckAutostart() {
    DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& list = MissionVolumeAgent_G::Instances();
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i]) list[i]->CheckAutostartMission();
}
void ServiceClearFreeze() {
    if (MissionManager_G* m = ServicedManager()) m->ClearEndFlow();
}
}  // namespace

void MissionManager_G::InstallCommandServices() {
    GameCommandServices_G& s = GameCommandServices();
    if (!s.MissionSuccessMenu) s.MissionSuccessMenu = &ServiceSuccessMenu;
    if (!s.MissionFailureMenu) s.MissionFailureMenu = &ServiceFailureMenu;
    if (!s.SetMissionSoonToBeCleaned) s.SetMissionSoonToBeCleaned = &ServiceSoonToBeCleaned;
    if (!s.LoseMission) s.LoseMission = &ServiceLose;
    if (!s.WinMission) s.WinMission = &ServiceWin;
    if (!s.RtcStarted) s.RtcStarted = &ServiceRtcStarted;
    if (!s.RtcShut) s.RtcShut = &ServiceRtcShut;
    if (!s.SeeStartedMission) s.SeeStartedMission = &ServiceSeeStarted;
    if (!s.ClearInteractionFreeze) s.ClearInteractionFreeze = &ServiceClearFreeze;
    if (!s.StartMission) s.StartMission = &ServiceStartMission;
    if (!s.ContinueAfterMission) s.ContinueAfterMission = &ServiceContinueAfterMission;
    if (!s.AddMission) s.AddMission = &ServiceAddMission;
    if (!s.StartMissionVolume) s.StartMissionVolume = &ServiceStartMissionVolume;
    if (!s.EnterMissionVolume) s.EnterMissionVolume = &ServiceEnterMissionVolume;
    if (!s.CheckAutostartMissions) s.CheckAutostartMissions = &ServiceCheckAutostart;
}

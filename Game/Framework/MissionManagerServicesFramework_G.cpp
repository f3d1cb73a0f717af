// MissionManager_G: the entries of the game's console services the manager answers (the menus of
// a record's mission, its soon-to-be-cleaned mark, the debug win, loss and listing, the cut-scenes,
// the end of the interaction freeze). Installed when the manager starts, each only where no other
// answer is installed (tests put their doubles there first or after).
#include "Game/Missions/MissionManager_G.h"

#include "Game/Framework/GameCommands_G.h"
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
}

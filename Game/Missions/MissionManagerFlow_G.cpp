// MissionManager_G: the hand-over at a mission's end. (Least form: the menus a success or a failure
// asks for wait in the manager until the player's interactions are free; the end flow's
// cut-scenes, movies and continuation come with the mission flow.)
#include "Game/Missions/MissionManager_G.h"

void MissionManager_G::MissionSuccess(MissionTemplate_G* mission) {
    if (!mission || !mission->MissionDef) return;
    if (MissionInfoOf(mission->Type).AskSaveAfterSuccess) SetPendingMenu(mission->MissionDef, mission->GetMissionSuccessMenu());
}

void MissionManager_G::MissionFailure(MissionTemplate_G* mission, bool withMenu) {
    if (mission && mission->MissionDef && withMenu) SetPendingFailure(mission->MissionDef);
}

// The menus' reading of their parameters' ids through the mission registry.
#include "Game/Menus/MenuParamsRead.h"

#include "Game/Missions/MissionRegistry_G.h"

MissionDef_G* MenuParamsMission(const MenuParams& params) { return MissionRegistry_G::FindMission(params.Words[0]); }

BaseObject_ZHdl MenuParamsVolume(const MenuParams& params) { return MissionRegistry_G::FindVolume(params.Words[0]); }

MenuParams MenuParamsOfMission(const MissionDef_G* mission) {
    return MenuParams(MissionRegistry_G::GetMissionId(mission), -1, -1, -1);
}

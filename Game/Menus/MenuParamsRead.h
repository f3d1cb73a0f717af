// What a menu reads from word 0 of its parameters: a mission record or a volume, looked up by its
// id in the mission registry. An id nobody holds (0 included) reads as none.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Game/Services/MenuParams.h"

class MissionDef_G;

// The mission record word 0 names; null when none.
MissionDef_G* MenuParamsMission(const MenuParams& params);
// The volume (a change-level or a mission volume) word 0 names; a null handle when none.
BaseObject_ZHdl MenuParamsVolume(const MenuParams& params);
// The record's parameters for the menus after a mission: {its id, -1, -1, -1}.
MenuParams MenuParamsOfMission(const MissionDef_G* mission);

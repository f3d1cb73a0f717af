// MissionTemplate_G: the base of every mission. (Least form: its type, by which the mission manager
// finds a running mission; the missions themselves come with their subsystem.) Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"

DECLARE_HDL_Z(MissionTemplate_G, BaseObject_ZHdl);

// The mission types the game framework asks for.
constexpr s32 MISSION_CHASE = 8;
constexpr s32 MISSION_MULTI_RACE = 15;
constexpr s32 MISSION_SEMAPHORE = 28;
constexpr s32 MISSION_CONTROL_PANEL = 30;

class MissionTemplate_G : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new MissionTemplate_G; }
    // A mission played by two or more people (it needs a second remote).
    virtual bool IsMultiPlayerMission() const { return MultiPlayer; }
    s32 Type = 0;
    bool MultiPlayer = false;
};

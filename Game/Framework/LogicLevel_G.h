// LogicLevel_G: one chapter of the story: the levels and missions it groups, and the missions that
// open and close it. Made by the game script manager (AddLogicLevel), filled by the game-definition
// script and kept for the whole run. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Game/Services/LevelData_G.h"

DECLARE_HDL_Z(LogicLevel_G, BaseObject_ZHdl);

// The kind of a logic mission, as the game-definition script names it.
using LOGICMISSIONTYPE = s32;

struct LogicMission {
    LOGICMISSIONTYPE Kind = 0;
    MissionDef_G* Mission = nullptr;
    s32 Number = 0;
};

class LogicLevel_G : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new LogicLevel_G; }
    ~LogicLevel_G() override;
    // Marks itself only: its level datas belong to the game script manager.
    bool MarkHandles() override { return BaseObject_Z::MarkHandles(); }

    // Index of the level in its list, -1 when absent.
    s32 GetLevelData(const LevelData_GHdl& level) const;
    // Appends a pointer to each logic mission of that kind, in order.
    void GetLogicMissions(LOGICMISSIONTYPE kind, DynArray_Z<LogicMission*, 4, 0, 0, 4>& out);
    s32 GetNbMissions() const { return Missions.GetSize(); }
    // Opened without an opening mission; else once the opening mission's running template has
    // succeeded or the mission is won in the story.
    bool IsOpened() const;

    Name_Z LogicName;
    // The text of the level's name (0 none); the menus show it in ordinary case.
    s32 NameTextId = 0;
    s32 Number = 0;
    MissionDef_G* ClosingMission = nullptr;
    MissionDef_G* OpeningMission = nullptr;
    DynArray_Z<LevelData_GHdl, 4, 0, 0, 4> Levels;
    DynArray_Z<LogicMission, 4, 0, 0, 4> Missions;
};

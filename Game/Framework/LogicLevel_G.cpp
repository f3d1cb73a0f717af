// The logic levels: their levels, missions and opening.
#include "Game/Framework/LogicLevel_G.h"

LogicLevel_G::~LogicLevel_G() {
    Levels.Flush();
    Missions.Flush();
}

// Compares handles in list order and gives the first match.
s32 LogicLevel_G::GetLevelData(const LevelData_GHdl& level) const {
    for (s32 i = 0; i < Levels.GetSize(); ++i)
        if (Levels[i] == level) return i;
    return -1;
}

// Adds to what out already holds. The pointers lead into Missions itself, so they must not be kept
// while that array can grow.
void LogicLevel_G::GetLogicMissions(LOGICMISSIONTYPE kind, DynArray_Z<LogicMission*, 4, 0, 0, 4>& out) {
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i].Kind == kind) out.Add(&Missions[i]);
}

bool LogicLevel_G::IsOpened() const {
    if (!OpeningMission) return true;
    if (OpeningMission->HasTemplateSucceeded()) return true;
    return OpeningMission->IsWon(true);
}

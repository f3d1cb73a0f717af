// LevelAdvancement_G: the reset of a level's progress, which asks the mission kinds' records what
// each keeps opened.
#include "Game/Services/LevelData_G.h"

#include <cstring>

#include "Game/Missions/MissionManager_G.h"

// Clears a level's progress in place: the mission list keeps its entries while their results, the
// collected and broken bits, the spawn table and the agent poses are emptied.
void LevelAdvancement_G::ResetAdvancement() {
    LevelUnlocked = 0;
    for (s32 i = 0; i < Missions.GetSize(); ++i) {
        MissionDef_G* m = Missions[i];
        m->Won = 0;
        m->Running = 0;
        m->NbTimesPlayed = 0;
        m->NbTimesWon = 0;
        m->CurrentScore = -1;
        m->CurrentTime = -1.0f;
        for (s32 k = 0; k < 3; ++k) {
            m->BestScores[k] = -1;
            m->BestTimes[k] = -1.0f;
            m->BestNames[k].Empty();
        }
        const MissionInfo_G* info = MissionManager_G::GetMissionInfo(m->Type);
        // A kind without a record closes like one that keeps nothing. A kept mission retains its
        // present Opened value, so one still closed stays closed.
        if (!info || !info->KeepOpenedOnReset) m->Opened = 0;
    }
    CollectedBits.ClearAllBits();
    BrokenBits.ClearAllBits();
    std::memset(SpawnTable, 0, sizeof SpawnTable);
    AgentPoses.Flush();
    AgentPoses.Minimize();
}

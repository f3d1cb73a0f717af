// MissionDef_G: the launch mode, kept by the mission manager, and the debug text, which names the
// level the script manager holds the mission in.
#include "Game/Services/MissionDef_G.h"

#include <cstdio>

#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"

bool MissionDef_G::IsMissionLaunchedFrom() { return MissionManager_G::IsMissionLaunchedFrom() != 0; }

void MissionDef_G::GetDebugText(char* out, s32 capacity) const {
    if (!out || capacity <= 0) return;
    out[0] = 0;
    const char* kind = LevelAdvancement_G::GetMissionTypeName(Type);
    if (!kind) kind = "NONE";
    const LevelData_G* level = nullptr;
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) level = scripts->GetLevelDataForMission(this);
    if (level)
        std::snprintf(out, static_cast<size_t>(capacity), "%s %s_%d", level->LevelName.Get(), kind,
                      static_cast<int>(Number + 1));
    else std::snprintf(out, static_cast<size_t>(capacity), "%s_%d", kind, static_cast<int>(Number + 1));
}

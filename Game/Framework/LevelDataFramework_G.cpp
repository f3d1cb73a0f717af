// LevelData_G: what the level data asks of the running script manager (its missions, its cutscene
// player), kept with the script manager's layer.
#include "Game/Services/LevelData_G.h"

#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
bool LevelMissionRunning(s32 type) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    return missions && missions->IsMissionActive(type, nullptr);
}
}  // namespace

s32 LevelData_G::GetMusicId(s32 n) const {
    const s32 c = Musics.GetSize();
    if (n >= c) return 0;
    if (c == 1) return Musics[0];
    if (c >= 3 && LevelMissionRunning(34)) return Musics[2];
    return LevelMissionRunning(MISSION_TYPE_HEIST) ? Musics[1] : Musics[0];
}

s32 LevelData_G::GetPlayingRTCArrayRTCIndex(RtcScriptAgent_G* agent) const {
    if (!RtcScriptAgent_G::IsPlayingRtc()) return -1;
    const RtcAgent_Z* player = agent;
    if (!player)
        if (ScriptManager_G* scripts = ScriptManager_G::Get())
            player = static_cast<const RtcAgent_Z*>(scripts->GetRtcScriptAgent(0).GetPtr());
    return player ? GetRTCIndex(player->GetRtcName()) : -1;
}

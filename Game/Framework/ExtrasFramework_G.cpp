// The extras' glue to the script manager: the game-definition records by name, a solo game's
// mission record and its launch from the menu, a multiplayer game's launch and the running time a
// championship round enters into the best times.
#include <cstdio>

#include "Platform/OS/OS.h"
#include "Game/Extras/Championship.h"
#include "Game/Extras/ChampionshipToBePlayed.h"
#include "Game/Extras/MultiGame.h"
#include "Game/Extras/MultiGameToBePlayed.h"
#include "Game/Extras/Purchase.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {

// The seconds of the menu's fade to black before a game launched from the extras starts.
constexpr f32 EXTRAS_LAUNCH_FADE = 0.2f;

void ExtrasFadeToBlack(ScriptManager_G* scripts) {
    auto* hud = static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas());
    if (hud) hud->StartFadeToBlack(EXTRAS_LAUNCH_FADE, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
}

// The level agent's after-menu buffer 0, run once the menu closes after its fade.
bool WriteAfterMenu(ScriptManager_G* scripts, const char* line) {
    LevelAgent_G* level = scripts->GetLevelAgent().IsValid() ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent().GetPtr()) : nullptr;
    char* buffer = level ? level->GetAfterMenuBuffer(0) : nullptr;
    if (!buffer) return false;
    std::snprintf(buffer, LevelAgent_G::CommandSize, "%s", line);
    return true;
}

}  // namespace

Championship* Championship::Find(const Name_Z& name) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<Championship*>(scripts->GetChampionship(name)) : nullptr;
}

MultiGame* MultiGame::Find(const Name_Z& name) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<MultiGame*>(scripts->GetMultiGame(name)) : nullptr;
}

MissionDef_G* SologamePurchase::FindMission(const char* level, const char* mission) {
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    // Without a level name the script manager would take the current level's.
    return scripts && level && level[0] ? scripts->GetMission(level, mission) : nullptr;
}

bool SologamePurchase::PlayMission() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionDef_G* mission = GetMission();
    if (!scripts || !mission) return false;
    LevelData_G* level = scripts->GetLevelData(scripts->GetLevelDataIdForMission(mission));
    if (!level) return false;
    if (LevelAdvancement_G* adv = level->GetAdvancement()) adv->LevelUnlocked = 1;
    char line[LevelAgent_G::CommandSize];
    std::snprintf(line, sizeof line, "PlayLevel %s P_KAVO", level->LevelName.Get());
    if (!WriteAfterMenu(scripts, line)) return false;
    ExtrasFadeToBlack(scripts);
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
    mission->SetOpened(true);
    mission->SetWon(false, false);
    OSReport("Extras: level %s played for its mission %08x, launcher %d\n", level->LevelName.Get(),
             static_cast<unsigned>(mission->MissionName.GetID()), static_cast<int>(MissionManager_G::IsMissionLaunchedFrom()));
    return true;
}

void MultiGameToBePlayed::Play() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const MultiGame* game = GetMultiGame();
    LevelData_G* level = game ? game->GetLevel(LevelIndex) : nullptr;
    if (!scripts || !level) return;
    char line[LevelAgent_G::CommandSize];
    if (game->GetIAPlayers() == 2)
        std::snprintf(line, sizeof line, "PlayLevelMulti %s P_KAVO P_OTTAK P_AIMOSK P_AILYSA", level->LevelName.Get());
    else
        std::snprintf(line, sizeof line, "PlayLevelMulti %s P_KAVO P_LYSA_M", level->LevelName.Get());
    if (!WriteAfterMenu(scripts, line)) return;
    ExtrasFadeToBlack(scripts);
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
    static_cast<LevelAgent_G*>(scripts->GetLevelAgent().GetPtr())->RemoveNeedToPlacePlayer();
    LevelAdvancement_G* adv = level->GetAdvancement();
    for (s32 i = 0; adv && i < adv->GetNbMissions(); ++i)
        if (MissionDef_G* m = adv->GetMission(i); m && m->Type != MISSION_TYPE_CHECK) m->SetOpened(true);
}

void ChampionshipToBePlayed::RegisterHighScore(MissionDef_G* mission) {
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    const MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    const MissionTemplate_G* running = missions && mission ? missions->GetMissionTemplate(mission) : nullptr;
    // Without its running mission the round's recorded time stands for it.
    RegisterTime(mission, running ? running->GetMissionRunningTime() : mission ? mission->CurrentTime.Seconds : -1.0f);
}

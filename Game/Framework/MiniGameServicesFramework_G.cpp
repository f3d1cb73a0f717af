// What the mini-games ask of the game above their folder (MiniGameTools_G's hooks): the
// interface sounds through the script manager, the end cutscenes in the current level, the
// level's text variables, the session's music zone, the multiplayer games' players, names and
// fade, and the computer racers' course. Installed at the program's start.
#include "Game/Creatures/GuardHooks_G.h"
#include "Game/Extras/MultiPlayerGameToBePlayed.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Interface/MultiPlayers_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/Mission_Multi_Race.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Items/LiquidFlow_G.h"

namespace {
// Fills the function hooks through which the mini-games, the multiplayer screens and the computer
// racers reach the script manager, the current level and the running mission.
// InstallMiniGameServices sets only hooks that are still empty, so one installed earlier stays and
// a second call changes nothing. The functions capture nothing and look up their managers on every
// call, which lets them be installed before a script manager or a level exists. Where the manager
// or object they need is missing, they do nothing or answer 0, false or null.
LevelData_G* MiniGameLevelData() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? static_cast<LevelData_G*>(s->GetCurrentLevelData().GetPtr()) : nullptr;
}
// The extras' multiplayer game being played, null when none.
const MultiPlayerGameToBePlayed* MultiNames() {
    // The cast is checked because what is to be played may be of another kind; it then gives null,
    // as it does when nothing is set.
    const HVBGameMgr_G* mgr = HVBGameMgr_G::GetCurrent();
    return mgr ? dynamic_cast<const MultiPlayerGameToBePlayed*>(mgr->GetIsToBePlayed()) : nullptr;
}
}  // namespace

void InstallMiniGameServices() {
    // The pointer's hit test has its own hook table and is installed by MiniGameTools_G, under the
    // same rule that an existing hook stays.
    if (!gPagePointerHooks.HitTest) MiniGameTools_G::InstallPointerHitTest();
    if (!gMiniGameHooks.PlayInterfaceSound)
        gMiniGameHooks.PlayInterfaceSound = [](s32 id) {
            if (ScriptManager_G* s = ScriptManager_G::Get()) s->PlayMenuSoundNoRepeat(id);
        };
    if (!gMiniGameHooks.StopInterfaceSound)
        gMiniGameHooks.StopInterfaceSound = [](s32 id) {
            if (ScriptManager_G* s = ScriptManager_G::Get()) s->StopMenuSound(id);
        };
    if (!gMiniGameHooks.PlayRtc)
        gMiniGameHooks.PlayRtc = [](const char* name) {
            LevelData_G* level = MiniGameLevelData();
            // Without a level the cutscene is still requested, with an empty level name in place
            // of a null pointer.
            EXT_NoStackLoadAndPlayRtc(name, level ? level->LevelName.Get() : "", nullptr, true, nullptr);
        };
    if (!gMiniGameHooks.AddTextVariable)
        gMiniGameHooks.AddTextVariable = [](const char* name, const char* value) {
            ScriptManager_G* s = ScriptManager_G::Get();
            auto* level = s ? static_cast<LevelAgent_G*>(s->GetLevelAgent().GetPtr()) : nullptr;
            // The level agent takes the text, so without a script manager or a level the variable
            // is dropped and not kept for later.
            if (level) level->AddTextVariable(name, value);
        };
    if (!gMiniGameHooks.SetSessionMusic)
        gMiniGameHooks.SetSessionMusic = [] {
            LevelData_G* level = MiniGameLevelData();
            ScriptManager_G* s = ScriptManager_G::Get();
            MusicManager_G* music = s ? s->GetMusicManager() : nullptr;
            // Entry 0 of the level's music is the one that MenuManager_G::RestartLevelMusic also
            // picks, so both return to the same zone.
            if (level && music) music->SetMusicZone(level->GetMusicId(0));
        };
    // The remote's bonus games.
    if (!gMiniGameHooks.PercentAfterAction)
        gMiniGameHooks.PercentAfterAction = [](s32 marker) {
            Player_G* p = MiniGameTools_G::MainPlayer();
            PlayAnim_Z* anim = p ? p->GetAnimPlayer() : nullptr;
            // Measures the main player's animation on layer 0 only. Without a player or an
            // animation player the answer is 0.0, the same value as no progress after the marker.
            return anim ? GetPercentAfterAction(anim->GetLayer(0).Anim, anim, marker) : 0.0f;
        };
    if (!gMiniGameHooks.PlayVibration)
        gMiniGameHooks.PlayVibration = [](s32 pattern, s32 strength) {
            // The first argument is fixed at 0, so the hook's callers cannot choose another one;
            // the whole-number strength is converted to the float that the script manager takes.
            if (ScriptManager_G* s = ScriptManager_G::Get()) s->PlayVibration(0, pattern, static_cast<f32>(strength));
        };
    if (!gMiniGameHooks.StopAllVibrations)
        gMiniGameHooks.StopAllVibrations = [] {
            if (ScriptManager_G* s = ScriptManager_G::Get()) s->StopAllVibrations();
        };
    if (!gMiniGameHooks.ClearWashed)
        gMiniGameHooks.ClearWashed = [] {
            ScriptManager_G* s = ScriptManager_G::Get();
            // Scene manager 5 is cast with a check: if that place is empty or holds another class,
            // nothing is cleared.
            if (auto* liquid = s ? dynamic_cast<LiquidFlow_G*>(s->GetSceneManager(5).GetPtr()) : nullptr) liquid->ClearWashed();
        };
    if (!gMiniGameHooks.FadeToBlackNow)
        gMiniGameHooks.FadeToBlackNow = [] {
            ScriptManager_G* s = ScriptManager_G::Get();
            auto* hud = s ? static_cast<GlobalInGameDatas_G*>(*s->GetInGameDatas()) : nullptr;
            // The multiplayer hook below starts its fade with the same arguments, so a change to
            // one fade belongs in both.
            if (hud) hud->StartFadeToBlack(0.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
        };
    // The multiplayer games' players, names and fade.
    if (!gMultiPlayersHooks.NbPlayers)
        gMultiPlayersHooks.NbPlayers = [] {
            ScriptManager_G* s = ScriptManager_G::Get();
            // Answering 0 without a script manager means that a loop over the players simply does
            // not run.
            return s ? s->GetNbPlayer() : 0;
        };
    if (!gMultiPlayersHooks.GetPlayer)
        gMultiPlayersHooks.GetPlayer = [](s32 i) {
            ScriptManager_G* s = ScriptManager_G::Get();
            return s ? s->GetMainPlayer(i) : nullptr;
        };
    // Uses the same lookup as PlayerName, so the two agree on whether there is a list. A list that
    // exists can still give a null name for an index beyond its end.
    if (!gMultiPlayersHooks.NameListExists) gMultiPlayersHooks.NameListExists = [] { return MultiNames() != nullptr; };
    if (!gMultiPlayersHooks.PlayerName)
        gMultiPlayersHooks.PlayerName = [](s32 i) -> const char* {
            const MultiPlayerGameToBePlayed* g = MultiNames();
            // The index is checked against the list's own count: with two names, 0 and 1 give a
            // text, while 2 and -1 give null. Callers must be ready for null.
            return g && i >= 0 && i < g->GetNbPlayerNames() ? g->GetPlayerName(i).Text : nullptr;
        };
    if (!gMultiPlayersHooks.FadeToBlackNow)
        gMultiPlayersHooks.FadeToBlackNow = [] {
            ScriptManager_G* s = ScriptManager_G::Get();
            if (BaseInGameDatas_G* hud = s ? static_cast<GlobalInGameDatas_G*>(*s->GetInGameDatas()) : nullptr)
                hud->StartFadeToBlack(0.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
        };
    // The computer racers' course: the running multiplayer race's track.
    if (!gGuardHooks.IsMissionTypeActive)
        gGuardHooks.IsMissionTypeActive = [](s32 type) {
            MissionManager_G* m = MissionTemplate_G::Manager();
            // The hook passes the type as a plain number, which must be a MISSION_TYPE value. The
            // null argument says that the mission itself is not wanted, unlike in GetRaceSpline.
            return m && m->IsMissionActive(static_cast<MISSION_TYPE>(type), nullptr);
        };
    if (!gGuardHooks.GetRaceSpline)
        gGuardHooks.GetRaceSpline = []() -> Node_Z* {
            MissionManager_G* m = MissionTemplate_G::Manager();
            MissionTemplate_G* running = nullptr;
            // The running mission is read only after a true answer; otherwise there is no race,
            // and null tells the caller that there is no course.
            if (!m || !m->IsMissionActive(MISSION_TYPE_MULTI_RACE, &running)) return nullptr;
            auto* race = dynamic_cast<Mission_Multi_Race*>(running);
            SplineInfo_G info;
            // All three steps must succeed: the mission is a Mission_Multi_Race, it supplies its
            // spline info, and the info's handle yields a node. The node is returned as a plain
            // pointer, since info ends with this call.
            return race && race->GetSplineInfo(info) ? static_cast<Node_Z*>(info.Node.GetPtr()) : nullptr;
        };
}

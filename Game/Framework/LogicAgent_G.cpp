// The logic agents' sequences: the game activation, pause and unpause of a playable level, the
// front-end menu's start and launch, and the bloom set-up both of them run.
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/Player_G.h"
#include "Engine/Scene/CameraEngine_Z.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/LoadingDraw_C.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Game/Services/PaddleChecker_G.h"
#include "Game/Services/PersoLight_G.h"

// The program's pause, held by the program's frame loop.
bool ProgramPause();
void ProgramUnPause();

namespace {
constexpr u32 KIND_INGAME_LOGIC = 0x20;
constexpr u32 KIND_MENU_LOGIC = 0x40;

// Null without a script manager, so callers test the result before they touch the HUD.
GlobalInGameDatas_G* LogicHud(ScriptManager_G* scripts) {
    return scripts ? static_cast<GlobalInGameDatas_G*>(scripts->GetInGameDatas()->GetPtr()) : nullptr;
}

void DeclareLogicDefault(ABC_Behavior* bhv) { bhv->AddPublicCategory(CAT_DEFAULT, "cat_default"); }

// The music zone of the current level (its first music).
void MusicOfLevel(ScriptManager_G* scripts) {
    // Run on activation, on the menu's start and on leaving a pause. PauseGame stops the streamed
    // sound, so StopPauseGame comes through here to set the zone again.
    MusicManager_G* music = scripts ? scripts->GetMusicManager() : nullptr;
    const LevelData_G* level = scripts ? static_cast<const LevelData_G*>(scripts->GetCurrentLevelData()) : nullptr;
    if (music && level) music->SetMusicZone(level->GetMusicId(0));
}

// A character placed by hand in the map: a lod node whose object carries a character's name and
// that is no player's node. Reported only; nothing follows from it.
void ReportHandPlacedCharacters(ScriptManager_G* scripts, const Game_Z* game) {
    const World_Z* world = game ? static_cast<const World_Z*>(game->World) : nullptr;
    if (!world || !scripts) return;
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> lods;
    world->GetNodesByObjectType(lods, OBJ_LOD);
    for (s32 i = 0; i < lods.GetSize(); ++i) {
        // Players are told apart by node identity, not by name: a player's own node may carry a
        // character's name and must not be reported.
        const Node_Z* node = lods[i];
        const BaseObject_Z* object = node ? node->GetObject() : nullptr;
        if (!object) continue;
        bool isPlayer = false;
        for (s32 p = 0; p < game->PlayerAgents.GetSize(); ++p)
            if (const LodAgent_Z* a = game->PlayerAgents[p]; a && a->GetNode() == node) isPlayer = true;
        if (isPlayer) continue;
        for (s32 c = 0; c < scripts->GetNbCharacter(); ++c) {
            const CharsData_G* chr = static_cast<const CharsData_G*>(scripts->GetCharacter(c).GetPtr());
            // The object's name is compared with a Name_Z built from the character's text. The
            // loop runs on after a match, so two entries of the same name give two reports.
            if (chr && object->GetName() == Name_Z(static_cast<const char*>(chr->Name))) {
                char report[80];
                snprintf(report, sizeof report, "Character %s placed by hand in the map", static_cast<const char*>(chr->Name));
                ExceptionFonc_Z("character", __FILE__, __LINE__, report);
            }
        }
    }
}

// Hands the line to the console's command queue; without a console the line is dropped.
void QueueLogicLine(const char* line) {
    if (gData.Cons) gData.Cons->PushCommand(line, false);
}

void Renderer(u32 bit, bool on) {
    if (!gData.MainRdr) return;
    if (on)
        gData.MainRdr->EnableEffectFlag(bit);
    else
        gData.MainRdr->DisableEffectFlag(bit);
}

// Each player agent of the game, through f.
template <class F> void ForPlayers(const Game_Z* game, F&& f) {
    // The dynamic cast passes over empty handles and agents that are not Player_G, so f gets a
    // live player each time. A null game calls f for nobody.
    if (!game) return;
    for (s32 i = 0; i < game->PlayerAgents.GetSize(); ++i)
        if (Player_G* p = dynamic_cast<Player_G*>(game->PlayerAgents[i].GetPtr())) f(*p);
}
}  // namespace

void SetUpBloom() {
    // Starts from opaque grey and lets the "BLOOM" material's diffuse colour replace it. Without
    // the built-in bloom material it returns early and leaves the renderer's flag as it was.
    SystemDatas_Z* datas = gData.SystemDatas;
    Material_Z* bloom = datas ? static_cast<Material_Z*>(datas->GetBloomMaterial().GetPtr()) : nullptr;
    if (!bloom) return;
    Color c(0.35f, 0.35f, 0.35f, 1.0f);
    const MaterialAnim_ZHdl named = datas->GetMaterialByName(Name_Z("BLOOM"));
    if (MaterialAnim_Z* anim = named; anim)
        if (const Material_Z* m = *anim->GetMaterial()) c = m->Diffuse;
    // Alpha decides whether the pass runs: the default 1.0 turns it on, a "BLOOM" material with
    // alpha 0 turns it off. The colour is written to the built-in material in both cases.
    Renderer(RENDERER_BLOOM, c.a > 0.0f);
    bloom->Diffuse = c;
    bloom->Changed();
}

// Base.

void LogicAgent_G::InitClass() {
    Agent_Z::InitClass();
    LogicAgent_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(LogicAgent_G::ActivateGame));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(LogicAgent_G::BlockedFaderBhv));
    temp.GetCategoriesKeptOnReset().Flush();
}

// Both derived agents call this first and then set their own values over it, such as the menu's
// PausePlayer of 0.
void LogicAgent_G::Init() {
    Agent_Z::Init();
    EnableScriptFlag(AGENT_RUNS_IN_PAUSE);
    _ActivateBehavior(ABC_BEHAVIOR_FN(LogicAgent_G::ActivateGame), -1);
    PausePlayer = PauseSpare = -1;
    Active = false;
    // The menu manager is made once: a later Init finds the handle valid and keeps the same one.
    // Its owner is set before InitAfterSharedLoad runs.
    if (gData.ClassMgr && !MenuMgr.IsValid()) {
        MenuMgr = MenuManager_GHdl(gData.ClassMgr->NewObject(Name_Z("MenuManager_G")));
        if (MenuManager_G* menus = MenuMgr) {
            menus->OwnerAgent = GetHandle();
            menus->InitAfterSharedLoad();
        }
    }
}

// A false answer from the base ends the marking here. Otherwise the menu manager is marked too,
// since this agent holds it by handle.
bool LogicAgent_G::MarkHandles() {
    if (!BaseObject_Z::MarkHandles()) return false;
    if (MenuMgr.IsValid() && gData.ClassMgr) gData.ClassMgr->MarkHandles(MenuMgr);
    return true;
}

// The game is passed on to the shared HUD and the menu manager, which keeps its own handle. A
// change of game must go through here, or the manager's handle would still name the old one.
void LogicAgent_G::SetGame(const Game_ZHdl& game) {
    Game = game;
    if (GlobalInGameDatas_G* hud = LogicHud(ScriptManager_G::Get())) hud->InitInGame3D(game);
    if (MenuManager_G* menus = MenuMgr) menus->Game = game;
}

// Activation wins when both messages came in the same run. GameLogicAgent_G overrides this whole
// method and does not call it.
void LogicAgent_G::OnGameMessages(bool activated, bool deactivated) {
    if (activated) {
        GlobalInGameDatas_G* hud = LogicHud(ScriptManager_G::Get());
        if (hud) hud->StopSepiaFilter(0, 0);
        // No fade from black while a real-time cutscene plays.
        if (hud && !RtcScriptAgent_G::IsPlayingRtc()) hud->StartFadeFromBlack(0.3f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    } else if (deactivated) {
        // A virtual call, empty in the base: a derived agent that holds something lets go of it
        // here.
        LogicAgentRemoved();
        Renderer(RENDERER_DOF, false);
    }
}

void LogicAgent_G::OnUnblockFader() {
    if (GlobalInGameDatas_G* hud = LogicHud(ScriptManager_G::Get())) hud->SetBlockFader(false);
}

// The condition step asks whether either message came, and the action step reads both again,
// because one run can carry the two. What is done with them is left to the virtual OnGameMessages,
// so a derived class can change the reaction without a new behaviour.
int LogicAgent_G::ActivateGame(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(LogicAgent_G::ActivateGame), DeclareLogicDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return (Message(LOGIC_MSG_ACTIVATED) || Message(LOGIC_MSG_DEACTIVATED)) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) {
            const bool activated = Message(LOGIC_MSG_ACTIVATED) != 0;
            const bool deactivated = Message(LOGIC_MSG_DEACTIVATED) != 0;
            OnGameMessages(activated, deactivated);
            return 0;
        }
        return BHV_DEFAULT;
    });
}

int LogicAgent_G::BlockedFaderBhv(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(LogicAgent_G::BlockedFaderBhv), DeclareLogicDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(LOGIC_MSG_UNBLOCK_FADER) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) {
            OnUnblockFader();
            // Switches itself off after one message, so it has to be activated again before each
            // blocked fader. Init does not activate it.
            _DeactivateBehavior(ABC_BEHAVIOR_FN(LogicAgent_G::BlockedFaderBhv));
            return 0;
        }
        return BHV_DEFAULT;
    });
}

// In-game.

void GameLogicAgent_G::InitClass() {
    LogicAgent_G::InitClass();
    GameLogicAgent_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(GameLogicAgent_G::ActivateGame));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(GameLogicAgent_G::StopPauseGameBhv));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(GameLogicAgent_G::GameReseted));
    temp.GetCategoriesKeptOnReset().Flush();
}

void GameLogicAgent_G::Init() {
    LogicAgent_G::Init();
    EnableKindFlag(KIND_INGAME_LOGIC);
    EnableScriptFlag(AGENT_RUNS_IN_PAUSE);
    // GameLogicAgent_G declares no ActivateGame of its own, so this names the inherited behaviour;
    // its OnGameMessages makes the difference.
    _ActivateBehavior(ABC_BEHAVIOR_FN(GameLogicAgent_G::ActivateGame), -1);
    _ActivateBehavior(ABC_BEHAVIOR_FN(GameLogicAgent_G::GameReseted), -1);
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (BaseInGameDatas_G* hud = LogicHud(scripts)) hud->OwnerAgent = GetHandle();
    PausePlayer = -1;
    FirstActivation = FirstActivationDone = true;
    CompanionAgent = Agent_ZHdl();
    // consoleBoot is shared by all logic agents and used up by the first that reads it. When a
    // playable level starts the program, the basic inputs are set here, and a front-end menu
    // started later finds 0 and takes its ordinary path.
    if (consoleBoot == 1) {
        consoleBoot = 0;
        if (PaddleChecker_G* pads = scripts ? scripts->GetPaddleChecker() : nullptr) pads->SetBasicInputs();
    }
}

void GameLogicAgent_G::OnGameMessages(bool activated, bool deactivated) {
    if (activated) {
        RunActivation();
    } else if (deactivated) {
        Active = false;
        LogicAgentRemoved();
    }
}

// The order matters: the mission manager's StartGameActivation and EndGameActivation enclose the
// other steps, and the volumes, lights and level agent are ready before the missions'
// GameActivated. Two games are in play: "first" is the manager's game 0, used for lights, players
// and companion, while Game is this agent's own.
void GameLogicAgent_G::RunActivation() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    GlobalInGameDatas_G* hud = LogicHud(scripts);
    Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    Active = true;
    // The console line depends on FastPlay: 1.5 with it, 1.0 without it or without a script
    // manager.
    QueueLogicLine(scripts && scripts->FastPlay ? "stf 1.5" : "STF 1.0");
    if (scripts && scripts->GetNbPlayer() < 2) ReportHandPlacedCharacters(scripts, Game);
    if (missions) missions->StartGameActivation();
    if (scripts) scripts->RemoveAllMaterialLib(Name_Z("LOADING"), false);
    if (LoadingDraw_C* loading = scripts ? scripts->GetLoadingScreen() : nullptr) loading->EndDrawLoadingBitmap();
    // Every mission volume reads its parameters and applies its start-up rules.
    MissionVolumeAgent_G::InitAllVolumes();
    if (PersoLight_G* lights = scripts ? scripts->GetPersoLight() : nullptr)
        lights->GameActivated(first ? Game_ZHdl(first->GetHandle()) : Game_ZHdl());
    LevelAgent_G* level = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
    if (level) level->GameActivated();
    if (missions) missions->GameActivated();
    MusicOfLevel(scripts);
    SetUpBloom();
    if (hud) hud->GameActivated();
    if (level && scripts && scripts->GetNbCharacter() > 0) {
        const CharsData_G* chr = static_cast<const CharsData_G*>(scripts->GetCharacter(0).GetPtr());
        // At most 15 characters of the first character's name are copied, so a 20-letter name
        // loses its last five.
        if (chr) snprintf(level->CharacterText, sizeof level->CharacterText, "%.15s", static_cast<const char*>(chr->Name));
    }
    Game_Z::m_AddStartBaseName.Empty();
    // The flag is tested once, outside the loop, so every player of the first game is activated
    // even though the first call clears it. With no player found it stays true and the next
    // activation tries again.
    if (FirstActivation) {
        ForPlayers(first, [this](Player_G& p) {
            FirstActivation = false;
            p.ActivateGame();
        });
    }
    if (hud) hud->StopSepiaFilter(0, 0);
    for (u32 i = 0; i < Creatures_G::GetAgentCount(); ++i) {
        Creatures_G* c = Creatures_G::GetIndAgent(i);
        // Restores only creatures that carry the suspend flag without the restore flag; the others
        // are left as they are.
        if (c && (c->AgentFlags & AGENT_FLAG_SUSPEND_KEEPS) && !(c->AgentFlags & AGENT_FLAG_RESTORE_KEEPS)) c->Restore();
    }
    FirstActivationDone = false;
    // The handle is kept so that LogicAgentRemoved can delete the agent from the same game 0.
    if (first)
        CompanionAgent = Agent_ZHdl(first->CreateAgentForSystemObject(Name_Z("F_QIVRANE_RTC"), Name_Z("QivraneAgent"),
                                                                      Node_ZHdl(), 0x4000000, 0));
    if (missions) missions->EndGameActivation();
    QueueLogicLine("UnMuteSounds");
}

// The companion is deleted through game 0, where RunActivation made it. The handle is then
// emptied, so a second call deletes nothing.
void GameLogicAgent_G::LogicAgentRemoved() {
    Reset();
    Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    if (first && CompanionAgent.IsValid()) first->DeleteAgentOfSystemObject(CompanionAgent);
    CompanionAgent = Agent_ZHdl();
}

// Covers two separate displays: the windows of the shared HUD and the interface held by each
// player of this agent's game.
void GameLogicAgent_G::HideIngameDatas(bool hide) {
    if (GlobalInGameDatas_G* hud = LogicHud(ScriptManager_G::Get())) hud->HideInGameWindows(hide);
    ForPlayers(Game, [hide](Player_G& p) {
        if (hide)
            p.HidePlayerInterface();
        else
            p.ShowPlayerInterface();
    });
}

// The interface is hidden and the sound muted before the program stops, and the menu opens last.
// The agent carries AGENT_RUNS_IN_PAUSE, so it still gets the message that ends the pause.
bool GameLogicAgent_G::PauseGame(s32 player, s32 menuType, MenuParams* params) {
    Renderer(RENDERER_DISTORTION, false);
    PausePlayer = player;
    HideIngameDatas(true);
    if (gData.SoundMgr) {
        // Menu types 2, 12 and 20 take mute state 11, any other takes 3: type 12 gives 11, type 6
        // gives 3.
        gData.SoundMgr->SetMuteState(menuType == 2 || menuType == 12 || menuType == 20 ? 11 : 3);
        gData.SoundMgr->StopStreamSound(-1, 0.0f);
    }
    ProgramPause();
    if (MenuManager_G* menus = MenuMgr) menus->ActiveInGameMenu(6, menuType, params);
    return true;
}

bool GameLogicAgent_G::StopPauseGame() {
    ForPlayers(Game, [](Player_G& p) { p.PauseMenuGuard = 5; });
    // During a real-time cutscene the interface stays hidden, since showing it here would put it
    // over the scene.
    if (!RtcScriptAgent_G::IsPlayingRtc()) HideIngameDatas(false);
    if (MenuManager_G* menus = MenuMgr) menus->DeactivateDatas();
    if (gData.SoundMgr) gData.SoundMgr->SetMuteState(0);
    MusicOfLevel(ScriptManager_G::Get());
    ProgramUnPause();
    return true;
}

void GameLogicAgent_G::OnStopPause() {
    StopPauseGame();
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LevelAgent_G* level = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
    // The same number 122 that brought the agent here now goes to the level agent, with the game's
    // id as its value. A non-null level implies a non-null scripts.
    if (level && gData.GameMgr) scripts->Send(122, level, static_cast<f32>(gData.GameMgr->GetGameId(Game)));
}

void GameLogicAgent_G::OnGameReset() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!scripts) return;
    // The saved level objects are put back before the mission manager hears of the reset, so it
    // finds them already restored.
    scripts->SetLevelObjectsFromSave();
    if (MissionManager_G* missions = scripts->GetMissionManagerPtr()) missions->GameReseted();
}

int GameLogicAgent_G::StopPauseGameBhv(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(GameLogicAgent_G::StopPauseGameBhv), DeclareLogicDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(LOGIC_MSG_LEAVE_PAUSE) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) {
            OnStopPause();
            // One-shot: a later 122 is ignored until the behaviour is activated again. Init leaves
            // it off, unlike GameReseted, which stays on for each reset.
            _DeactivateBehavior(ABC_BEHAVIOR_FN(GameLogicAgent_G::StopPauseGameBhv));
            return 0;
        }
        return BHV_DEFAULT;
    });
}

int GameLogicAgent_G::GameReseted(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(GameLogicAgent_G::GameReseted), DeclareLogicDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(LOGIC_MSG_RESET) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) return OnGameReset(), 0;
        return BHV_DEFAULT;
    });
}

// Front-end menu.

void MenuLogicAgent_G::InitClass() {
    LogicAgent_G::InitClass();
    MenuLogicAgent_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(MenuLogicAgent_G::ActivateGame));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(MenuLogicAgent_G::ReallyStartMenu));
    temp.GetCategoriesKeptOnReset().Flush();
}

void MenuLogicAgent_G::Init() {
    LogicAgent_G::Init();
    PausePlayer = 0;
    EnableKindFlag(KIND_MENU_LOGIC);
    EnableScriptFlag(AGENT_RUNS_IN_PAUSE);
    Spare = 0;
    _ActivateBehavior(ABC_BEHAVIOR_FN(MenuLogicAgent_G::ActivateGame), -1);
    _ActivateBehavior(ABC_BEHAVIOR_FN(MenuLogicAgent_G::ReallyStartMenu), -1);
    if (GlobalInGameDatas_G* hud = LogicHud(ScriptManager_G::Get())) hud->MenuStarted = 0;
}

// Replaces the base behaviour, and its action goes straight to OnStartRequest instead of
// OnGameMessages.
int MenuLogicAgent_G::ActivateGame(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(MenuLogicAgent_G::ActivateGame), DeclareLogicDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return (Message(LOGIC_MSG_ACTIVATED) || Message(LOGIC_MSG_MENU_AGAIN)) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) return OnStartRequest(), 0;
        return BHV_DEFAULT;
    });
}

int MenuLogicAgent_G::ReallyStartMenu(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(MenuLogicAgent_G::ReallyStartMenu), DeclareLogicDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(LOGIC_MSG_START_MENU) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) return StartMenu(), 0;
        return BHV_DEFAULT;
    });
}

void MenuLogicAgent_G::Reset() {
    LogicAgent_G::Reset();
    Spare = 0;
}

f32 MenuLogicAgent_G::OnStartRequest() {
    // StartMenu sets Active, so a request that comes once the menu has opened sends nothing and
    // answers -1.
    if (Active) return -1.0f;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!scripts) return -1.0f;
    // At boot consoleBoot is 1, so 125 is sent with a delay of 1.5 seconds; afterwards it is 0 and
    // the message goes out without one.
    const f32 delay = consoleBoot ? 1.5f : 0.0f;
    if (delay > 0.0f)
        scripts->SendTimed(125, this, delay, -1612.0f);
    else
        scripts->Send(125, this, -1612.0f);
    return delay;
}

void MenuLogicAgent_G::StartMenu() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    Active = true;
    // Only the first camera is changed, and only if its manipulator is a CameraEngine_Z whose node
    // holds a Camera_Z. Any missing link leaves the near clip alone.
    if (Game_Z* g = Game; g && g->CameraAgents.GetSize() > 0)
        if (CameraAgent_Z* cam = g->CameraAgents[0]) {
            const Manipulator_Z* m = cam->GetCameraManipulator(-1);
            const CameraEngine_Z* engine = dynamic_cast<const CameraEngine_Z*>(m);
            const Node_Z* node = engine ? static_cast<const Node_Z*>(engine->GetCameraNode()) : nullptr;
            if (Camera_Z* camera = node ? dynamic_cast<Camera_Z*>(node->GetObject()) : nullptr) camera->SetNearClip(0.05f);
        }
    if (PersoLight_G* lights = scripts ? scripts->GetPersoLight() : nullptr) lights->GameActivated(Game);
    if (MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr) missions->MenuActivated();
    Renderer(RENDERER_FRONT_END, true);
    MusicOfLevel(scripts);
    SetUpBloom();
    // The first start of the program only uses up the boot flag. Later starts come from a level
    // load, so they drop the "LOADING" libraries and end the loading picture.
    if (consoleBoot) {
        consoleBoot = 0;
    } else if (scripts) {
        scripts->RemoveAllMaterialLib(Name_Z("LOADING"), false);
        if (LoadingDraw_C* loading = scripts->GetLoadingScreen()) loading->EndDrawLoadingBitmap();
        if (GlobalInGameDatas_G* hud = LogicHud(scripts)) hud->MenuStarted = 0;
    }
    if (MenuManager_G* menus = MenuMgr) menus->ActiveInGameMenu(0, mainMenuActivation, nullptr);
    // Set after the opening has used it: the first menu gets 0, later ones 1. The value is static,
    // so it outlives this agent.
    mainMenuActivation = 1;
}

void MenuLogicAgent_G::LaunchGame(s32 index, bool newGame) {
    (void)newGame;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LevelAgent_G* level = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
    // The fade flags are set only for a chosen level; a negative index, meaning the running game,
    // leaves the level agent's flags alone.
    if (index >= 0 && level) {
        level->FadeInOnActivation = level->FadeInOnRegister = level->FadeAfterRtc = 1;
        level->NextLevelTextSet = 0;
    }
    if (MenuManager_G* menus = MenuMgr) menus->DeactivateDatas();
    if (MusicManager_G* music = scripts ? scripts->GetMusicManager() : nullptr) music->SetMusicZone(0);
    Renderer(RENDERER_FRONT_END, false);
    if (index < 0 && gData.GameMgr) {
        const s32 games = gData.GameMgr->GetNbGames();
        // The count stands for "none found". With two games of which the second is in-game, index
        // becomes 1; with no in-game logic agent it stays 2, one past the last.
        index = games;
        for (s32 i = 0; i < games; ++i) {
            const Game_Z* g = gData.GameMgr->GetGame(i);
            const LogicAgent_G* logic = g && scripts ? static_cast<const LogicAgent_G*>(scripts->GetLogicAgent(Game_ZHdl(g->GetHandle()))) : nullptr;
            if (logic && logic->GetGameType() == 1) {
                index = i;
                break;
            }
        }
    }
    // A fade of no time: the level agent hears message 120 with the index at once, from here.
    if (BaseInGameDatas_G* hud = LogicHud(scripts)) hud->StartFadeToBlack(0.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    if (level && scripts) scripts->Send(120, level, static_cast<f32>(index));
}

// The logic agents' sequences: the game activation, pause and unpause of a playable level, the
// front-end menu's start and launch, and the bloom set-up both of them run.
#include "Game/Framework/LogicAgent_G.h"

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
#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"

// The program's pause, held by the program's frame loop.
bool ProgramPause();
void ProgramUnPause();

namespace {
constexpr u32 KIND_INGAME_LOGIC = 0x20;
constexpr u32 KIND_MENU_LOGIC = 0x40;

BaseInGameDatas_G* Hud(ScriptManager_G* scripts) {
    return scripts ? static_cast<BaseInGameDatas_G*>(scripts->GetInGameDatas()->GetPtr()) : nullptr;
}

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
    if (!game) return;
    for (s32 i = 0; i < game->PlayerAgents.GetSize(); ++i)
        if (Player_G* p = dynamic_cast<Player_G*>(game->PlayerAgents[i].GetPtr())) f(*p);
}
}  // namespace

void SetUpBloom() {
    SystemDatas_Z* datas = gData.SystemDatas;
    Material_Z* bloom = datas ? static_cast<Material_Z*>(datas->GetBloomMaterial().GetPtr()) : nullptr;
    if (!bloom) return;
    Color c(0.35f, 0.35f, 0.35f, 1.0f);
    const MaterialAnim_ZHdl named = datas->GetMaterialByName(Name_Z("BLOOM"));
    if (MaterialAnim_Z* anim = named; anim)
        if (const Material_Z* m = *anim->GetMaterial()) c = m->Diffuse;
    Renderer(RENDERER_BLOOM, c.a > 0.0f);
    bloom->Diffuse = c;
    bloom->Changed();
}

// Base.

void LogicAgent_G::Init() {
    Agent_Z::Init();
    EnableScriptFlag(AGENT_RUNS_IN_PAUSE);
    PausePlayer = PauseSpare = -1;
    Active = false;
    if (gData.ClassMgr && !MenuMgr.IsValid()) {
        MenuMgr = MenuManager_GHdl(gData.ClassMgr->NewObject(Name_Z("MenuManager_G")));
        if (MenuManager_G* menus = MenuMgr) {
            menus->OwnerAgent = GetHandle();
            menus->InitAfterSharedLoad();
        }
    }
}

bool LogicAgent_G::MarkHandles() {
    if (!BaseObject_Z::MarkHandles()) return false;
    if (MenuMgr.IsValid() && gData.ClassMgr) gData.ClassMgr->MarkHandles(MenuMgr);
    return true;
}

void LogicAgent_G::SetGame(const Game_ZHdl& game) {
    Game = game;
    if (MenuManager_G* menus = MenuMgr) menus->Game = game;
}

void LogicAgent_G::OnGameMessages(bool activated, bool deactivated) {
    if (activated) {
        // The cutscene script is not kept yet: no cutscene ever plays over the fade in.
        if (BaseInGameDatas_G* hud = Hud(ScriptManager_G::Get()))
            hud->StartFadeFromBlack(0.3f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    } else if (deactivated) {
        LogicAgentRemoved();
        Renderer(RENDERER_DOF, false);
    }
}

// In-game.

void GameLogicAgent_G::Init() {
    LogicAgent_G::Init();
    EnableKindFlag(KIND_INGAME_LOGIC);
    EnableScriptFlag(AGENT_RUNS_IN_PAUSE);
    if (ScriptManager_G* scripts = ScriptManager_G::Get())
        if (BaseInGameDatas_G* hud = Hud(scripts)) hud->OwnerAgent = GetHandle();
    PausePlayer = -1;
    FirstActivation = FirstActivationDone = true;
    CompanionAgent = Agent_ZHdl();
    // The pad checker's basic inputs are set by the pad checker once it is kept.
    if (consoleBoot == 1) consoleBoot = 0;
}

void GameLogicAgent_G::OnGameMessages(bool activated, bool deactivated) {
    if (activated) {
        RunActivation();
    } else if (deactivated) {
        Active = false;
        LogicAgentRemoved();
    }
}

void GameLogicAgent_G::RunActivation() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    Active = true;
    QueueLogicLine(scripts && scripts->FastPlay ? "stf 1.5" : "STF 1.0");
    // The hand-placed character check, the missions, the loading screen, the mission volumes, the
    // character light and the music belong to subsystems not kept yet: their steps are skipped.
    if (scripts) scripts->RemoveAllMaterialLib(Name_Z("LOADING"), false);
    LevelAgent_G* level = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
    if (level) level->GameActivated();
    SetUpBloom();
    if (level && scripts && scripts->GetNbCharacter() > 0) {
        const CharsData_G* first = static_cast<const CharsData_G*>(scripts->GetCharacter(0).GetPtr());
        if (first) snprintf(level->CharacterText, sizeof level->CharacterText, "%.15s", static_cast<const char*>(first->Name));
    }
    Game_Z::m_AddStartBaseName.Empty();
    if (FirstActivation) {
        const Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
        ForPlayers(first, [this](Player_G& p) {
            FirstActivation = false;
            p.ActivateGame();
        });
    }
    FirstActivationDone = false;
    if (Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr)
        CompanionAgent = Agent_ZHdl(first->CreateAgentForSystemObject(Name_Z("F_QIVRANE_RTC"), Name_Z("QivraneAgent"),
                                                                      Node_ZHdl(), 0x4000000, 0));
    QueueLogicLine("UnMuteSounds");
}

void GameLogicAgent_G::LogicAgentRemoved() {
    Reset();
    Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    if (first && CompanionAgent.IsValid()) first->DeleteAgentOfSystemObject(CompanionAgent);
    CompanionAgent = Agent_ZHdl();
}

void GameLogicAgent_G::HideIngameDatas(bool hide) {
    ForPlayers(Game, [hide](Player_G& p) {
        if (hide)
            p.HidePlayerInterface();
        else
            p.ShowPlayerInterface();
    });
}

bool GameLogicAgent_G::PauseGame(s32 player, s32 menuType, void* params) {
    (void)params;
    Renderer(RENDERER_DISTORTION, false);
    PausePlayer = player;
    HideIngameDatas(true);
    if (gData.SoundMgr) {
        gData.SoundMgr->SetMuteState(menuType == 2 || menuType == 12 || menuType == 20 ? 11 : 3);
        gData.SoundMgr->StopStreamSound(-1, 0.0f);
    }
    ProgramPause();
    // The in-game menu opens through the menu manager once the menus are kept.
    return true;
}

bool GameLogicAgent_G::StopPauseGame() {
    ForPlayers(Game, [](Player_G& p) { p.PauseMenuGuard = 5; });
    HideIngameDatas(false);
    if (gData.SoundMgr) gData.SoundMgr->SetMuteState(0);
    ProgramUnPause();
    return true;
}

void GameLogicAgent_G::OnStopPause() {
    StopPauseGame();
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LevelAgent_G* level = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
    if (level && gData.GameMgr) scripts->Send(122, level, static_cast<f32>(gData.GameMgr->GetGameId(Game)));
}

void GameLogicAgent_G::OnGameReset() {
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->SetLevelObjectsFromSave();
}

// Front-end menu.

void MenuLogicAgent_G::Init() {
    LogicAgent_G::Init();
    PausePlayer = 0;
    EnableKindFlag(KIND_MENU_LOGIC);
    EnableScriptFlag(AGENT_RUNS_IN_PAUSE);
    Spare = 0;
}

void MenuLogicAgent_G::Reset() {
    LogicAgent_G::Reset();
    Spare = 0;
}

f32 MenuLogicAgent_G::OnStartRequest() {
    if (Active) return -1.0f;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!scripts) return -1.0f;
    const f32 delay = consoleBoot ? 1.5f : 0.0f;
    if (delay > 0.0f)
        scripts->SendTimed(125, this, delay, -1612.0f);
    else
        scripts->Send(125, this, -1612.0f);
    return delay;
}

void MenuLogicAgent_G::ReallyStartMenu() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    Active = true;
    Renderer(RENDERER_FRONT_END, true);
    SetUpBloom();
    if (consoleBoot) {
        consoleBoot = 0;
    } else if (scripts) {
        scripts->RemoveAllMaterialLib(Name_Z("LOADING"), false);
    }
    // The front-end menu opens with this type through the menu manager once the menus are kept.
    mainMenuActivation = 1;
}

void MenuLogicAgent_G::LaunchGame(s32 index, bool newGame) {
    (void)newGame;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LevelAgent_G* level = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
    if (index >= 0 && level) {
        level->FadeInOnActivation = level->FadeInOnRegister = level->FadeAfterRtc = 1;
        level->NextLevelTextSet = 0;
    }
    Renderer(RENDERER_FRONT_END, false);
    if (index < 0 && gData.GameMgr) {
        const s32 games = gData.GameMgr->GetNbGames();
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
    if (BaseInGameDatas_G* hud = Hud(scripts)) hud->StartFadeToBlack(0.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    if (level && scripts) scripts->Send(120, level, static_cast<f32>(index));
}

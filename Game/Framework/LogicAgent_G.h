// The logic agents: the script agent of one game that turns the engine's game messages (94 game
// activated, 95 deactivated, 96 reset) into the game's own activation, pause and reset sequences.
// LogicAgent_G is the base (the game's menu manager, the fade in on activation); GameLogicAgent_G
// serves a playable level, MenuLogicAgent_G the front-end menu level. StreamGameAgent_G is the
// stream agent told when a level's packed file has been read. Main thread only; the agents also run
// while the program is paused, so their steps are how the game leaves a pause.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/StreamAgent_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Game/Menus/MenuManager_G.h"

DECLARE_HDL_Z(LogicAgent_G, Agent_ZHdl);
DECLARE_HDL_Z(GameLogicAgent_G, LogicAgent_GHdl);
DECLARE_HDL_Z(MenuLogicAgent_G, LogicAgent_GHdl);

// The game messages the logic agents read and send.
constexpr int LOGIC_MSG_ACTIVATED = 94, LOGIC_MSG_DEACTIVATED = 95, LOGIC_MSG_RESET = 96;
constexpr int LOGIC_MSG_MENU_AGAIN = 115, LOGIC_MSG_LEAVE_PAUSE = 122, LOGIC_MSG_START_MENU = 125;
constexpr int LOGIC_MSG_UNBLOCK_FADER = 174, LOGIC_MSG_TO_LEVEL = 120;

// The agent flag of agents that run while the program is paused.
constexpr u32 AGENT_RUNS_IN_PAUSE = 0x100000;

class LogicAgent_G : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(LogicAgent_G, Agent_Z)
    // The parent's classes, then ActivateGame and BlockedFaderBhv declared.
    static void InitClass();

    void Init() override;
    bool MarkHandles() override;
    // Its game is the agent's own (Agent_Z::GetGame); the menu manager learns it too.
    virtual void SetGame(const Game_ZHdl& game);
    // 0 the base, 1 the in-game logic agent, 2 the menu's.
    virtual s32 GetGameType() const { return 0; }
    virtual bool PauseGame(s32 player, s32 menuType, MenuParams* params) { (void)player, (void)menuType, (void)params; return true; }
    virtual bool StopPauseGame() { return true; }
    // The game script manager is dropping the agent: it lets go of what it holds.
    virtual void LogicAgentRemoved() {}
    virtual void HideIngameDatas(bool hide) { (void)hide; }
    // The game messages of one run: 94 activated, 95 deactivated.
    virtual void OnGameMessages(bool activated, bool deactivated);
    // Message 174: the fader is released.
    void OnUnblockFader();

    // The behaviours: 94 or 95 (the game messages of the run); 174, one-shot.
    ABC_BEHAVIOR_DECL(ActivateGame);
    ABC_BEHAVIOR_DECL(BlockedFaderBhv);
    MenuManager_G* GetMenuManager() const { return MenuMgr; }
    // The agent of the ghost chef; null when none.
    virtual Agent_ZHdl GetQivraneAgent() const { return Agent_ZHdl(); }

    s32 PausePlayer = -1;
    s32 PauseSpare = -1;
    MenuManager_GHdl MenuMgr;
    bool Active = false;

    // True until the first logic agent has seen the program's first game.
    static inline u8 consoleBoot = 1;
    // The menu type the front-end menu opens with: 0 the first time, 1 afterwards.
    static inline s32 mainMenuActivation = 0;
};

class GameLogicAgent_G : public LogicAgent_G {
public:
    ABC_AGENT_CATEGORIES(GameLogicAgent_G, LogicAgent_G)
    static BaseObject_Z* NewObject() { return new GameLogicAgent_G; }
    // The parent's classes, then ActivateGame, StopPauseGameBhv and GameReseted declared.
    static void InitClass();

    void Init() override;
    s32 GetGameType() const override { return 1; }
    bool PauseGame(s32 player, s32 menuType, MenuParams* params) override;
    bool StopPauseGame() override;
    void LogicAgentRemoved() override;
    void HideIngameDatas(bool hide) override;
    // 94 runs the activation (also when 95 came in the same run); 95 alone the removal.
    void OnGameMessages(bool activated, bool deactivated) override;
    // Message 122 while armed: the pause ends and the level agent hears of it.
    void OnStopPause();
    // Message 96: the level's saved objects are put back.
    void OnGameReset();
    Agent_ZHdl GetQivraneAgent() const override { return CompanionAgent; }

    // 122, one-shot (armed by the dialogs that leave the pause); 96.
    ABC_BEHAVIOR_DECL(StopPauseGameBhv);
    ABC_BEHAVIOR_DECL(GameReseted);

    bool FirstActivation = true;
    bool FirstActivationDone = true;
    Agent_ZHdl CompanionAgent;

private:
    void RunActivation();
};

class MenuLogicAgent_G : public LogicAgent_G {
public:
    ABC_AGENT_CATEGORIES(MenuLogicAgent_G, LogicAgent_G)
    static BaseObject_Z* NewObject() { return new MenuLogicAgent_G; }
    // The parent's classes, then ActivateGame and ReallyStartMenu declared.
    static void InitClass();

    void Init() override;
    void Reset() override;
    s32 GetGameType() const override { return 2; }
    // 94 (or 115, the menu asked for again): the start message 125 goes out once per start; the
    // answer is its delay in seconds (1.5 at boot, 0 otherwise), -1 when none is sent.
    f32 OnStartRequest();
    // Message 125: the front-end menu opens.
    void StartMenu();

    // 94 or 115: the start message; 125: the menu opens.
    ABC_BEHAVIOR_DECL(ActivateGame) override;
    ABC_BEHAVIOR_DECL(ReallyStartMenu);
    // A level is launched from the menu (index -1: the running in-game game's position).
    void LaunchGame(s32 index, bool newGame);

    s32 Spare = 0;
};

class StreamGameAgent_G : public StreamAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new StreamGameAgent_G; }
    StreamGameAgent_G() { AgentFlags |= AGENT_RUNS_IN_PAUSE; }
};

// The bloom pass from the "BLOOM" material (grey 0.35 without one); nothing without the built-in
// bloom material.
void SetUpBloom();

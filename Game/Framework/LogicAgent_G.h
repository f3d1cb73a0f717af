// LogicAgent_G: the logic agent of one game: it drives the game's missions, its HUD and its pause
// menu. (Least form: its game, its kind and the hooks the game script manager calls; the agent's
// behaviour comes with the logic agents.) Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Game/Menus/MenuManager_G.h"

DECLARE_HDL_Z(LogicAgent_G, Agent_ZHdl);

class LogicAgent_G : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(LogicAgent_G, Agent_Z)

    // Its game is the agent's own (Agent_Z::GetGame).
    void SetGame(const Game_ZHdl& game) { Game = game; }
    // 1 for the in-game logic agent, 0 for the menu's.
    virtual s32 GetGameType() const { return 0; }
    // The game script manager is dropping the agent: it lets go of what it holds.
    virtual void LogicAgentRemoved() {}
    // The menu manager of its game, null when none.
    MenuManager_G* GetMenuManager() const { return MenuMgr; }
    // The agent of the ghost chef, named in the in-game logic agent's settings; null when none.
    virtual Agent_ZHdl GetQivraneAgent() const { return Agent_ZHdl(); }

    MenuManager_GHdl MenuMgr;
};

// Mission_MultiTemplate_G: the base of the four multiplayer mini-games' missions (raft race,
// collect duel, ball game, rope game), each on a level of its own for two human players and, in
// the four-player form, two computer players. It keeps the number of players and their start
// places, restarts through the console, and adds three operations through which the extras'
// result dialogs read the outcome: the ranking, the times and whether the game has times.
// The players are reached through gMultiPlayersHooks (Game/Interface/MultiPlayers_G.h).
//
// Code: Mission_MultiTemplate_G.cpp. Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Game/Missions/MissionTemplate_G.h"

// The menu a multiplayer game asks for at its end (the mini-game success menu).
constexpr s32 MENU_MINIGAMESUCCESS = 4;
constexpr s32 MULTI_MAX_PLAYERS = 4;

class Mission_MultiTemplate_G : public MissionTemplate_G {
public:
    MissionDef_G* GetMissionForRestart() override { return MissionDef; }
    bool IsMultiPlayerMission() override { return true; }
    bool MissionForbidTutorial() override { return true; }
    // The fade to black at once, "ResetGame 1" run now, "StartFadeFromBlack" queued, then the
    // base restart.
    void RestartMission() override;

    // ---- what the result dialogs read ----
    // Player indices, best first, into entries 0 .. players - 1 (callers pass four entries).
    virtual void GetPlayersPosition(long* ranking) = 0;
    // Four times by rank; the base writes 0.0 into all four.
    virtual void GetPlayersTime(float* times);
    virtual bool HasTimeInMission() { return false; }

    // The start places: for each player below the game's count that exists, the node "PLOT<i+1>"
    // of the mission's world gives the position (a missing node keeps the current one), the
    // player's present rotation the rotation.
    void RecupStartPos();

    // ---- shared by the four games ----
    // Player i of the game (null past the count or for a missing one), and its mover.
    static Player_G* PlayerAt(s32 i);
    static CreaturesMove_G* MoveOf(Player_G* p);
    // The index of the player whose agent that is, -1 for any other agent.
    static s32 PlayerIndexOf(const Agent_Z* agent);
    // The in-level countdown cutscene "COUNTD".
    static void LaunchCountdown();
    // The players' number from the game, bounded to 0 .. 4.
    static s32 GamePlayers();

    s32 NbPlayers = 0;
    Quat StartRot[MULTI_MAX_PLAYERS] = {};
    Vec3f StartPos[MULTI_MAX_PLAYERS] = {};
};

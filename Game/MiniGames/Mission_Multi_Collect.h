// Mission_Multi_Collect: the multiplayer collect duel (kind 16, "MULTI_COLLECT"). Each round ten
// of the map's collectables are shown away from the players; the first player to pick up five
// wins the round, the first to win three rounds the match. Between rounds everyone waits through
// the countdown again. Scores go to player 0's collect page.
//
// Code: Mission_Multi_Collect.cpp. Main thread only.
#pragma once

#include "Game/MiniGames/Mission_MultiTemplate_G.h"

enum MC_STATE : s32 {
    MC_STATE_CHOOSE = 0,
    MC_STATE_CHOSEN = 1,
    MC_STATE_PLAYING = 2,
};

// Collectables shown a round, pick-ups that win it, rounds that win the match.
constexpr s32 MULTI_COLLECT_SHOWN = 10;
constexpr s32 MULTI_COLLECT_ROUND_PICKUPS = 5;
constexpr s32 MULTI_COLLECT_MATCH_ROUNDS = 3;

class Mission_Multi_Collect : public Mission_MultiTemplate_G {
public:
    Mission_Multi_Collect() { Type = MISSION_TYPE_MULTI_COLLECT; }
    ~Mission_Multi_Collect() override = default;
    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void RestartMission() override { Mission_MultiTemplate_G::RestartMission(); }
    s32 GetMissionSuccessMenu() override { return MENU_MINIGAMESUCCESS; }
    void CollectedObject(IT_COLLECT_G* item, Player_G* player) override;
    void GetPlayersPosition(long* ranking) override;

    // Shows min(10, nodes) distinct collectables, none nearer a player than the limit (0.16
    // squared, loosened by 0.97 at each refusal); none from an empty map.
    void ChooseCollect();
    void ChangeMCState(MC_STATE state) { State = state; }
    void UpdateInterface();

    f32 MatchTime = 0.0f;
    MC_STATE State = MC_STATE_CHOOSE;
    s32 RoundsPlayed = 0;
    s32 NbCollectNodes = 0;
    s32 RoundsWon[MULTI_MAX_PLAYERS] = {};
    s32 Collected[MULTI_MAX_PLAYERS] = {};
    // The nodes shown this round (tests, the trace).
    s32 NbChosen = 0;
    s32 Chosen[MULTI_COLLECT_SHOWN] = {};
};

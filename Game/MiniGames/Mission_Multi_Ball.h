// Mission_Multi_Ball: the multiplayer ball game (kind 17, "MULTI_BALL"). Every player rides a ball
// on an arena; a ball falling into one of the mission's end volumes costs its player a life and
// comes back 0.6 above its start at rest; the sixth fall of a player ends the game. One collectable
// of the listed set is kept available at a time. Lives go to player 0's ball page.
//
// Code: Mission_Multi_Ball.cpp. Main thread only.
#pragma once

#include "Game/Interface/PageMultiBall.h"
#include "Game/MiniGames/Mission_MultiTemplate_G.h"

class IT_BallWalk_G;

constexpr s32 MULTI_BALL_MAX_COLLECTS = 64;
constexpr s32 MULTI_LIVES = 5;

struct MultiBallCollect_G {
    IT_COLLECT_G* Collect = nullptr;
    Vec3f StartPos{0.0f, 0.0f, 0.0f};
};

class Mission_Multi_Ball : public Mission_MultiTemplate_G {
public:
    Mission_Multi_Ball() { Type = MISSION_TYPE_MULTI_BALL; }
    ~Mission_Multi_Ball() override = default;
    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void RestartMission() override { Mission_MultiTemplate_G::RestartMission(); }
    s32 GetMissionSuccessMenu() override { return MENU_MINIGAMESUCCESS; }
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void GetPlayersPosition(long* ranking) override;

    // Shows one listed collectable at its height, not within 1.0 of a player (100 tries).
    void ChooseNextCollect();
    void UpdateInterface();
    // Whether a listed collectable is shown and within 0.5 of its start height.
    bool OneAvailable() const;

    f32 GameTime = 0.0f;
    s32 Falls[MULTI_MAX_PLAYERS] = {};
    IT_BallWalk_G* Balls[MULTI_MAX_PLAYERS] = {};
    Vec3f BallStart[MULTI_MAX_PLAYERS] = {};
    s32 NbCollects = 0;
    MultiBallCollect_G Collects[MULTI_BALL_MAX_COLLECTS];
};

// The lives lines of the ball and rope games' pages, written only while the extras' multiplayer
// game is played (its name list exists): the page's player count and, for each player that
// exists, "<name> x<5 - count>".
void MultiLivesLines(s32 players, const s32* counts, s32& pagePlayers, char (*lines)[MULTI_PAGE_LINE]);

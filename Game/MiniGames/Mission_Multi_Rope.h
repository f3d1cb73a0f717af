// Mission_Multi_Rope: the multiplayer rope game (kind 18, "MULTI_ROPE"). The players hang on ropes
// while lightning bolts (the animated children of the mission volume's node) strike along them
// after random waits that shorten as the game goes on; a strike on a rope stops the other bolts of
// that rope, and a bolt listed as prevented by an active one waits again. A struck player (one of
// the mission's end volumes) loses a life and goes back to its place ("PLOT<n>") on the nearest
// rope, flashing 3 s; the sixth strike ends the game. Lives go to player 0's rope page.
//
// Code: Mission_Multi_Rope.cpp. Main thread only.
#pragma once

#include "Engine/Anim/AnimFrame_Z.h"
#include "Game/MiniGames/Mission_MultiTemplate_G.h"

constexpr s32 MULTI_ROPE_MAX_BOLTS = 16;
constexpr s32 MULTI_ROPE_MAX_PREVENT = 32;
// The object kind of a bolt's node.
constexpr u16 MULTI_ROPE_BOLT_KIND = 5;

struct EclairData {
    EclairData();
    // Waiting again: timer 0, inactive, node hidden, animation at its end and reset.
    void Reset();
    // Whether bolt number id is in the prevented list.
    bool Prevents(s32 id) const;

    AnimFrame_ZHdl Anim;
    u8 Active = 0;
    Node_ZHdl Node;
    f32 Timer = 0.0f;
    f32 Duration = 0.0f;
    f32 AppearTime = 0.0f;
    s32 Corde = -1;
    s32 IdEclair = -1;
    s32 Prevent[MULTI_ROPE_MAX_PREVENT];
};

class Mission_Multi_Rope : public Mission_MultiTemplate_G {
public:
    Mission_Multi_Rope() { Type = MISSION_TYPE_MULTI_ROPE; }
    ~Mission_Multi_Rope() override = default;
    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void RestartMission() override { Mission_MultiTemplate_G::RestartMission(); }
    s32 GetMissionSuccessMenu() override { return MENU_MINIGAMESUCCESS; }
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void GetPlayersPosition(long* ranking) override;

    // (5 + 10 r1) / (1 + 0.05 x game time) + 0.3 r2, r1 and r2 two draws in [0, 1).
    f32 CalcAppearTime();
    // Every player (player < 0) or that one back at its start place, on the nearest rope.
    void ResetPlayers(long player);
    void UpdateInterface();
    // Reads the bolts from the volume node's children of the bolt kind (16 at most).
    void ReadBolts();
    // One bolt's frame (the strike, the end of its flash).
    void StepBolt(s32 k, f32 dt);

    f32 GameTime = 0.0f;
    s32 Strikes[MULTI_MAX_PLAYERS] = {};
    s32 NbBolts = 0;
    EclairData Bolts[MULTI_ROPE_MAX_BOLTS];
};

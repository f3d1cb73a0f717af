// Mission_Dream: the dream course (kind 13, "DREAM"): the hero follows the volume's spline
// (often on a raft, "FORCEONNEARESTRAFT") to its first end volume; a lost life fails it in the
// story; facing backward along the course for more than 4 s shows the wrong-way page. Cleaned in
// a story level whose name holds "DREAM", it tells the level agent the next cutscene
// ("RTCDREAMWIN" after a success, "RTCDREAMLOSE" after a failure). The wrong-way rule is in
// Mission_Dream.cpp; what it asks of the game in Game/Framework/Mission_DreamFramework_G.cpp.
// Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

// Facing backward longer than this shows the wrong-way page.
constexpr f32 DREAM_WRONG_WAY_TIME = 4.0f;

class Mission_Dream : public MissionTemplate_G {
public:
    Mission_Dream() { Type = MISSION_TYPE_DREAM; }

    // ---- the template's operations (Mission_DreamFramework_G.cpp) ----
    void Update(f32 dt, bool frozen) override;
    bool TutorialInExtraMode() override { return false; }
    void SetUpMission(bool restart) override;
    void RestartMission() override;
    void CleanMission() override;
    bool GetMissionSmelloObjectif(Vec3f& out) override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void PlayerDied(Creatures_G* who, bool& remove, bool& restart) override;
    void PlayerLifeDecreased() override;
    MissionDef_G* GetMissionForRestart() override { return MissionDef; }
    bool CanQuitMissionFromMenuPause(char* level, char* character, char* startPoint, s32 capacity) override;

    // ---- rules (Mission_Dream.cpp) ----
    // One frame of the wrong-way watch: facing is the hero's facing along the course's tangent;
    // answers whether the wrong-way page is to be drawn.
    bool WatchWrongWay(f32 dt, f32 facing);

    f32 WrongWayTime = 0.0f;
    bool ForceOnRaft = false;
    bool Ended = false;
    bool Failed = false;
    // Set-up clears it and nothing of this mission sets it: a dream course has no countdown of
    // its own unless a later rule starts one.
    bool TimerRunning = false;
    f32 TimerElapsed = 0.0f;
    Node_ZHdl TimerNode;
    bool WrongWayShown = false;
};

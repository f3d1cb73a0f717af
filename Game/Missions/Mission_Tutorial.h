// Mission_Tutorial: a tutorial mission (kind 1, "TUTORIAL"). The player picks up the collectables
// under the volume, a few visible at a time (a window of "VISIBLECOLLECT" places from the first one
// missing, 3 by default), counted on the collect page and in the level's text variable "apples";
// a hint comes up after 300 s without progress, then every 120 s; reaching the first end volume
// wins (with "NEEDALLCOLLECT" only once everything is taken). With "MISSIONRAFT" the mission is
// played on the raft and a failed checkpoint takes the player back to the last one reached.
// The hint event volume is the map node "TT_OTTAK". Its code: Game/Framework/Mission_TutorialFramework_G.cpp.
// Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Game/Missions/MissionTemplate_G.h"

// The first hint's delay and the following ones', seconds without progress.
constexpr f32 TUTORIAL_FIRST_HINT_DELAY = 300.0f;
constexpr f32 TUTORIAL_NEXT_HINT_DELAY = 120.0f;

class Mission_Tutorial : public MissionTemplate_G {
public:
    Mission_Tutorial() { Type = MISSION_TYPE_TUTORIAL; }
    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    bool ContinueWhenFailureAvailable() override { return false; }
    void CleanMission() override;
    bool GetMissionSmelloObjectif(Vec3f& out) override;
    void CollectedObject(IT_COLLECT_G* item, Player_G* player) override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void PlayerEnterCheckPoint(Creatures_G* player, CheckpointVolAgent_G* volume) override;
    bool CancelCheckPoint(Creatures_G* player) override;
    bool EvenementVolAgentForbidden(EvenementVolAgent_G* volume) override;

    // Recounts the taken ones, writes "apples" and shows the window of the next ones (appear: each
    // one in the window appears again; otherwise only the hidden ones do).
    void UpdateCollectVisibility(bool appear);

    u8 RaftMode = 0;
    u8 NeedAllCollect = 0;
    s32 CollectCount = 0;
    s32 Collected = 0;
    s32 VisibleCount = 3;
    f32 HintTimer = 0.0f;
    f32 HintDelay = TUTORIAL_FIRST_HINT_DELAY;
    Vec3f CheckPointPos{0.0f, 0.0f, 0.0f};
    Quat CheckPointRot{1.0f, 0.0f, 0.0f, 0.0f};
    // Diagnostics (tests): the hints shown.
    s32 Hints = 0;
};

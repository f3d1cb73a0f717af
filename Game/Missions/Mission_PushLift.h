// Mission_PushLift: the push-lift mission (type 26, "PUSHLIFT"): the hero is swapped for the
// button-mashing character "P_R_BUT" at "_lift", a forced camera looks at the lift, and the
// player presses JUMP fast enough, in three stages, while the character is in PUSHLIFTCURRENT
// (whose animation reads the rate and the stage flags). The station's lift is the level's node
// "LIFT" with a scene animation that pauses itself at each stage's height: each stage taken
// starts it on to its next pause, the win to its end, the top; a start of the mission and a lost
// first stage put it back down (a level without it only has nothing to raise). The press rules are in
// Mission_PushLift.cpp; the swap, the camera and the input in
// Game/Framework/Mission_PushLiftFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Game/Missions/MissionTemplate_G.h"

class CreaturesMove_G;

// One stage: presses a second asked for, the time to hold the full rate, the window counted.
struct PushLiftStage_G {
    f32 TargetRate;
    f32 RequiredTime;
    f32 Window;
};
inline constexpr PushLiftStage_G PUSHLIFT_STAGES[3] = {{3.0f, 0.5f, 5.0f}, {2.0f, 2.0f, 2.0f}, {3.8f, 1.0f, 5.0f}};
// After the first stage, this long without a press sends the lift back.
constexpr f32 PUSHLIFT_IDLE_RESET = 1.0f;
// The station's lift node (see above).
inline constexpr const char* PUSHLIFT_LIFT_NODE = "LIFT";
// The press array holds at most this many presses (the fastest stage's window at a press a frame).
constexpr s32 PUSHLIFT_PRESS_ROOM = 320;

class Mission_PushLift : public MissionTemplate_G {
public:
    Mission_PushLift() { Type = MISSION_TYPE_PUSHLIFT; }

    // ---- the template's operations (Mission_PushLiftFramework_G.cpp) ----
    void Update(f32 dt, bool frozen) override;
    void StartMission() override;
    void CleanMission() override;
    void RegisterPlayer(Player_G* player) override;

    // ---- rules (Mission_PushLift.cpp) ----
    // The stage values of stage n (0 to 2).
    void SetStage(s32 n);
    // Back to the first stage with no progress (the presses kept).
    void ResetProgress();
    // One frame of the press rules once the frame may count: the old presses dropped, a
    // requested reset done, then (only while pushing) the new press counted, the rate, the full
    // and idle times and the stages. Answers true when the last stage is held long enough (the
    // caller then succeeds).
    bool StepPresses(f32 dt, bool pushing, bool pressed);
    // The station's lift: on to its next stage's height (stages: the stages taken, 1 to 3, 3 the
    // win), or put back down; traced as "ITEM LIFT" with the stages.
    void MoveLift(bool down, s32 stages);

    BaseObject_ZHdl LiftPlayer;  // the CreaturesMove_G of the character that registered
    DynArray_Z<f32, 32, 0, 0, 4> Presses;
    // How fast the player presses against the rate asked for, 0 to 1.
    f32 Rate = 0.0f;
    f32 FullTime = 0.0f;
    f32 IdleTime = 0.0f;
    bool Stage1Done = false, Stage2Done = false, Finished = false;
    // The first stage was done and the player stopped for more than a second.
    bool ResetRequested = false;
    f32 TargetRate = PUSHLIFT_STAGES[0].TargetRate;
    f32 RequiredTime = PUSHLIFT_STAGES[0].RequiredTime;
    f32 Window = PUSHLIFT_STAGES[0].Window;
};

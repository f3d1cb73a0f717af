// Mission_Chase: the chase mission (type 8, "CHASE"): a pursuer, played as an in-level cutscene,
// runs behind the hero through the course's end volumes. The cutscenes of the course are
// pre-loaded at set-up; leaving an "INTER" gate starts the next one; falling behind the pursuer's
// "KILL" node, or turning back through the gate just left, kills; a death puts the hero and the
// kill node back at the checkpoint and restarts the running cutscene; any other end volume wins.
// The rules (the pursuer's speed, the names cut to their fields) are here; what the mission asks
// of the game (console, cutscene agents, players, overlay) is in
// Game/Framework/Mission_ChaseFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Game/Missions/MissionTemplate_G.h"

class Node_Z;

// The pursuer's speed tops out at three times its pace.
constexpr f32 CHASE_MAX_SPEED = 3.0f;
// The kill plane is not tested within this time of entering or leaving an end volume.
constexpr f32 CHASE_KILL_DELAY = 0.3f;
// The strength of the impact that kills the hero.
constexpr s32 CHASE_KILL_IMPACT = 1000;
// The creatures' impact-event bit of the mover's event flags: an impact is pending.
constexpr u32 CHASE_IMPACT_EVENT = 0x00100000u;
// The mission completes itself for the play-through tool after this running time.
constexpr f32 CHASE_AUTO_COMPLETION_TIME = 10.0f;
// The tuning entry (from the player's parameter base) of the distance ahead of the kill node at
// which the pursuer speeds up.
constexpr s32 CHASE_SPEED_DISTANCE_PARAM = 44;

class Mission_Chase : public MissionTemplate_G {
public:
    Mission_Chase() { Type = MISSION_TYPE_CHASE; }

    // ---- the template's operations (Mission_ChaseFramework_G.cpp) ----
    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void MissionSuccess() override;
    void CleanMission() override;
    void RtcShut(const Name_Z& rtc) override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void ExitEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void PlayerToCheckPoint(Creatures_G* player) override;
    MissionDef_G* MissionForAutoCompletion() override {
        return RunningTime > CHASE_AUTO_COMPLETION_TIME ? MissionDef : nullptr;
    }
    bool AutoCompletionWaitForMission() override { return true; }
    MissionDef_G* GetMissionForRestart() override { return MissionDef; }
    bool MissionWillUnfade() override { return true; }

    // The death state: the death cutscene begins (the hero and the kill node go back to the
    // checkpoint), and it ends (the running chase cutscene is to be restarted).
    virtual void DeathRTCWillStart();
    virtual void DeathRTCWillEnd();

    // "INITPreLoadingRTC", then one "PreLoadingRTC <name> <level>" per son of "DEF_CheckPoint"
    // with an "RTC" line (at most 127, one report past them); the count becomes the number of
    // those the game does not hold yet (a held one loads nothing), and pre-loading is over when
    // the game's cutscene count has grown by it from PreLoadBase.
    void PreLoadAllChaseRTC();
    // Whether the first game still holds a cutscene agent of any of the chase's cutscenes (the
    // volume's and the pre-loaded ones).
    bool HoldsAnyChaseRTC() const;
    // Queues "ShutPreloadedRTC" for the volume's cutscene and each pre-loaded one, then
    // "ShutPreloadingRTC <level>".
    void ShutAllPreLoadedChaseRTC();

    // ---- rules (Mission_Chase.cpp) ----
    // The pursuer's playback speed for the hero's distance ahead of the kill node and the tuning
    // distance P: 1 + 0.75 (distance - P) up to 3 beyond P, else 1. (A distance of nothing is
    // the hero on the plane: 1, not the negative speed the formula would give.)
    static f32 PursuerSpeed(f32 distance, f32 p);
    // Copies text into a field of capacity bytes; a longer text is cut with one report naming
    // the field. True when it fitted.
    static bool CopyName(char* field, s32 capacity, const char* text, const char* what);

    SplineInfo_G CameraSpline;
    char RunningRtc[64] = {};
    char PreviousRtc[100] = {};
    Node_Z* KillNode = nullptr;
    bool ChaseRunning = false;
    bool RestartAfterDeath = false;
    // Cutscenes asked to pre-load; -1 once pre-loading is over (the life page is hidden meanwhile).
    s8 PreLoadCount = -1;
    bool Unfaded = false;
    bool DeathRtcStarted = false;
    bool RtcUnfadeDone = false;
    bool KillTimerPaused = false;
    f32 KillTimer = 0.0f;
    Vec3f SavedKillPos{0.0f, 0.0f, 0.0f};
    Quat SavedKillRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool KillSnapshotValid = false;
    // Compared only, never followed.
    EndMissionVolumeAgent_G* LastGate = nullptr;
    bool PreloadShut = false;
    // A restart after the clean-up shut the cutscenes (a won chase restarted from its result
    // dialog): the shut lines still wait in the console; once the game holds none of the chase's
    // cutscenes they are pre-loaded again and the volume's pursuer is launched as at the first
    // set-up. The hero is held and the kill plane not tested meanwhile.
    bool PreloadAgain = false;
    // The game's cutscene count when the pre-loading began.
    s32 PreLoadBase = 0;
    // The kill node's place in the level at the first set-up: a restart puts it back there (the
    // pursuer's last cutscene left it at the lane's end, ahead of the hero at the start).
    Vec3f KillHomePos{0.0f, 0.0f, 0.0f};
    Quat KillHomeRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool KillHomeValid = false;
    // Diagnostics (tests): death cutscene starts and ends seen, kills by the plane and the gate.
    s32 DeathRtcStarts = 0;
    s32 DeathRtcEnds = 0;
    s32 PlaneKills = 0;
    s32 GateKills = 0;
};

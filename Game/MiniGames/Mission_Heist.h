// Mission_Heist: the heist (kind 22, "HEIST"), a container of station missions. The station
// volumes stand as direct children of the heist volume's node, in play order; the heist opens them
// one at a time, each after the one before is won, under one countdown. A running station that
// answers PauseTimerInHeistOrFenworth stops the countdown; a won station may lengthen it (AddTime).
// At time-out the running station is failed (first frame), then the heist plays its "RTCFAIL"
// cutscene or reports its failure (next frame). The heist shows the remaining time on the main
// player's PageHeist and the elapsed share on its PageMGJauge. Code:
// Game/Framework/Mission_HeistFramework_G.cpp. Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

// The most stations of a heist; a level listing more has the others ignored (reported once).
constexpr s32 HEIST_MAX_STATIONS = 8;
// The interface sound that ticks in the heist's last 15 seconds ("_timerheist").
constexpr s32 HEIST_TIMER_SOUND = 11;

class PageHeist;

class Mission_Heist : public MissionTemplate_G {
public:
    Mission_Heist() { Type = MISSION_TYPE_HEIST; }

    void Update(f32 dt, bool frozen) override;
    bool MissionMustBeCleaned(MissionDef_G* leaving, s32 level) override;
    void SetUpMission(bool restart) override;
    void StartMission() override;
    void CleanMission() override;
    bool GetMissionSmelloObjectif(Vec3f& out) override;
    void RtcShut(const Name_Z& rtc) override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void MissionJustWon(MissionTemplate_G* won) override;
    void PlayerDied(Creatures_G* who, bool& remove, bool& restart) override;
    bool MissionForbidLoadingScreen() override { return true; }
    MissionDef_G* MissionForAutoCompletion() override;
    bool AutoCompletionWaitForMission() override { return true; }
    bool InputForbidden() override { return InputForbid; }
    bool LaunchInLevelRTCBlindageFadeAfterRTC() override { return false; }
    bool ChangePersoForMissionImmediateFade() override { return true; }
    bool WantToKeepBlackScreenBetweenHeistChase() override { return true; }

    // Finds the station volumes under the heist volume's node (at most HEIST_MAX_STATIONS), marks
    // them not won and opens the first.
    void AddHeistStation();
    // Stops the tick; once the stations were reset also fails the running, opened station; marks
    // every station not opened and not won.
    void ResetHeistStation();
    // Opens the station after each won one; true when all are won (and then reports the success once).
    bool CheckHeistSuccess();
    // A station lengthens the countdown by seconds (its volume's added time).
    void AddTime(f32 seconds) { TotalTime += seconds; }
    // The countdown left, never below 0.
    f32 GetRemainingTime() const;
    // The running heist (the mission manager's first active HEIST mission), or null.
    static Mission_Heist* Active();

    MissionDef_G* Stations[HEIST_MAX_STATIONS] = {};
    char FailRtc[32] = {};
    bool FailRtcPlaying = false;
    u8 StationCount = 0;
    PageHeist* TimerPage = nullptr;
    bool Started = false;
    bool Ended = false;
    bool StationsReset = false;
    bool StationsFailed = false;
    bool FailureReported = false;
    bool SuccessReported = false;
    bool InputForbid = false;
    bool AllWon = false;
    f32 TotalTime = 0.0f;
    // Whether the tick sound was last started (true) or stopped (false).
    bool TickOn = false;
    // A ninth station was reported (once per heist).
    bool StationsFullReported = false;

private:
    // The success step: reported once, the tick stopped, the level's heist-won flag and "CheckAutoStart".
    void ReportSuccess();
    void StartTick();
    void StopTick();
    // Hides the heist volume's subtree, its node alone shown again.
    void HideSubtree();
};

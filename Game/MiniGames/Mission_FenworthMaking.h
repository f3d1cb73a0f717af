// Mission_FenworthMaking: the cooking session (kind 34, "FENWORTHMAKING"), the kitchen's
// container mission. Set-up opens the station missions listed as node parameters of its node
// "DEFINITION_COOKING" (at most 8, one report for more); the player plays them in any order under
// one time limit, raised by each won station's added time. The session wins once every station
// is won and no station mission is registered any more; at its time-out it asks the running
// station's LooseByTime, or plays the hero's disappointed action, and then the lose cutscene.
// The end cutscenes are named by the volume's lines "RTCWIN" and "RTCLOSE"; their end reports the
// success or the failure. A session naming no cutscene ends at once (success or failure) instead
// of waiting for a cutscene that never comes. Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class PageFenworthMaking;

constexpr s32 SESSION_MAX_STATIONS = 8;
constexpr s32 SESSION_KINDS = 4;  // soup, potatoes, cake, plate
constexpr s32 SESSION_RTC_NAME = 32;
constexpr f32 SESSION_TICK_SECONDS = 15.0f;
constexpr s32 SESSION_TIMER_SOUND = 11;  // the interface's "_timerheist"
constexpr s32 SESSION_ANIM_TIMEOUT = 431;

class Mission_FenworthMaking : public MissionTemplate_G {
public:
    Mission_FenworthMaking() { Type = MISSION_TYPE_FENWORTHMAKING; }
    ~Mission_FenworthMaking() override = default;

    void Update(f32 dt, bool frozen) override;
    bool MissionCantBeStarted() override { return false; }
    bool MissionMustBeCleaned(MissionDef_G* leaving, s32 level) override;
    void SetUpMission(bool restart) override;
    void StartMission() override;
    void CleanMission() override;
    void GameActivated() override;
    void RtcStarted(const Name_Z& rtc) override;
    void RtcShut(const Name_Z& rtc) override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    bool MissionForbidLoadingScreen() override { return true; }
    MissionDef_G* MissionForAutoCompletion() override;
    bool AutoCompletionWaitForMission() override { return true; }
    bool MissionForbidActivationUnFade() override;
    bool InputForbidden() override { return InputForbiddenFlag; }

    // Discovery of the stations (set-up's step).
    void AddCookingStation();
    // Fails the running stations when lost, then closes every station un-won.
    void ResetCookingStation();
    bool IsMissionTypeNeeded(MISSION_TYPE type) const;
    bool IsMissionTypeWon(MISSION_TYPE type) const;
    // The kind of a station type (0 soup, 1 potatoes, 2 cake, 3 plate), -1 for another.
    static s32 KindOf(MISSION_TYPE type);
    static MISSION_TYPE TypeOfKind(s32 kind);

    MissionDef_G* Stations[SESSION_MAX_STATIONS] = {};
    u8 StationCount = 0;
    PageFenworthMaking* Page = nullptr;
    bool AlreadyStarted = false;
    bool Finished = false;
    bool Lost = false;
    bool InputForbiddenFlag = false;
    bool EndCutsceneStarted = false;
    s8 EndState = 0;
    char WinRtc[SESSION_RTC_NAME] = {};
    char LoseRtc[SESSION_RTC_NAME] = {};
    bool TimeOutAnimPlaying = false;
    bool AllStationsWon = false;
    f32 TotalTime = 0.0f;
    BaseObject_ZHdl ToDoIcons[SESSION_KINDS];
    BaseObject_ZHdl DoneIcons[SESSION_KINDS];
    // The timer sound is ticking (played once when the last 15 s start).
    bool Ticking = false;
    // A list of more than 8 stations was reported (once a session, whatever its set-ups).
    bool StationsReported = false;

private:
    void ReadIcons();
    void StopTimerSound();
    bool ComputeAllWon();
    bool AnyStationRegistered() const;
    // All stations won and none registered any more: finished, and the win cutscene (once).
    void CheckWin();
    // The end cutscene of the outcome (1 win, -1 lose), once; without a name the outcome at once.
    void PlayEndCutscene(bool win);
    void EndWithoutCutscene();
    // The panel's state from the session's.
    void PushPage();
};

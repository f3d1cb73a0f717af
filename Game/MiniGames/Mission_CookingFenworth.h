// Mission_CookingFenworth: the timed stations game (kind 33, "COOKINGFENWORTH"): up to three
// station missions, the mission volume's sons (one report for more), each open for a whole 20 to
// 35 seconds; a won station closes for 3 to 6 seconds and opens again with a new time; five wins
// succeed, an open station running out fails the game (with the failure menu). No clock runs
// while a station game is played. The page shows each station's time ring and the score.
// Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

constexpr s32 TIMED_STATIONS = 3;
constexpr s32 TIMED_WINS = 5;
constexpr f32 TIMED_FULL_TIME = 35.0f;

class Mission_CookingFenworth : public MissionTemplate_G {
public:
    Mission_CookingFenworth() { Type = MISSION_TYPE_COOKINGFENWORTH; }
    ~Mission_CookingFenworth() override = default;

    void Update(f32 dt, bool frozen) override;
    bool MissionMustBeCleaned(MissionDef_G* leaving, s32 level) override;
    void SetUpMission(bool restart) override;
    void RegisterPlayer(Player_G*) override {}
    // The base clean-up; the page stops showing.
    void CleanMission() override;

    void UpdateStationsTime(f32 dt);
    void UpdateStationsState();
    // A station game is being played (a mission of a station's type is active).
    bool StationOpened();
    void GenerateTimeStation(u8 station);
    void ComputeGenerateStationTimeLeft(u8 station);
    BaseObject_Z* GetStationMat(u8 station);
    f32 GetStationRatioTime(u8 station) const;

    MissionDef_G* Stations[TIMED_STATIONS] = {};
    u8 StationCount = 0;
    f32 OpenTime[TIMED_STATIONS] = {};
    f32 ReopenDelay[TIMED_STATIONS] = {};
    u8 Wins = 0;
    s32 EndState = 0;
    BaseObject_ZHdl Icons[TIMED_STATIONS];
    bool SetUp = false;

private:
    void ReadIcons();
    // The page's state from the game's (the main player's HUD).
    void PushPage(bool running);
    // The frame after the base update.
    void UpdateGame(f32 dt, bool frozen);
};

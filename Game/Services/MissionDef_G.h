// MissionDef_G: the saved record of one mission of a level: its opened, won and running flags for
// the story and for a launch from the menu, its play counts, and its high-score tables (best
// scores and best times with their holders' names). Kept by its level's progress record; read by
// the missions, the menus, the HUD, the unlock rules and the save. Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Game/Services/MissionEnum_G.h"
#include "Game/Services/HighScores_G.h"

// The platforms a mission is declared for (its mask's bits).
constexpr s32 MISSION_PLATFORM_PC = 1;
constexpr s32 MISSION_PLATFORM_MAC = 2;
constexpr s32 MISSION_PLATFORM_PS2 = 4;
constexpr s32 MISSION_PLATFORM_GC = 8;
constexpr s32 MISSION_PLATFORM_WII = 16;
constexpr s32 MISSION_PLATFORM_ALL = 31;


// Made with new (the engine heap) by its level's progress record, which owns it; the record stays
// at one address for its life, so the mission ids the console hands out stay valid.
class MissionDef_G : public Alloc_Z {
public:
    MissionDef_G() = default;
    MissionDef_G(const MissionDef_G&) = delete;
    MissionDef_G& operator=(const MissionDef_G&) = delete;
    // A record that goes is told to whoever listens (the console's mission ids forget it).
    ~MissionDef_G() {
        if (Gone) Gone(this);
    }
    // Set by the mission id registry when it first names a record; null while nobody listens.
    static inline void (*Gone)(const MissionDef_G* mission) = nullptr;

    // True when the current missions were launched from the menu (the mission manager's word).
    static bool IsMissionLaunchedFrom();
    // With story true the story flag; otherwise the flag of the current launch mode.
    bool IsOpened(bool story) const { return (story || !IsMissionLaunchedFrom() ? Opened : MenuOpened) != 0; }
    bool IsWon(bool story) const { return (story || !IsMissionLaunchedFrom() ? Won : MenuWon) != 0; }
    bool IsRunning(bool story) const { return (story || !IsMissionLaunchedFrom() ? Running : MenuRunning) != 0; }
    // Writes the story flag when story is true, otherwise the flag of the current launch mode.
    void SetWon(bool value, bool story) { (story || !IsMissionLaunchedFrom() ? Won : MenuWon) = value ? 1 : 0; }
    void SetRunning(bool value, bool story) { (story || !IsMissionLaunchedFrom() ? Running : MenuRunning) = value ? 1 : 0; }
    // By launch mode; ForceOpened always writes the story flag.
    void SetOpened(bool value) { (IsMissionLaunchedFrom() ? MenuOpened : Opened) = value ? 1 : 0; }
    void ForceOpened(bool value) { Opened = value ? 1 : 0; }

    void IncreaseNbTimesPlayed() { ++NbTimesPlayed; }
    void IncreaseNbTimesWon() { ++NbTimesWon; }
    u32 GetNbTimesWon() const { return NbTimesWon; }
    u32 GetNbTimesPlayed() const { return NbTimesPlayed; }
    // The reward in points a story win pays into the money (the second value of its declaration).
    s32 GetReward() const { return Value2; }

    // Declared for every platform, or for this console among others.
    bool IsMissionOnCurrentPlateform() const {
        return PlatformMask == MISSION_PLATFORM_ALL || (PlatformMask & MISSION_PLATFORM_WII) != 0;
    }

    // Enters the current score and then the current time into the tables, with the profile's name.
    void UpdateBestScore();
    // Enters a time into the time table with that holder; the index it went to (0 to 2), or -1.
    // No time (-1.0) is never entered.
    s32 UpdateBestTimes(f32 time, const char* name);
    // Enters a score into the score table with that holder; the index, or -1. -1 is never entered.
    s32 UpdateBestScores(s32 score, const char* name);
    // "<level> <KIND>_<n>" when a declared level holds this record, else "<KIND>_<n>"; cut to the
    // capacity.
    void GetDebugText(char* out, s32 capacity) const;

    // The success flag of the running mission template of this mission (the template sets it).
    bool HasTemplateSucceeded() const { return TemplateRunning && TemplateSucceeded; }
    void SetTemplateState(bool running, bool succeeded) { TemplateRunning = running, TemplateSucceeded = succeeded; }

    u8 Opened = 0;  // the story's flags
    u8 Won = 0;
    u8 Running = 0;
    u8 MenuOpened = 0;  // the same three for a mission launched from the menu
    u8 MenuWon = 0;
    u8 MenuRunning = 0;
    u8 ExtraFlag = 0;  // carried in the save, changed by nothing here
    u32 NbTimesPlayed = 0;
    u32 NbTimesWon = 0;
    s32 Third = 0;  // the record's third word, cleared by the unlock-all cheat
    MISSION_TYPE Type = MISSION_TYPE_NONE;
    s32 Number = 0;        // its 0-based number among the missions of its kind
    s32 LinkedLevel = -1;  // the level it is played in when not its own, -1 none
    s32 Value1 = -1;
    s32 Value2 = 0;
    s32 PlatformMask = MISSION_PLATFORM_ALL;
    s32 ScoreWord = -1;
    Score CurrentScore;
    Score BestScores[3];  // highest first
    Time CurrentTime;
    Time BestTimes[3];  // shortest first
    Name BestNames[3];  // shared by both tables: index i names whichever entry i was written last

    // Kept beside the saved fields: the name the level declared it by, the opened flag a new story
    // starts with, and the running template's state.
    Name_Z MissionName;
    u8 DefaultOpened = 0;
    bool TemplateRunning = false;
    bool TemplateSucceeded = false;
};

// MissionDef_G: the saved record of one mission (its opened and won flags), kept by its level's
// advancement and read by the unlock rules, the logic levels and the briefings. (Least form: the
// fields and tests the game framework reads; the mission manager fills them.) Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"

// The platforms a mission is declared for (its mask's bits).
constexpr s32 MISSION_PLATFORM_PC = 1;
constexpr s32 MISSION_PLATFORM_MAC = 2;
constexpr s32 MISSION_PLATFORM_PS2 = 4;
constexpr s32 MISSION_PLATFORM_GC = 8;
constexpr s32 MISSION_PLATFORM_WII = 16;
constexpr s32 MISSION_PLATFORM_ALL = 31;

// Made with new (the engine heap) by whoever declares the mission; pointers to it stay valid.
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

    // Declared for every platform, or for this console among others.
    bool IsMissionOnCurrentPlateform() const {
        return Platforms == MISSION_PLATFORM_ALL || (Platforms & MISSION_PLATFORM_WII) != 0;
    }
    // Won in the story (true) or in the current launch mode (false).
    bool IsWon(bool story) const { return (story ? WonStory : WonLaunch) != 0; }
    void SetWon(bool story, bool launch) { WonStory = story ? 1 : 0, WonLaunch = launch ? 1 : 0; }
    bool IsOpened() const { return Opened != 0; }
    void SetOpened(bool opened) { Opened = opened ? 1 : 0; }
    // The success flag of the running mission template of this mission (the template sets it).
    bool HasTemplateSucceeded() const { return TemplateRunning && TemplateSucceeded; }
    void SetTemplateState(bool running, bool succeeded) { TemplateRunning = running, TemplateSucceeded = succeeded; }

    Name_Z Name;
    u8 Opened = 0;
    u8 WonStory = 0;
    u8 WonLaunch = 0;
    s32 Third = 0;  // the record's third word (a score), cleared by the unlock-all cheat
    u8 DefaultOpened = 0;  // the opened flag a new story starts with
    s32 Type = 38;         // the mission's kind (38: none)
    s32 Number = 0;        // its 0-based number among the missions of its kind
    s32 Platforms = MISSION_PLATFORM_ALL;
    s32 Value1 = 0;
    s32 Value2 = 0;
    s32 LevelIndex = -1;  // the level it is played in when not its own, -1 none
    bool TemplateRunning = false;
    bool TemplateSucceeded = false;
};

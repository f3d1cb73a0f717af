// UnLockEvents_G: the unlock rules of the game (what opens levels, missions, extras and abilities),
// held by value by the game script manager. (Least form: the rules are declared by the
// game-definition script and checked by the game services; this form holds none and changes
// nothing.) Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class UnLockEvents_G {
public:
    // Applies every rule whose condition holds; with clearJust, the just-unlocked marks are cleared.
    void CheckUnlock(bool clearJust) { ++Checks, LastClearJust = clearJust; }

    // The game-definition script's rule lines: each reads the console's words itself. (This form
    // counts them.)
    void AddUnlockEvent() { ++EventLines; }
    void AddUnlockTTInfos() { ++TTLines; }
    void AddUnlockRTCInfos() { ++RtcLines; }
    void AddUnlockPlayMission() { ++PlayMissionLines; }
    // Forces rule i (or the rule that targets a mission) and the unlock of a level. (This form
    // records the last request.)
    void ForceUnlock(s32 rule) { LastForcedRule = rule; }
    void ForceLevelUnLock(s32 level) { LastForcedLevel = level; }

    s32 Checks = 0;  // the number of checks run
    bool LastClearJust = false;
    s32 EventLines = 0, TTLines = 0, RtcLines = 0, PlayMissionLines = 0;
    s32 LastForcedRule = -1, LastForcedLevel = -1;
};

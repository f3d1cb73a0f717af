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

    s32 Checks = 0;  // the number of checks run
    bool LastClearJust = false;
};

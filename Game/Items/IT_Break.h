// IT_Break: the breakable objects of a level. (Least form: the class-wide calls the level flow
// makes, with the last saved array handed over; the breakables come with the items.) Main thread
// only.
#pragma once

#include "Engine/Includes/BitArray_Z.h"

class IT_Break {
public:
    // The level's objects already broken, one bit each, as the save has them.
    static void SetBreakFromSave(const BitArray_Z& broken) { Broken = &broken; }
    // A retry: every breakable whole again.
    static void ResetAll() { ++Resets; }

    static inline const BitArray_Z* Broken = nullptr;
    static inline s32 Resets = 0;
};

// IT_Break: the breakable objects of a level. (Least form: the class-wide calls the level flow and
// the landings make, counted, with the last saved array handed over; the breakables come with the
// items.) Main thread only.
#pragma once

#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/Vec3f.h"

class IT_Break {
public:
    // The level's objects already broken, one bit each, as the save has them.
    static void SetBreakFromSave(const BitArray_Z& broken) { Broken = &broken; }
    // A retry: every breakable whole again.
    static void ResetAll() { ++Resets; }
    // Lets every breakable test a one-unit segment from 0.25 above the player's position along dir
    // with the hit kind (the landings pass 8 and straight down). Counted with its last arguments.
    static void CollisionWithPlayer(u32 kind, const Vec3f& dir) {
        ++PlayerCollisions;
        LastKind = kind;
        LastDir = dir;
    }

    static inline const BitArray_Z* Broken = nullptr;
    static inline s32 Resets = 0;
    static inline s32 PlayerCollisions = 0;
    static inline u32 LastKind = 0;
    static inline Vec3f LastDir{0.0f, 0.0f, 0.0f};
};

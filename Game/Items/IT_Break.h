// IT_Break: the breakable objects of a level. (Least form: the class-wide calls the level flow and
// the landings make, counted, with the last saved array handed over; the breakables come with the
// items.) Main thread only.
#pragma once

#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

class CreaturesMove_G;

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

    // The level's breakables in creation order (least form: those the tests register).
    static u32 GetAgentCount() { return Instances.GetSize(); }
    static IT_Break* GetIndAgent(u32 i) { return i < static_cast<u32>(Instances.GetSize()) ? Instances[i] : nullptr; }
    static inline DynPtrArray_Z<IT_Break*, 8, 4> Instances;
    static void FreeInstances() { Instances.Flush(); }
    // The breakable meets the segment with the hit kind and breaks when it accepts that kind.
    // (Least form: each test counted with its segment, the answer AcceptKinds gives.)
    virtual ~IT_Break() = default;
    virtual bool TestBreak(u32 kind, const Segment_Z& seg, CreaturesMove_G* by) {
        (void)by;
        ++Tests;
        LastTestKind = kind;
        LastSegment = seg;
        return (AcceptKinds & kind) != 0;
    }
    u32 AcceptKinds = 0;
    s32 Tests = 0;
    u32 LastTestKind = 0;
    Segment_Z LastSegment{Vec3f(0, 0, 0), Vec3f(0, 0, 0), 0.0f};
    static inline const BitArray_Z* Broken = nullptr;
    static inline s32 Resets = 0;
    static inline s32 PlayerCollisions = 0;
    static inline u32 LastKind = 0;
    static inline Vec3f LastDir{0.0f, 0.0f, 0.0f};
};

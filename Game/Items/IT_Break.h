// IT_Break: the breakable objects of a level. (Least form: the class-wide calls the level flow and
// the landings make, counted, with the last saved array handed over; the breakables come with the
// items.) Main thread only.
#pragma once

#include "Engine/Core/Segment_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

class CreaturesMove_G;

// The break flag of a stick's swing (breakables with the keyword "BATON").
constexpr u32 BREAK_FLAG_STICK = 0x20;

class IT_Break {
public:
    // A breakable is listed from its construction to its destruction, in creation order.
    IT_Break() { instances.Add(this); }
    virtual ~IT_Break() {
        const int n = static_cast<int>(instances.GetSize());
        for (int i = 0; i < n; ++i)
            if (instances[i] == this) {
                for (int j = i + 1; j < n; ++j) instances[j - 1] = instances[j];
                instances.SetSize(n - 1, false);
                break;
            }
    }
    IT_Break(const IT_Break&) = delete;
    IT_Break& operator=(const IT_Break&) = delete;
    static u32 GetAgentCount() { return static_cast<u32>(instances.GetSize()); }
    static IT_Break* GetIndAgent(u32 i) { return instances[static_cast<int>(i)]; }
    // The breakable tests a hit of the kind along the segment by the creature: it breaks when its
    // condition accepts the kind (least form: the calls are counted with their last arguments).
    virtual bool TestBreak(u32 flag, const Segment_Z& segment, CreaturesMove_G* creature) {
        (void)creature;
        ++Tests;
        LastTestFlag = flag;
        LastSegment = segment;
        return false;
    }
    // Every breakable tests the segment (the stick's swing).
    static void TestBreakAll(u32 flag, const Segment_Z& segment, CreaturesMove_G* creature) {
        for (u32 i = 0; i < GetAgentCount(); ++i)
            if (IT_Break* b = GetIndAgent(i)) b->TestBreak(flag, segment, creature);
    }
    s32 Tests = 0;
    u32 LastTestFlag = 0;
    Segment_Z LastSegment{Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.0f};
    static inline DynPtrArray_Z<IT_Break*, 8, 4> instances;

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

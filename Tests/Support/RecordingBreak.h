// RecordingBreak: a breakable for the creature rigs, listed in IT_Break's list from its
// construction (as registration lists a real one), whose break test records each call (its count,
// the last kind and segment) and answers whether its ActionFlags accept the kind, without
// breaking. Header only.
#pragma once

#include "Game/Items/IT_Break.h"

struct RecordingBreak : IT_Break {
    RecordingBreak() { IT_Break::Instances().Add(this); }
    bool TestBreak(u32 action, const Segment_Z& segment, CreaturesMove_G*) override {
        ++Tests;
        LastTestKind = action;
        LastSegment = segment;
        return (ActionFlags & action) != 0;
    }
    s32 Tests = 0;
    u32 LastTestKind = 0;
    Segment_Z LastSegment{Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.0f};
};

// AnimFrame_Z: a frame of animation keys. (Least form: its subsystem completes it; DoStart and
// ResetAnim only record their calls until then.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

DECLARE_HDL_Z(AnimFrame_Z, ResourceObject_ZHdl);

class AnimFrame_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new AnimFrame_Z; }
    // Starts the animation (parameter, start, end).
    virtual void DoStart(f32 a, f32 b, f32 c) {
        ++Starts;
        LastStart[0] = a;
        LastStart[1] = b;
        LastStart[2] = c;
    }
    virtual void ResetAnim() { ++Resets; }

    s32 Starts = 0, Resets = 0;
    f32 LastStart[3] = {0.0f, 0.0f, 0.0f};
};

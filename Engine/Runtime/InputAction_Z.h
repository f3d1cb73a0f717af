// InputAction_Z: one action of an action context: turns a virtual control value (or a value fed
// by code) into a pressed state with edges, auto-repeat, timers and a filtered analog output.
#pragma once

#include "Engine/Includes/Types_Z.h"

class InputPlatForm_Z;

class InputAction_Z {
public:
    InputAction_Z() { Reset(); }
    void Reset();
    // One frame of dt seconds, reading the control values of the global input manager.
    void Update(f32 dt);
    // The same against a given input manager (null reads 0 for every control).
    void Update(f32 dt, const InputPlatForm_Z* input);
    // Feeds the action by code from now on.
    void SetDirectValue(f32 value) {
        DirectValue = value;
        ValueChanged = true;
    }

    bool WasDown;
    bool ValueChanged;  // one-shot: take the direct value in the next update
    bool Normalise;
    f32 DirectValue;
    bool Direct;        // fed by code through DirectValue instead of a device
    bool Repeat;
    bool Repeating;
    f32 RepeatTimer;
    f32 FirstRepeatDelay;
    f32 RepeatInterval;
    f32 Threshold;      // pressed while the value is above it
    f32 LowBound;
    f32 HighBound;
    f32 SmoothingBase;  // share of the distance covered per 0.033 s: 1 - 1 / base
    s32 ResponseCurve;  // 0 squares the output, anything else leaves it linear
    f32 Output;
    bool Pressed;
    bool JustPressed;
    bool JustReleased;
    f32 TimeHeld;
    f32 TimeSincePress;
    f32 TimeSinceRelease;
    s32 DeviceSlot;    // -1: none
    s32 ControlIndex;  // an entry of the control map, -1: none
};

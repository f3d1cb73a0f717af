// InputAction_Z: the per-frame update of one action.
#include "Engine/Runtime/InputAction_Z.h"

#include <cmath>

#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// Frame-rate independent smoothing: the share of the distance covered in dt seconds.
f32 SmoothFactor(f32 base, f32 dt) { return 1.0f - 1.0f / std::pow(base, dt / 0.033f); }

// Closes a share of the gap that depends on dt: with base 1.1 and dt 0.033 the share is 1 - 1/1.1,
// so 0 moves to about 0.091 towards 1. Gaps under 0.000001 snap to the target, which ends the
// approach.
void MoveToward(f32& output, f32 target, f32 base, f32 dt) {
    if (std::fabs(target - output) >= 0.000001f) output += (target - output) * SmoothFactor(base, dt);
    else output = target;
}
}  // namespace

// Leaves the action unbound: with DeviceSlot at -1 and Direct off, Update does nothing beyond
// clearing the two edge flags.
void InputAction_Z::Reset() {
    WasDown = false;
    ValueChanged = false;
    Normalise = true;
    DirectValue = 0.0f;
    Direct = false;
    Repeat = false;
    Repeating = false;
    RepeatTimer = 0.0f;
    FirstRepeatDelay = 0.4f;
    RepeatInterval = 0.08f;
    Threshold = 0.5f;
    LowBound = 0.2f;
    HighBound = 0.9f;
    SmoothingBase = 1.1f;
    ResponseCurve = -1;
    Output = 0.0f;
    Pressed = false;
    JustPressed = false;
    JustReleased = false;
    TimeHeld = 0.0f;
    TimeSincePress = 0.0f;
    TimeSinceRelease = 0.0f;
    DeviceSlot = -1;
    ControlIndex = -1;
}

void InputAction_Z::Update(f32 dt) { Update(dt, gGlobals.InputMgr); }

void InputAction_Z::Update(f32 dt, const InputPlatForm_Z* input) {
    JustPressed = false;
    JustReleased = false;
    if (DeviceSlot == -1 && !Direct) return;

    bool pressed;
    // ValueChanged makes DirectValue count for one update only, while Direct keeps it in force.
    if (Direct || ValueChanged) {
        pressed = DirectValue > Threshold;
        ValueChanged = false;
        MoveToward(Output, DirectValue, SmoothingBase, dt);
    } else {
        const f32 v = input ? input->GetControlValue(DeviceSlot, ControlIndex) : 0.0f;
        // The press test uses the raw value, so smoothing of Output never delays it.
        pressed = v > Threshold;
        if (input && input->IsControlAnalog(DeviceSlot, ControlIndex)) {
            MoveToward(Output, v, SmoothingBase, dt);
        } else if (Normalise) {
            // Rescales the range between the bounds to 0..1: with 0.2 and 0.9, a value of 0.55
            // gives 0.35 / 0.7 = 0.5.
            if (v >= HighBound) Output = 1.0f;
            else if (v < LowBound) Output = 0.0f;
            else Output = (v - LowBound) / (HighBound - LowBound);
        } else {
            Output = v;
        }
    }
    if (ResponseCurve == 0) Output = Output * Output;

    // Both timers advance before the edge tests, so they read exactly zero on the update where
    // their event happens.
    TimeSincePress += dt;
    TimeSinceRelease += dt;

    if (!Repeat) {
        if (WasDown && !pressed) {
            JustReleased = true;
            TimeSinceRelease = 0.0f;
        }
        if (!WasDown && pressed) {
            JustPressed = true;
            TimeSincePress = 0.0f;
        }
        // The update that detects the press already counts, so TimeHeld starts at dt.
        TimeHeld = pressed ? TimeHeld + dt : 0.0f;
        WasDown = pressed;
        Pressed = pressed;
        return;
    }

    // Auto-repeat: while held, the pressed state is a pulse train.
    if (pressed) {
        bool pulse = false;
        // The first pulse comes at once, the next after FirstRepeatDelay, later ones after
        // RepeatInterval.
        if (!WasDown) {
            pulse = true;
            RepeatTimer = FirstRepeatDelay;
        } else {
            RepeatTimer -= dt;
            if (RepeatTimer < 0.0f) {
                pulse = true;
                // The overshoot is dropped, so a long dt yields one pulse, not several.
                RepeatTimer = RepeatInterval;
            }
        }
        if (pulse) {
            TimeSincePress = 0.0f;
            Repeating = true;
        } else if (Repeating) {
            // Repeating is still set from the last pulse, so the first update without one counts
            // as the release.
            TimeSinceRelease = 0.0f;
            Repeating = false;
        }
        Pressed = pulse;
        WasDown = true;
    } else {
        Repeating = false;
        RepeatTimer = 0.0f;
        TimeSincePress = 0.0f;
        WasDown = false;
        Pressed = false;
    }
}

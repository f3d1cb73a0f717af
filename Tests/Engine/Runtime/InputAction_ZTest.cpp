// Action updates: threshold, normalisation, smoothing, curve, edges and auto-repeat.
#include "Engine/Runtime/InputAction_Z.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Runtime/InputPlatForm_Z.h"

namespace {

// A manager with one device whose control 0 is set by the test.
struct OneDevice : InputPlatForm_Z {
    OneDevice() {
        Init();
        AddDevice();
    }
    void Set(f32 v, bool analog = false) {
        GetDevice(0)->Controls[0].Value = v;
        GetDevice(0)->Controls[0].Analog = analog;
    }
};

// Both indices have to be set: with either left at -1 the action never sees the device value. The
// other fields keep their defaults, such as a threshold of 0.5 and bounds of 0.2 and 0.9, and the
// expected numbers of the tests rely on that.
InputAction_Z BoundAction() {
    InputAction_Z a;
    a.DeviceSlot = 0;
    a.ControlIndex = 0;
    return a;
}

TEST(InputAction_Z, ResetGivesTheDocumentedDefaults) {
    InputAction_Z a;
    // Output is dirtied first, so the zero expected at the end can only come from Reset.
    a.Output = 3.0f;
    a.Reset();
    EXPECT_TRUE(a.Normalise);
    EXPECT_FLOAT_EQ(a.FirstRepeatDelay, 0.4f);
    EXPECT_FLOAT_EQ(a.RepeatInterval, 0.08f);
    EXPECT_FLOAT_EQ(a.Threshold, 0.5f);
    EXPECT_FLOAT_EQ(a.LowBound, 0.2f);
    EXPECT_FLOAT_EQ(a.HighBound, 0.9f);
    EXPECT_FLOAT_EQ(a.SmoothingBase, 1.1f);
    EXPECT_EQ(a.ResponseCurve, -1);
    EXPECT_EQ(a.DeviceSlot, -1);
    EXPECT_EQ(a.ControlIndex, -1);
    EXPECT_EQ(a.Output, 0.0f);
}

// Output is (value - 0.2) / (0.9 - 0.2), held within 0 and 1: 0.55 gives 0.35 / 0.7 = 0.5. The
// press is decided on the raw value and needs more than the threshold: 0.55 presses, while exactly
// 0.5 does not although its output is 3/7. Curve 0 then squares the result, 0.5 to 0.25, and drops
// the sign, so -0.7 without normalisation gives 0.49. It still isn't pressed, as the magnitude
// doesn't count.
TEST(InputAction_Z, DeviceValueGivesPressedStateAndNormalisedOutput) {
    struct Case {
        f32 value;
        bool normalise;
        s32 curve;
        bool pressed;
        f32 output;
    };
    const Case cases[] = {
        {0.55f, true, -1, true, 0.5f},   {0.95f, true, -1, true, 1.0f},   {0.9f, true, -1, true, 1.0f},
        {0.1f, true, -1, false, 0.0f},   {0.2f, true, -1, false, 0.0f},   {0.5f, true, -1, false, 3.0f / 7.0f},
        {0.55f, true, 0, true, 0.25f},   {0.55f, false, -1, true, 0.55f}, {-0.7f, false, 0, false, 0.49f},
        {0.55f, true, 1, true, 0.5f},
    };
    for (const Case& c : cases) {
        // A new device and action for each case, so no edge, timer or output carries over from the
        // previous row.
        OneDevice input;
        input.Set(c.value);
        InputAction_Z a = BoundAction();
        a.Normalise = c.normalise;
        a.ResponseCurve = c.curve;
        a.Update(0.02f, &input);
        EXPECT_EQ(a.Pressed, c.pressed) << c.value;
        EXPECT_NEAR(a.Output, c.output, 1e-5f) << c.value;
    }
}

TEST(InputAction_Z, EdgesAndTimers) {
    OneDevice input;
    InputAction_Z a = BoundAction();
    // 0.25 is exact in binary, so the timer sums carry no rounding and can be compared with
    // EXPECT_EQ.
    const f32 dt = 0.25f;
    input.Set(1.0f);
    a.Update(dt, &input);
    EXPECT_TRUE(a.Pressed);
    EXPECT_TRUE(a.JustPressed);
    EXPECT_FALSE(a.JustReleased);
    // The two timers start differently: on the update that presses, TimeHeld already counts the
    // whole step while TimeSincePress is still 0. From then on they stay one step apart.
    EXPECT_EQ(a.TimeSincePress, 0.0f);
    EXPECT_EQ(a.TimeHeld, dt);
    a.Update(dt, &input);
    EXPECT_FALSE(a.JustPressed);
    EXPECT_EQ(a.TimeHeld, 2 * dt);
    EXPECT_EQ(a.TimeSincePress, dt);
    input.Set(0.0f);
    a.Update(dt, &input);
    EXPECT_FALSE(a.Pressed);
    EXPECT_TRUE(a.JustReleased);
    EXPECT_EQ(a.TimeSinceRelease, 0.0f);
    EXPECT_EQ(a.TimeHeld, 0.0f);
    // Release clears TimeHeld but not TimeSincePress, which keeps counting from the press: 0,
    // 0.25, then 0.5 here.
    EXPECT_EQ(a.TimeSincePress, 2 * dt);
    a.Update(dt, &input);
    EXPECT_FALSE(a.JustReleased);
    EXPECT_EQ(a.TimeSinceRelease, dt);
}

TEST(InputAction_Z, WithoutDeviceNothingButTheEdgesChange) {
    OneDevice input;
    input.Set(1.0f);
    InputAction_Z a;  // no device slot, not direct
    a.ControlIndex = 0;
    // The edge flag is preset to show that an update clears it even when there is no source to
    // read a value from.
    a.JustPressed = true;
    a.Update(0.1f, &input);
    EXPECT_FALSE(a.JustPressed);
    EXPECT_FALSE(a.Pressed);
    EXPECT_EQ(a.TimeSincePress, 0.0f);
}

TEST(InputAction_Z, DeviceSlotOrControlThatDoesNotExistReadsZero) {
    OneDevice input;
    input.Set(1.0f);
    // One past the only device, far past it, and a negative slot other than the -1 that means
    // unbound.
    for (s32 slot : {1, 7, -5}) {
        InputAction_Z a = BoundAction();
        a.DeviceSlot = slot;
        a.Update(0.1f, &input);
        EXPECT_FALSE(a.Pressed) << slot;
        EXPECT_EQ(a.Output, 0.0f);
    }
    for (s32 control : {-1, 96, 1000}) {
        InputAction_Z a = BoundAction();
        a.ControlIndex = control;
        a.Update(0.1f, &input);
        EXPECT_FALSE(a.Pressed) << control;
    }
}

// Each step leaves (1 / 1.1)^(dt / 0.033) of the distance to the value. One step of 0.033 s leaves
// 10/11, so the output moves from 0 to 1/11; a second leaves 100/121. Half a step leaves the
// square root of 10/11, which is why two of them land on the same output and the result doesn't
// depend on the frame rate.
TEST(InputAction_Z, SmoothingCoversOneEleventhPerReferenceStep) {
    InputAction_Z a;
    a.Direct = true;
    a.DirectValue = 1.0f;
    // A direct action takes its value from DirectValue and touches no device, so a null manager is
    // accepted here.
    a.Update(0.033f, nullptr);
    EXPECT_NEAR(a.Output, 1.0f / 11.0f, 1e-6f);
    // The press follows the unsmoothed value: it is reported at once, while the output has only
    // reached about 0.09.
    EXPECT_TRUE(a.Pressed);
    a.Update(0.033f, nullptr);
    EXPECT_NEAR(a.Output, 1.0f - (10.0f / 11.0f) * (10.0f / 11.0f), 1e-6f);
    // Two half steps cover the same distance as one whole step.
    InputAction_Z b;
    b.Direct = true;
    b.DirectValue = 1.0f;
    b.Update(0.0165f, nullptr);
    b.Update(0.0165f, nullptr);
    EXPECT_NEAR(b.Output, 1.0f / 11.0f, 1e-6f);
    // Within 0.000001 the output takes the value.
    InputAction_Z c;
    c.Direct = true;
    c.DirectValue = 0.0000005f;
    c.Update(0.033f, nullptr);
    EXPECT_EQ(c.Output, 0.0000005f);
}

TEST(InputAction_Z, AnalogControlsAreSmoothedAndValueChangedIsOneShot) {
    OneDevice input;
    input.Set(1.0f, true);
    InputAction_Z a = BoundAction();
    a.Update(0.033f, &input);
    EXPECT_NEAR(a.Output, 1.0f / 11.0f, 1e-6f);

    // The device now reads 0 and is no longer analog, so both the press and the smoothing below
    // must come from the direct value.
    input.Set(0.0f);
    InputAction_Z b = BoundAction();
    b.SetDirectValue(0.8f);
    b.Update(0.033f, &input);
    EXPECT_TRUE(b.Pressed);
    // The update consumes the flag, so a direct value lasts for one update unless it is set again.
    EXPECT_FALSE(b.ValueChanged);
    EXPECT_NEAR(b.Output, 0.8f / 11.0f, 1e-6f);
    b.Update(0.033f, &input);  // back to the device, which reads 0
    EXPECT_FALSE(b.Pressed);
    EXPECT_TRUE(b.JustReleased);
}

// The updates (counted from 0) at which a held repeat action is pressed.
std::vector<int> RepeatPulses(int updates, f32 dt) {
    OneDevice input;
    input.Set(1.0f);
    InputAction_Z a = BoundAction();
    a.Repeat = true;
    std::vector<int> pulses;
    for (int i = 0; i < updates; ++i) {
        a.Update(dt, &input);
        if (a.Pressed) pulses.push_back(i);
        // WasDown follows the held control and not the pulse, so it stays set on the updates where
        // Pressed is false.
        EXPECT_TRUE(a.WasDown);
    }
    return pulses;
}

// The timer is reloaded at each pulse and the overshoot is dropped. With steps of 1/64 s the
// interval of 5.12 steps therefore takes 6 whole steps each time, giving 26, 32, 38, 44; carrying
// the remainder over would have put the second at 31. With 0.1 s a single step already exceeds the
// interval.
TEST(InputAction_Z, RepeatPulsesAtOnceAfterTheFirstDelayThenEveryInterval) {
    // dt = 1/64 s: 0.4 s is 25.6 steps, 0.08 s is 5.12 steps.
    EXPECT_EQ(RepeatPulses(45, 1.0f / 64.0f), (std::vector<int>{0, 26, 32, 38, 44}));
    // dt = 0.1 s: the timer falls below 0 on the fifth step after the press, then every step.
    EXPECT_EQ(RepeatPulses(8, 0.1f), (std::vector<int>{0, 5, 6, 7}));
}

TEST(InputAction_Z, RepeatReleaseClearsTheTrain) {
    OneDevice input;
    input.Set(1.0f);
    InputAction_Z a = BoundAction();
    a.Repeat = true;
    a.Update(0.1f, &input);
    EXPECT_TRUE(a.Pressed);
    EXPECT_TRUE(a.Repeating);
    // A stale value that the end of the pulse has to overwrite: for the timers, a pulse ending
    // counts as a release even though the control is still held.
    a.TimeSinceRelease = 5.0f;
    a.Update(0.1f, &input);  // first update after a pulse
    EXPECT_FALSE(a.Pressed);
    EXPECT_FALSE(a.Repeating);
    EXPECT_EQ(a.TimeSinceRelease, 0.0f);
    input.Set(0.0f);
    a.Update(0.1f, &input);
    EXPECT_FALSE(a.WasDown);
    // A cleared timer is what lets the next press pulse immediately instead of waiting out the
    // rest of an interval.
    EXPECT_EQ(a.RepeatTimer, 0.0f);
    EXPECT_EQ(a.TimeSincePress, 0.0f);
    input.Set(1.0f);
    a.Update(0.1f, &input);
    EXPECT_TRUE(a.Pressed);  // a new press pulses at once
}

}  // namespace

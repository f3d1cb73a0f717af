// The input manager: devices, control map, virtual controls and action contexts.
#include "Engine/Runtime/InputPlatForm_Z.h"

#include <gtest/gtest.h>

namespace {

// A generic manager whose physical controls read a table.
struct TableInput : InputPlatForm_Z {
    // Starts at zero, so a test sets just the controls it needs and the others add nothing to a
    // virtual control.
    f32 values[INPUT_NB_BUTTON_NAMES] = {};
    // The device argument is ignored: every device of this manager reads the same table. The range
    // test keeps unbound controls, which are -1, from indexing it.
    f32 GetControl(s32, s32 control, const void*, bool) override {
        return control >= 0 && control < INPUT_NB_BUTTON_NAMES ? values[control] : 0.0f;
    }
};

// Spot checks spread over the table. A missing or extra name would shift the entries behind it and
// break the match between enum value and name.
TEST(InputPlatForm_Z, ButtonNamesAreTheNamesOfTheirIndex) {
    EXPECT_EQ(InputButtonName[INPUT_BTN_A], Name_Z("A"));
    EXPECT_EQ(InputButtonName[INPUT_BTN_2], Name_Z("2"));
    EXPECT_EQ(InputButtonName[INPUT_BTN_DOWN], Name_Z("DOWN"));
    EXPECT_EQ(InputButtonName[INPUT_ANALOG_LEFT], Name_Z("ANALOG_LEFT"));
    EXPECT_EQ(InputButtonName[INPUT_ANALOG_RPOINT_X], Name_Z("ANALOG_RPOINT_X"));
    EXPECT_EQ(InputButtonName[INPUT_ANALOG_LACC_Z], Name_Z("ANALOG_LACC_Z"));
}

TEST(InputPlatForm_Z, InitClearsTheMapAndTheGenericDeviceIsMissing) {
    InputPlatForm_Z input;
    EXPECT_TRUE(input.Init());
    EXPECT_FALSE(input.Paused);
    // First, middle and last entry of the map; 96, checked below, is the first index past the end
    // and gives null.
    for (s32 e : {0, 50, 95}) {
        ASSERT_NE(input.GetControlMap(e), nullptr);
        EXPECT_EQ(input.GetControlMap(e)->First, -1);
        EXPECT_EQ(input.GetControlMap(e)->Second, -1);
        EXPECT_FALSE(input.GetControlMap(e)->Mode);
    }
    EXPECT_EQ(input.GetControlMap(96), nullptr);
    // AddDevice answers the index of the new device, which is the number the other calls take.
    EXPECT_EQ(input.AddDevice(), 0);
    const InputDevice_Z* d = input.GetDevice(0);
    EXPECT_EQ(d->Status, INPUT_DEVICE_MISSING);
    EXPECT_TRUE(d->Eco);
    EXPECT_EQ(d->ButtonMask, 0u);
    EXPECT_EQ(input.GetDeviceStatus(0, 0), 1);
    EXPECT_FALSE(input.IsButtonPressed(0));
}

TEST(InputPlatForm_Z, SetControlLooksNamesUpAndIgnoresEntriesOutOfRange) {
    InputPlatForm_Z input;
    input.Init();
    input.SetControl(3, Name_Z("LEFT"), Name_Z("ANALOG_LEFT"));
    EXPECT_EQ(input.GetControlMap(3)->First, INPUT_BTN_LEFT);
    EXPECT_EQ(input.GetControlMap(3)->Second, INPUT_ANALOG_LEFT);
    input.SetControl(4, Name_Z("NOT_A_BUTTON"), Name_Z("home"));  // names ignore the case of A-Z
    // An unknown name leaves its half of the entry at -1 and doesn't stop the other half from
    // being set.
    EXPECT_EQ(input.GetControlMap(4)->First, -1);
    EXPECT_EQ(input.GetControlMap(4)->Second, INPUT_BTN_HOME);
    input.SetControlMode(4, true);
    EXPECT_TRUE(input.GetControlMap(4)->Mode);
    // Out of range: nothing happens (and nothing is written outside the map).
    input.SetControl(-1, Name_Z("A"), Name_Z("B"));
    input.SetControl(96, Name_Z("A"), Name_Z("B"));
    input.SetControlMode(96, true);
    input.SetControlMode(-7, true);
    // The last entry is still unbound, so index 96 was refused and not pulled back to 95.
    EXPECT_EQ(input.GetControlMap(95)->First, -1);
}

// The two controls are added first and the sum is clamped to -1..1 afterwards. Entry 0 gives 1 +
// 0.75 = 1.75, clamped to 1. Entry 2 gives 1 - 3 = -2, clamped to -1; clamping each control before
// the addition would have given 0. In raw mode the plain sums come through.
TEST(InputPlatForm_Z, VirtualControlsAddTheirTwoControlsAndClampUnlessRaw) {
    TableInput input;
    input.Init();
    input.AddDevice();
    input.values[INPUT_BTN_LEFT] = 1.0f;
    input.values[INPUT_ANALOG_LEFT] = 0.75f;
    input.values[INPUT_ANALOG_RACC_Y] = -3.0f;
    input.SetControl(0, Name_Z("LEFT"), Name_Z("ANALOG_LEFT"));
    input.SetControl(1, Name_Z("ANALOG_RACC_Y"), Name_Z(""));
    input.SetControl(2, Name_Z("LEFT"), Name_Z("ANALOG_RACC_Y"));
    // A leftover value, to show that GetControls rewrites entries with no binding too and doesn't
    // skip them.
    input.GetDevice(0)->Controls[5].Value = 9.0f;  // an unbound entry reads 0 afterwards
    input.GetControls(0, nullptr, false);
    EXPECT_EQ(input.GetControlValue(0, 0), 1.0f);
    EXPECT_EQ(input.GetControlValue(0, 1), -1.0f);
    EXPECT_EQ(input.GetControlValue(0, 2), -1.0f);
    EXPECT_EQ(input.GetControlValue(0, 5), 0.0f);
    // The last argument selects raw mode, so the same bindings now give sums outside -1..1.
    input.GetControls(0, nullptr, true);
    EXPECT_EQ(input.GetControlValue(0, 0), 1.75f);
    EXPECT_EQ(input.GetControlValue(0, 1), -3.0f);
    EXPECT_EQ(input.GetControlValue(0, 2), -2.0f);
    input.GetControls(3, nullptr, true);  // no such device: ignored
    EXPECT_EQ(input.GetControlValue(3, 0), 0.0f);
}

TEST(InputPlatForm_Z, EcoModeButtonMasksAndResetPads) {
    InputPlatForm_Z input;
    input.Init();
    input.AddDevice();
    input.AddDevice();
    // Device -1 addresses all the devices at once; any other index touches that device or, when
    // there is none, nothing.
    input.SetEcoMode(-1, false);
    EXPECT_FALSE(input.GetDevice(0)->Eco);
    EXPECT_FALSE(input.GetDevice(1)->Eco);
    input.SetEcoMode(1, true);
    input.SetEcoMode(9, true);  // no such device
    EXPECT_FALSE(input.GetDevice(0)->Eco);
    EXPECT_TRUE(input.GetDevice(1)->Eco);
    input.SetEcoMode(-1, true);
    EXPECT_TRUE(input.GetDevice(0)->Eco);

    // Each field that ResetPads handles gets a value it must undo. Status is set as well, because
    // it has to survive the reset.
    input.GetDevice(1)->ButtonMask = 0x40;
    input.GetDevice(1)->Pad[3] = 255;
    input.GetDevice(1)->Raw[16] = 255;
    input.GetDevice(1)->Axes[0] = -255;
    input.GetDevice(1)->Controls[7].Value = 0.5f;
    input.GetDevice(1)->Eco = false;
    input.GetDevice(1)->Status = 0;
    // One shared bit is enough: 0x41 and the held 0x40 overlap, while 0x3F covers just the bits
    // below it.
    EXPECT_TRUE(input.IsAnyButton(0x41));
    EXPECT_FALSE(input.IsAnyButton(0x3F));
    input.ResetPads();
    const InputDevice_Z* d = input.GetDevice(1);
    EXPECT_EQ(d->ButtonMask, 0u);
    EXPECT_EQ(d->Pad[3], 0);
    EXPECT_EQ(d->Raw[16], 0);
    EXPECT_EQ(d->Axes[0], 0);
    EXPECT_EQ(d->Controls[7].Value, 0.0f);
    // The reset turns eco mode back on, so a caller that switched it off has to do so again
    // afterwards.
    EXPECT_TRUE(d->Eco);
    EXPECT_EQ(d->Status, 0);  // unchanged
    EXPECT_FALSE(input.IsAnyButton(0xFFFFFFFF));
}

// Two devices and one template with base 0 that does not update while paused. Its actions read
// controls 0 and 1. The second one gets Repeat and a threshold of 0.25, which differ from the
// defaults, so a test can tell a true copy of the template from a freshly reset action.
class ContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        input.Init();
        input.AddDevice();
        input.AddDevice();
        tmpl = input.AddContextTemplate(0u << 16, false);
        InputActionContext_Z* t = input.GetContextTemplate(tmpl);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the template without checking it again.
        ASSERT_NE(t, nullptr);
        // AddAction takes the control to read and answers the id of the new action, which later
        // lookups need.
        jump = t->AddAction(0);
        fire = t->AddAction(1);
        t->Actions[1].Repeat = true;
        t->Actions[1].Threshold = 0.25f;
    }
    TableInput input;
    s32 tmpl = -1, jump = -1, fire = -1;
};

TEST_F(ContextTest, TemplatesTakeTheLowestFreeSlotAndActionIdsCarryTheBase) {
    EXPECT_EQ(tmpl, 0);
    EXPECT_EQ(jump, 0);
    EXPECT_EQ(fire, 1);
    const s32 second = input.AddContextTemplate(1u << 16, true);
    EXPECT_EQ(second, 1);
    // The id is the template base combined with the position in the template: base 0x10000 and
    // position 0 give 0x10000. The argument 4 is the control and plays no part in the id.
    EXPECT_EQ(input.GetContextTemplate(second)->AddAction(4), 0x10000);
    EXPECT_EQ(input.GetContextTemplate(7), nullptr);
    InputActionContext_Z* t = input.GetContextTemplate(tmpl);
    EXPECT_EQ(t->Actions[0].DeviceSlot, -1);
    EXPECT_EQ(t->Actions[1].ControlIndex, 1);
    // Only the low 16 bits select the action; an index that is no action gets the idle one.
    EXPECT_EQ(t->GetAction(0xABCD0001u), &t->Actions[1]);
    // The template holds two actions, so 5 is no action. The caller gets an unbound action instead
    // of null and can read it without a test.
    InputAction_Z* idle = t->GetAction(5);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->DeviceSlot, -1);
    EXPECT_NE(idle, &t->Actions[0]);
}

TEST_F(ContextTest, LiveContextsAreCopiesInLowestFreeSlotsGrowingByFour) {
    s32 slots[6];
    // Six contexts overflow the first block of four, so the array has to grow once while contexts
    // are live. The device alternates between 0 and 1, which lets slot 3 be recognised by its
    // device 1.
    for (s32 i = 0; i < 6; ++i) slots[i] = input.SetActionContext(tmpl, i % 2);
    for (s32 i = 0; i < 6; ++i) EXPECT_EQ(slots[i], i);
    InputActionContext_Z* live = input.GetLiveContext(3);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->DeviceSlot, 1);
    EXPECT_FALSE(live->Active);
    ASSERT_EQ(live->Actions.GetSize(), 2);
    // The context hands its device down to its actions; in the template they stay at -1.
    EXPECT_EQ(live->Actions[0].DeviceSlot, 1);
    EXPECT_TRUE(live->Actions[1].Repeat);
    EXPECT_EQ(live->Actions[1].Threshold, 0.25f);
    // A copy: changing it leaves the template and the other copies alone.
    live->Actions[1].Threshold = 0.9f;
    EXPECT_EQ(input.GetContextTemplate(tmpl)->Actions[1].Threshold, 0.25f);
    EXPECT_EQ(input.GetLiveContext(2)->Actions[1].Threshold, 0.25f);
    EXPECT_EQ(input.GetContextTemplate(tmpl)->Actions[0].DeviceSlot, -1);

    input.ReleaseActionContext(2);
    input.ReleaseActionContext(2);  // already free: nothing
    input.ReleaseActionContext(40);
    input.ReleaseActionContext(-1);
    EXPECT_EQ(input.GetLiveContext(2), nullptr);
    // The hole at 2 is filled before a new slot is used, so the next context gets 6. A released
    // number can thus come to name another context.
    EXPECT_EQ(input.SetActionContext(tmpl, 0), 2);
    EXPECT_EQ(input.SetActionContext(tmpl, 0), 6);
    EXPECT_EQ(input.SetActionContext(9, 0), -1);  // no such template
    EXPECT_EQ(input.SetActionContext(-1, 0), -1);
}

TEST_F(ContextTest, UseMakesOneContextActiveAndOnlyActiveOnesUpdate) {
    const s32 a = input.SetActionContext(tmpl, 0);
    const s32 b = input.SetActionContext(tmpl, 0);
    input.GetDevice(1)->Controls[0].Value = 1.0f;
    // The arguments are the context to activate, the one it replaces (-1 for none) and the device.
    // The device given here wins over the one from SetActionContext: the context was made for
    // device 0 and now reads device 1.
    EXPECT_EQ(input.UseActionContext(a, -1, 1), a);
    input.UpdateInput(0.02f);
    EXPECT_TRUE(input.GetInputAction(a, jump)->Pressed);
    EXPECT_EQ(input.GetInputAction(a, jump)->DeviceSlot, 1);
    // This context reads nothing, since it was never put into use.
    EXPECT_FALSE(input.GetInputAction(b, jump)->Pressed);

    // Handing over from one context to another takes one call: b becomes active and a stops.
    EXPECT_EQ(input.UseActionContext(b, a, 1), b);
    EXPECT_FALSE(input.GetLiveContext(a)->Active);
    EXPECT_TRUE(input.GetLiveContext(b)->Active);
    input.GetDevice(1)->Controls[0].Value = 0.0f;
    input.UpdateInput(0.02f);
    EXPECT_TRUE(input.GetInputAction(a, jump)->Pressed);  // inactive: frozen
    // A context that does not exist can't be activated, and the answer is -1.
    EXPECT_EQ(input.UseActionContext(17, a, 1), -1);
    EXPECT_EQ(input.UseActionContext(b, 17, 0), b);  // a previous that does not exist is ignored
}

TEST_F(ContextTest, LookupsOutOfRangeAnswerAnIdleAction) {
    const s32 a = input.SetActionContext(tmpl, 0);
    // Below the range, an unused slot, and far past the end.
    for (s32 live : {-1, 1, 100}) {
        InputAction_Z* idle = input.GetInputAction(live, 0);
        ASSERT_NE(idle, nullptr);
        // The idle action is put back to its defaults whenever it is handed out. A caller must not
        // keep the pointer to store state in it.
        idle->Pressed = true;  // a caller writing into it does not change the next hand-out
        EXPECT_FALSE(input.GetInputAction(live, 0)->Pressed);
    }
    EXPECT_NE(input.GetInputAction(a, 0), input.GetInputAction(a, 2));
}

TEST_F(ContextTest, WhilePausedOnlyFlaggedContextsUpdate) {
    // The second argument lets the contexts made from this template update during a pause.
    const s32 second = input.AddContextTemplate(1u << 16, true);
    input.GetContextTemplate(second)->AddAction(0);
    const s32 plain = input.SetActionContext(tmpl, 0);
    const s32 flagged = input.SetActionContext(second, 0);
    input.UseActionContext(plain, -1, 0);
    input.UseActionContext(flagged, -1, 0);
    // Both contexts read this same control, so the pause flag is the one thing that can make their
    // results differ.
    input.GetDevice(0)->Controls[0].Value = 1.0f;
    input.Paused = true;
    input.UpdateInput(0.02f);
    EXPECT_FALSE(input.GetInputAction(plain, 0)->Pressed);
    EXPECT_TRUE(input.GetInputAction(flagged, 0x10000)->Pressed);
    input.Paused = false;
    input.UpdateInput(0.02f);
    // The control was held throughout the pause, and the ordinary context picks it up on the first
    // update after it.
    EXPECT_TRUE(input.GetInputAction(plain, 0)->Pressed);
}

TEST_F(ContextTest, MinimizeKeepsLiveContexts) {
    const s32 a = input.SetActionContext(tmpl, 0);
    input.SetActionContext(tmpl, 0);
    // Leaves a free slot behind the live one, so Minimize has something to drop while slot 0 keeps
    // its number and its actions.
    input.ReleaseActionContext(1);
    input.Minimize();
    ASSERT_NE(input.GetLiveContext(a), nullptr);
    EXPECT_EQ(input.GetLiveContext(a)->Actions.GetSize(), 2);
    EXPECT_EQ(input.GetNbDevices(), 2);
    EXPECT_NE(input.GetControlMap(95), nullptr);
}

}  // namespace

// Remote input: button bytes, mask, axes, controls, connection states, HOME, rumble, pointer power.
#include "Engine/Wii/RVInput_Z.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/PAD/WPAD.h"
#include "Platform/VI/VIHost.h"

namespace {

// The frame number the PAD host reads through TestClock to choose the script line to play. One
// line lasts one frame, "3*" repeats it three times, and samples within a frame are separated by
// ";" from oldest to newest. Tests move the number on by hand after each UpdateInput, and setting
// it back to 0 replays the script.
uint32_t g_Frame = 0;
uint32_t TestClock() { return g_Frame; }
// Counts the runs of the "Source" console command, which is how a test sees that the debug chord
// ran the user script.
int g_Sources = 0;
bool CountSource() {
    ++g_Sources;
    return true;
}

// Drives a real RVInput_Z with scripted remote samples: a test sets a script, steps frames, then
// reads the device, paddle or action state. The globals, the video and PAD hosts and the HOME menu
// are shared by the whole process, so SetUp resets them before Init, and no test inherits buttons,
// motor state or an open menu.
class RVInput : public ::testing::Test {
protected:
    void SetUp() override {
        gData = GCGlobals();
        VIHostReset();
        PADHostReset();
        KillHomeButtonMgr();
        g_Frame = 0;
        PADHostSetFrameClock(TestClock);
        ASSERT_TRUE(input.Init());
    }
    void TearDown() override {
        input.Shut();
        PADHostReset();
        // Only some tests create a console. Deleting a null pointer does nothing, so the others
        // need no special case.
        delete gData.Cons;
        gData.Cons = nullptr;
    }
    void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(PADHostSetScriptText(text, error)) << error;
    }
    // One program frame: the input step, then the end of frame.
    void Frame(f32 dt = 0.1f) {
        // The order matters: the input is read under the current frame number, then
        // DrawHomeButtonMgr closes a menu that was opened, and only then does the clock move to
        // the next script line.
        input.UpdateInput(dt);
        DrawHomeButtonMgr();
        ++g_Frame;
    }
    const InputDevice_Z& Dev(s32 i = 0) { return *input.GetDevice(i); }
    RVInput_Z input;
};

TEST_F(RVInput, InitStartsTheLibrariesWithOneConnectedDevice) {
    EXPECT_EQ(input.GetNbDevices(), 1);
    EXPECT_EQ(Dev().Status, 0);
    EXPECT_TRUE(Dev().Eco);
    EXPECT_TRUE(PADHostIsPADInitialized());
    EXPECT_TRUE(PADHostIsKPADInitialized());
    EXPECT_TRUE(PADHostHasAllocator());
    EXPECT_EQ(PADHostGetAutoSleepTime(), 10);
    EXPECT_EQ(VIHostGetTimeToDimming(), 1u);
    EXPECT_EQ(PADHostGetBtnRepeatDelay(3), 0.75f);
    EXPECT_EQ(PADHostGetObjInterval(), 0.2f);
    EXPECT_TRUE(input.IsHomeReady());
    // A negative timer means it is not running; switching the pointer on starts it at 1 second.
    EXPECT_EQ(input.GetPointerTimer(), -1.0f);
    EXPECT_NE(input.GetControlMap(95), nullptr);
}

TEST_F(RVInput, ButtonsGiveRawBytesPadBytesAndMaskBits) {
    struct Case {
        const char* buttons;
        std::vector<int> raw;
        std::vector<int> pad;
        u32 mask;
        s16 x, y;
    };
    // The columns are raw bytes, pad bytes, mask and axes. A mask bit has the number of its raw
    // byte, so PLUS, raw 11, gives 0x800, and A+B+2 gives 0x4 + 0x2 + 0x1 = 0x7. Z, C and HOME
    // reach only the raw bytes. When opposite directions are held, LEFT and UP win, and the losing
    // button's byte stays 0 too.
    const Case cases[] = {
        {"A", {2}, {0}, 0x4, 0, 0},           {"B", {1}, {1}, 0x2, 0, 0},
        {"2", {0}, {2}, 0x1, 0, 0},           {"1", {3}, {3}, 0x8, 0, 0},
        {"MINUS", {10}, {4}, 0x400, 0, 0},    {"PLUS", {11}, {5}, 0x800, 0, 0},
        {"UP", {6}, {6}, 0x40, 0, 255},       {"DOWN", {9}, {7}, 0x200, 0, -255},
        {"LEFT", {8}, {8}, 0x100, -255, 0},   {"RIGHT", {7}, {9}, 0x80, 255, 0},
        {"Z", {14}, {}, 0, 0, 0},             {"C", {15}, {}, 0, 0, 0},
        {"HOME", {16}, {}, 0, 0, 0},          {"LEFT+RIGHT", {8}, {8}, 0x100, -255, 0},
        {"UP+DOWN", {6}, {6}, 0x40, 0, 255},  {"A+B+2", {0, 1, 2}, {0, 1, 2}, 0x7, 0, 0},
    };
    // One script line per case, so the loop below meets each case on its own frame.
    std::string text;
    for (const Case& c : cases) text += std::string(c.buttons) + "\n";
    Script(text);
    for (const Case& c : cases) {
        Frame();
        const InputDevice_Z& d = Dev();
        for (int i = 0; i < INPUT_NB_RAW_BUTTONS; ++i) {
            const bool want = std::find(c.raw.begin(), c.raw.end(), i) != c.raw.end();
            EXPECT_EQ(d.Raw[i], want ? 255 : 0) << c.buttons << " raw " << i;
            EXPECT_EQ(input.IsButtonPressed(i), want) << c.buttons << " raw " << i;
        }
        for (int i = 0; i < INPUT_NB_PAD_BYTES; ++i) {
            const bool want = std::find(c.pad.begin(), c.pad.end(), i) != c.pad.end();
            EXPECT_EQ(d.Pad[i], want ? 255 : 0) << c.buttons << " pad " << i;
        }
        EXPECT_EQ(d.ButtonMask, c.mask) << c.buttons;
        EXPECT_EQ(d.Axes[INPUT_AXIS_X], c.x) << c.buttons;
        EXPECT_EQ(d.Axes[INPUT_AXIS_Y], c.y) << c.buttons;
        EXPECT_EQ(d.Axes[INPUT_AXIS_TRIGGER], 0);
        EXPECT_EQ(d.Status, 0);
        EXPECT_EQ(d.DeviceCode, RV_DEVICE_REMOTE);
        EXPECT_EQ(input.GetPaddle(0).Error, WII_PADSTATUS_NOERROR);
    }
    // An index outside the raw buttons answers false instead of reading past the array; 17 is the
    // first one after HOME's 16.
    EXPECT_FALSE(input.IsButtonPressed(-1));
    EXPECT_FALSE(input.IsButtonPressed(17));
    EXPECT_FALSE(input.IsButtonPressed(1000));
}

TEST_F(RVInput, StickAxesTruncateAndTheCrossOverridesThem) {
    // Values are scaled by 255 and cut toward zero: 0.5 gives 127, -0.999 gives -254, 0.3 gives
    // 76. The cross replaces only its own axis, so RIGHT leaves the stick's y at 255 and DOWN
    // leaves its x at 76.
    Script("stick=0.5,-0.999\nstick=-1,1 RIGHT\nstick=0.3,0.3 DOWN\n");
    Frame();
    EXPECT_EQ(Dev().Axes[0], 127);
    EXPECT_EQ(Dev().Axes[1], -254);
    Frame();
    EXPECT_EQ(Dev().Axes[0], 255);
    EXPECT_EQ(Dev().Axes[1], 255);
    Frame();
    EXPECT_EQ(Dev().Axes[0], 76);
    EXPECT_EQ(Dev().Axes[1], -255);
}

TEST_F(RVInput, PhysicalControlsFeedTheVirtualControlsUnclamped) {
    const char* names[] = {"A",           "HOME",          "ANALOG_LEFT",     "ANALOG_RIGHT",    "ANALOG_UP",
                           "ANALOG_DOWN", "ANALOG_RACC_X", "ANALOG_RACC_Y",   "ANALOG_RACC_Z",   "ANALOG_RPOINT_X",
                           "ANALOG_RPOINT_Y", "ANALOG_RDIST", "ANALOG_LACC_X", "ANALOG_LACC_Y", "ANALOG_LACC_Z"};
    for (s32 i = 0; i < 15; ++i) input.SetControl(i, Name_Z(names[i]), Name_Z(""));
    // Two names on one control are added together: LEFT gives 1 and the stick's 0.5 to the left
    // brings it to 1.5, with no limit at 1.
    input.SetControl(15, Name_Z("LEFT"), Name_Z("ANALOG_LEFT"));
    // Every update sets the eco flag again, so it has to be cleared before each frame that needs
    // the pointer.
    input.SetEcoMode(0, false);
    Frame();  // switches the pointer on
    input.SetEcoMode(0, false);
    // The script's first line goes to the current frame, even though one frame has already run.
    Script("A LEFT stick=-0.5,0.25 acc=2.5,-1,0.5 nacc=0.1,0.2,-3 pt=0.5,-0.5 dist=2\nA\n");
    Frame();
    // Pointer coordinates are moved from -1..1 to 0..1, so 0.5 becomes 0.5 x (1 + 0.5) = 0.75 and
    // -0.5 becomes 0.25. A stick pushed one way gives a positive value on that side and 0 on the
    // opposite one.
    const f32 want[] = {1, 0, 0.5f, 0, 0.25f, 0, 2.5f, -1, 0.5f, 0.75f, 0.25f, 2, 0.1f, 0.2f, -3, 1.5f};
    for (s32 i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(input.GetControlValue(0, i), want[i]) << i;
    EXPECT_EQ(input.GetPaddle(0).Pos[0], 0.5f);
    EXPECT_EQ(input.GetPaddle(0).Acc[0], 2.5f);
    // Without a valid pointer sample the pointer is far off.
    Frame();
    EXPECT_EQ(input.GetPaddle(0).Pos[0], RV_POINTER_NONE);
    EXPECT_FLOAT_EQ(input.GetControlValue(0, 9), 0.5f * (1.0f - 100000.0f));
    // GetControl reads the paddle it is given, so a hand-made one can be tested without a frame.
    // Unknown control numbers give 0.
    RVPaddle_Z p{};
    p.Buttons = WPAD_BUTTON_DOWN;
    EXPECT_EQ(input.GetControl(0, INPUT_BTN_DOWN, &p, false), 1.0f);
    EXPECT_EQ(input.GetControl(0, 26, &p, false), 0.0f);
    EXPECT_EQ(input.GetControl(0, -1, &p, false), 0.0f);
}

TEST_F(RVInput, SamplesAreGatheredNewestFirst) {
    // Oldest to newest: a good sample, a corrupted one (pointer, remote acceleration), a busy one
    // (buttons only) and a failed transfer (nothing).
    Script("A acc=1,0,0 nacc=0,4,0 stick=0.2,0 pt=0.1,0.1 ; B acc=3,0,0 nacc=9,9,9 stick=0.9,0 pt=0.3,0.3 err=-7 ; "
           "1 acc=9,9,9 err=-2 ; 2 err=-3\n"
           "A acc=1,0,0 ; B acc=2,1,0\n");
    input.SetEcoMode(0, false);
    Frame();  // the sensor goes on
    // Plays the first line again, now that the sensor is on and pointer samples count.
    g_Frame = 0;
    input.SetEcoMode(0, false);  // and stays on
    Frame();
    const RVPaddle_Z& p = input.GetPaddle(0);
    // Each value comes from the newest sample that supplies it: buttons from the busy one, pointer
    // from the corrupted one, stick and nunchuk from the oldest. The failed transfer's button 2 is
    // ignored.
    EXPECT_EQ(p.Buttons, WPAD_BUTTON_1);
    EXPECT_EQ(p.Stick[0], 0.2f);
    EXPECT_EQ(p.NunchukAcc[1], 4.0f);
    EXPECT_EQ(p.Pos[0], 0.3f);
    // (1 + 3) / 2 = 2. The 9 of the busy sample stays out of the mean.
    EXPECT_EQ(p.Acc[0], 2.0f);  // mean of the first two samples
    Frame();
    EXPECT_EQ(input.GetPaddle(0).Buttons, WPAD_BUTTON_B);
    EXPECT_EQ(input.GetPaddle(0).Acc[0], 1.5f);
    EXPECT_EQ(input.GetPaddle(0).Acc[1], 0.5f);
    EXPECT_EQ(input.GetPaddle(0).NunchukAcc[1], -1.0f);
}

TEST_F(RVInput, DisconnectionNeedsHalfASecondOfMissingData) {
    // 0.4 s without a controller, then back: connected throughout.
    Script("A\n4* -\nA\n6* -\n");
    Frame();
    for (int i = 0; i < 4; ++i) {
        Frame();
        EXPECT_EQ(Dev().Status, 0) << i;
        EXPECT_EQ(input.GetDeviceStatus(0, 0), 0);
    }
    // One good frame puts the error timer back to 0, so the second gap needs its own full half
    // second and does not continue from the first 0.4.
    Frame();
    EXPECT_EQ(input.GetPaddle(0).ErrorTimer, 0.0f);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(Dev().Status, 0);
    Frame();  // 0.5 s
    EXPECT_EQ(Dev().Status, 1);
    // The device code still says remote; the paddle's error is what tells a missing controller
    // from a wrong one.
    EXPECT_EQ(Dev().DeviceCode, RV_DEVICE_REMOTE);
    EXPECT_EQ(Dev().ButtonMask, 0u);
    EXPECT_EQ(Dev().Raw[RV_RAW_A], 0);
    EXPECT_EQ(input.GetPaddle(0).Error, WII_PADSTATUS_DISCONNECTED);
    Frame();
    EXPECT_EQ(Dev().Status, 1);
    Frame();  // script over: channel 0 rests, connected again
    EXPECT_EQ(Dev().Status, 0);
    EXPECT_EQ(input.GetPaddle(0).Error, WII_PADSTATUS_NOERROR);
}

// Device status after five frames of 0.1 s of one script line.
s32 StatusAfter(const std::string& line) {
    // Works on its own RVInput_Z, so each call starts with no error time collected. The frame
    // number goes back to 0 before the script is set.
    KillHomeButtonMgr();
    g_Frame = 0;
    RVInput_Z input;
    input.Init();
    std::string error;
    // Five frames of 0.1 s just reach the half-second limit, so a result of 1 means that all five
    // frames counted as missing.
    EXPECT_TRUE(PADHostSetScriptText("5* " + line + "\n", error)) << error;
    for (int i = 0; i < 5; ++i) {
        input.UpdateInput(0.1f);
        DrawHomeButtonMgr();
        ++g_Frame;
    }
    input.Shut();
    // The status is read after Shut, which leaves the device's last state in place.
    return input.GetDeviceStatus(0, 0);
}

TEST_F(RVInput, ReadErrorsOfTheNewestSampleCountAsMissing) {
    for (int err : {-1, -5, -6}) EXPECT_EQ(StatusAfter("err=" + std::to_string(err)), 1) << err;
    for (int err : {-2, -3, -4, -7}) EXPECT_EQ(StatusAfter("A err=" + std::to_string(err)), 0) << err;
    EXPECT_EQ(StatusAfter("err=-1 ; A"), 0);  // only the newest sample counts
    EXPECT_EQ(StatusAfter("A ; err=-6"), 1);
}

TEST_F(RVInput, ARemoteAloneIsAWrongControllerAndAnyButtonAnswersEveryTest) {
    // The first five frames all lack the nunchuk, which makes 0.5 s. A is pressed on the second,
    // inside the grace time, and on the sixth, after the status has changed.
    Script("dev=0\nA dev=0\n3* dev=0\nA dev=0\ndev=0\nA\n");
    Frame();
    EXPECT_EQ(Dev().ButtonMask, 0u);
    Frame();  // within the grace time already
    // With every bit set, a test for any button succeeds, so the player can answer a prompt with
    // whatever button is at hand. The raw bytes stay 0.
    EXPECT_EQ(Dev().ButtonMask, 0xFFFFFFFFu);
    EXPECT_EQ(Dev().Status, 0);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Dev().Status, 1);
    EXPECT_EQ(Dev().DeviceCode, RV_DEVICE_WRONG);
    EXPECT_EQ(input.GetDeviceStatus(0, 0), 1);
    EXPECT_EQ(input.GetPaddle(0).Error, WII_PADSTATUS_WRONGDEVICE);
    EXPECT_EQ(Dev().ButtonMask, 0u);
    Frame();
    EXPECT_EQ(Dev().ButtonMask, 0xFFFFFFFFu);
    EXPECT_TRUE(input.IsAnyButton(RV_MASK_PLUS));
    EXPECT_EQ(Dev().Raw[RV_RAW_A], 0);
    Frame();
    EXPECT_EQ(Dev().ButtonMask, 0u);
    // Recovery takes a single good frame, and the mask goes back to the real button bits at once.
    Frame();  // the nunchuk is back
    EXPECT_EQ(Dev().Status, 0);
    EXPECT_EQ(Dev().DeviceCode, RV_DEVICE_REMOTE);
    EXPECT_EQ(Dev().ButtonMask, RV_MASK_A);
}

TEST_F(RVInput, OtherWrongTypesAndTheNunchukAreTold) {
    for (int type : {0, 2, 251, 252, 253, 255}) EXPECT_EQ(StatusAfter("dev=" + std::to_string(type)), 1) << type;
    for (int type : {1, 3, 250}) EXPECT_EQ(StatusAfter("dev=" + std::to_string(type)), 0) << type;
}

TEST_F(RVInput, HomeOpensTheMenuOncePerPress) {
    Script("HOME\n3* HOME\n.\nHOME\n");
    Frame();
    EXPECT_EQ(GetHomeButtonMgrLaunchCount(), 1u);
    for (int i = 0; i < 3; ++i) Frame();  // held: the menu closed, but HOME was never released
    EXPECT_EQ(GetHomeButtonMgrLaunchCount(), 1u);
    // The idle line is the release that makes HOME ready again. Without it the next press would be
    // taken for the same one.
    Frame();
    EXPECT_TRUE(input.IsHomeReady());
    Frame();
    EXPECT_EQ(GetHomeButtonMgrLaunchCount(), 2u);
}

TEST_F(RVInput, HomeWhileTheMenuIsOpenDoesNotRelaunch) {
    Script("HOME\n.\nHOME\nHOME\n");
    // The menu stays open over the first three frames (no end of frame).
    for (int i = 0; i < 3; ++i) {
        input.UpdateInput(0.1f);
        ++g_Frame;
        EXPECT_TRUE(IsLaunchHomeButtonMgr());
        EXPECT_FALSE(input.IsHomeReady());
    }
    EXPECT_EQ(GetHomeButtonMgrLaunchCount(), 1u);
    DrawHomeButtonMgr();
    // The press on the third line began while the menu was open and is still held here, so it
    // needs a release before it can launch anything.
    Frame();  // still held after the menu closed
    EXPECT_EQ(GetHomeButtonMgrLaunchCount(), 1u);
}

// Motor state after each of n frames.
std::string MotorTrace(RVInput_Z& input, int n, void (*frame)(RVInput_Z&)) {
    // Gives one character per frame, read after the frame has run, so bursts can be compared as
    // plain strings.
    std::string t;
    for (int i = 0; i < n; ++i) {
        frame(input);
        t += PADHostGetMotor(0) ? '1' : '0';
    }
    return t;
}
void OneFrame(RVInput_Z& input) {
    input.UpdateInput(0.016f);
    ++g_Frame;
}

TEST_F(RVInput, RumbleRunsInBursts) {
    // Vibration starts the motor at once, without waiting for an update. That is why the traces
    // below put a "1" in front for the call's own frame.
    input.Vibration(0, 200, 0);
    EXPECT_TRUE(PADHostGetMotor(0));
    EXPECT_EQ(input.GetRumble(0).Pattern, 30);
    // The call's own frame is on; then 8 more on, 5 off, 9 on ...
    EXPECT_EQ("1" + MotorTrace(input, 27, OneFrame), "111111111" "00000" "111111111" "00000");
    // Comparing the number of switches shows that repeating the same pattern neither restarts the
    // burst nor touches the motor, which the motor's state alone would not tell.
    const u32 switches = PADHostGetMotorSwitches(0);
    input.Vibration(0, 255, 0);  // the same pattern: nothing changes
    EXPECT_EQ(PADHostGetMotorSwitches(0), switches);
    input.Vibration(0, 0, 0);
    EXPECT_FALSE(PADHostGetMotor(0));
    EXPECT_EQ(input.GetRumble(0).Pattern, 0);
    EXPECT_EQ(MotorTrace(input, 5, OneFrame), "00000");

    input.Vibration(0, 0, 1);
    EXPECT_EQ(input.GetRumble(0).Pattern, 60);
    // 1 + 30 frames split into 19 on, 10 off and the first 2 of the next burst.
    EXPECT_EQ("1" + MotorTrace(input, 30, OneFrame), std::string(19, '1') + std::string(10, '0') + "11");
    // Both strengths are non-zero here, and the first one decides the pattern.
    input.Vibration(0, 100, 1);  // switches to 30
    EXPECT_EQ(input.GetRumble(0).Pattern, 30);
    input.Vibration(7, 200, 0);  // no such channel: ignored
}

TEST_F(RVInput, NoRumbleWhileDisconnectedAndResetPadStopsIt) {
    input.Vibration(0, 200, 0);
    Script("10* -\n");
    const u32 before = PADHostGetMotorSwitches(0);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(PADHostGetMotor(0));  // stopped by the disconnection
    // The motor went off without a switch being counted. The pattern is cleared as well, so the
    // rumble does not start again when the remote returns.
    EXPECT_EQ(PADHostGetMotorSwitches(0), before);
    EXPECT_EQ(input.GetRumble(0).Pattern, 0);
    WPADControlSpeaker(0, WPAD_SPEAKER_ON, nullptr);
    input.ResetPad(0);
    EXPECT_FALSE(PADHostGetSpeaker(0));
}

TEST_F(RVInput, ThePointerSensorFollowsTheEcoFlag) {
    Frame();
    EXPECT_FALSE(WPADIsDpdEnabled(0));  // eco flag set at start
    input.SetEcoMode(0, false);
    Frame();
    EXPECT_TRUE(WPADIsDpdEnabled(0));
    // The timer is set to 1 and the frame's own 0.1 s is taken off in the same update.
    EXPECT_EQ(input.GetPointerTimer(), 1.0f - 0.1f);
    EXPECT_TRUE(Dev().Eco);  // the frame sets it again
    Frame();
    EXPECT_FALSE(WPADIsDpdEnabled(0));  // the game did not clear it
    // With the frame above, ten frames of 0.1 s bring the timer from 0.9 to below zero. It keeps
    // running down even though the sensor is already off.
    for (int i = 0; i < 9; ++i) Frame();
    EXPECT_LT(input.GetPointerTimer(), 0.0f);
}

TEST_F(RVInput, DevicesStatusesAndTheAddCommand) {
    // Indexes outside the device list, negative ones included, read as disconnected, so callers
    // need no range check of their own.
    for (s32 i : {-1, 1, 2, 3, 4, 100}) EXPECT_EQ(input.GetDeviceStatus(i, 0), 1) << i;
    EXPECT_EQ(input.GetDeviceStatus(0, 0), 0);
    // The console has to exist before the next object is built, because the constructor registers
    // its command there.
    gData.Cons = new Console_Z;
    RVInput_Z other;  // registers "AddInputDevice"
    // The command acts on gData.InputMgr and not on the object that registered it, so the new
    // device shows up in input.
    gData.InputMgr = &input;
    EXPECT_EQ(gData.Cons->InterpCommand("AddInputDevice", 0), 1);
    gData.InputMgr = nullptr;
    EXPECT_EQ(input.GetNbDevices(), 2);
    EXPECT_EQ(input.GetDeviceStatus(1, 0), 0);
    // AddDevice returns the new device's index, and -1 once there are four; the count then stays
    // at 4.
    EXPECT_EQ(input.AddDevice(), 2);
    EXPECT_EQ(input.AddDevice(), 3);
    EXPECT_EQ(input.AddDevice(), -1);
    EXPECT_EQ(input.GetNbDevices(), 4);
    // Channels 1-3 have no remote: they drop out after the grace time, channel 0 stays.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(input.GetDeviceStatus(0, 0), 0);
    for (s32 i : {1, 2, 3}) EXPECT_EQ(input.GetDeviceStatus(i, 0), 1) << i;
}

TEST_F(RVInput, DebugChordRunsTheUserScriptOncePerPressOnlyWithItsFlag) {
    gData.Cons = new Console_Z;
    gData.Cons->AddCommand("Source", CountSource, "");
    // The counter is global, so it is cleared here in case an earlier run left a value.
    g_Sources = 0;
    Script("2* 2+A\n.\n2+A\n.\n2+A\n");
    Frame();
    Frame();
    EXPECT_EQ(g_Sources, 0);  // flag 0x2000 clear
    // The chord held over the first two frames did nothing. The next line is a release, so the
    // chord after it counts as a new press under the flag.
    gData.DebugFlags |= 0x2000;
    Frame();
    Frame();
    EXPECT_EQ(g_Sources, 1);
    Frame();
    Frame();
    EXPECT_EQ(g_Sources, 2);
}

TEST_F(RVInput, ActionsSeeTheControlsOfThePreviousFrame) {
    input.SetControl(0, Name_Z("A"), Name_Z(""));
    // A template only describes the actions. SetActionContext makes a live context from it and
    // returns the index that GetInputAction needs, and UseActionContext puts it to use.
    const s32 t = input.AddContextTemplate(0, false);
    input.GetContextTemplate(t)->AddAction(0);
    const s32 live = input.SetActionContext(t, 0);
    input.UseActionContext(live, -1, 0);
    Script("A\nA\n.\n");
    // Actions are worked out before the new sample is stored, so the A read in this frame shows up
    // one frame later. For the same reason the action is still pressed on the third frame, when A
    // is already up.
    Frame();
    EXPECT_FALSE(input.GetInputAction(live, 0)->Pressed);
    Frame();
    EXPECT_TRUE(input.GetInputAction(live, 0)->JustPressed);
    Frame();
    EXPECT_TRUE(input.GetInputAction(live, 0)->Pressed);
    Frame();
    EXPECT_TRUE(input.GetInputAction(live, 0)->JustReleased);
}

// Button bytes and actions of every frame of a scripted run.
std::string RunScript(const std::string& text) {
    // Everything the run depends on is reset, including the clock, so that a second call starts
    // from exactly the same state as the first.
    PADHostReset();
    KillHomeButtonMgr();
    g_Frame = 0;
    PADHostSetFrameClock(TestClock);
    RVInput_Z input;
    input.Init();
    input.SetControl(0, Name_Z("A"), Name_Z(""));
    input.SetControl(1, Name_Z("ANALOG_RIGHT"), Name_Z("RIGHT"));
    const s32 t = input.AddContextTemplate(0, false);
    input.GetContextTemplate(t)->AddAction(0);
    input.GetContextTemplate(t)->AddAction(1);
    // Repeating depends on accumulated time, so including it makes the trace sensitive to timing
    // as well as to buttons.
    input.GetContextTemplate(t)->Actions[1].Repeat = true;
    const s32 live = input.SetActionContext(t, 0);
    input.UseActionContext(live, -1, 0);
    std::string error;
    EXPECT_TRUE(PADHostSetScriptText(text, error)) << error;
    std::string trace;
    char line[256];
    for (int f = 0; f < 60; ++f) {
        input.UpdateInput(1.0f / 60.0f);
        DrawHomeButtonMgr();
        ++g_Frame;
        const InputDevice_Z& d = *input.GetDevice(0);
        const InputAction_Z& a = *input.GetInputAction(live, 0);
        const InputAction_Z& b = *input.GetInputAction(live, 1);
        // Six decimals of the outputs let small floating-point differences between runs show up in
        // the text.
        snprintf(line, sizeof line, "%d %08x %d %d %d %d%d%d %.6f %d%d %.6f\n", d.Status, d.ButtonMask, d.Axes[0], d.Axes[1],
                 d.Raw[2], a.Pressed, a.JustPressed, a.JustReleased, a.Output, b.Pressed, b.Repeating, b.Output);
        trace += line;
        // Each pad byte becomes one letter: 0 gives 'a', and 255 gives 'v' because 255 % 26 = 21.
        for (int i = 0; i < INPUT_NB_PAD_BYTES; ++i) trace += static_cast<char>('a' + d.Pad[i] % 26);
        trace += '\n';
    }
    input.Shut();
    return trace;
}

TEST_F(RVInput, TheSameScriptGivesTheSameFramesTwice) {
    // The script covers 29 of the 60 frames; the rest run with the remote at rest.
    const std::string script = "3* A stick=0.4,0\n10* RIGHT stick=0.9,0.1\n2* -\nB dev=0\n5* A+B UP\n8* .\n";
    const std::string first = RunScript(script);
    const std::string second = RunScript(script);
    EXPECT_EQ(first, second);
    // Guards against a trace that ignores its input: two constant traces would be equal as well.
    EXPECT_NE(first, RunScript("60* .\n"));
}

}  // namespace

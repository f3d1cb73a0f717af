// The controller stand-in: input scripts, the sample buffer, the pointer sensor, motors.
#include "Platform/PAD/KPAD.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/PAD/PAD.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/PAD/WPAD.h"
#include "Tests/Support/ScriptedPads.h"
#include "Tests/Support/TempDir.h"

namespace {

// Puts the script helpers of ScriptedPads together with a reader for KPAD samples. Tests set
// s_Frame by hand to choose the frame, and with it the script line, that the next read sees.
class KPAD : public ScriptedPads {
protected:
    // Cuts the buffer down to the count that KPADRead returns, so the size of the result is the
    // number of samples and an empty vector means the channel gave none. The default of 16 is also
    // the most samples a script line may hold for a channel.
    std::vector<KPADStatus> Read(int32_t channel, uint32_t len = 16) {
        std::vector<KPADStatus> buf(len);
        const int32_t n = KPADRead(channel, buf.data(), len);
        buf.resize(static_cast<size_t>(n));
        return buf;
    }
};

TEST_F(KPAD, WithoutScriptChannelZeroRestsAndTheOthersAreEmpty) {
    const std::vector<KPADStatus> s = Read(0);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].hold, 0u);
    EXPECT_EQ(s[0].acc.x, 0.0f);
    // At rest the accelerometer shows gravity alone, as -1 on the y axis.
    EXPECT_EQ(s[0].acc.y, -1.0f);
    EXPECT_EQ(s[0].acc.z, 0.0f);
    EXPECT_EQ(s[0].ex_acc.y, -1.0f);
    EXPECT_EQ(s[0].ex_stick.x, 0.0f);
    EXPECT_EQ(s[0].dpd_valid_fg, 0);
    EXPECT_EQ(s[0].pos.x, PAD_HOST_POINTER_OFF);
    EXPECT_EQ(s[0].dev_type, WPAD_DEV_FREESTYLE);
    EXPECT_EQ(s[0].wpad_err, WPAD_ERR_NONE);
    // Channels 4 and -1 are outside the valid range of 0 to 3 and give no samples, like a channel
    // without a controller.
    for (int32_t ch : {1, 2, 3, 4, -1}) EXPECT_TRUE(Read(ch).empty()) << ch;
    uint32_t type = 99;
    EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
    EXPECT_EQ(type, WPAD_DEV_FREESTYLE);
    EXPECT_EQ(WPADProbe(1, &type), WPAD_ERR_NO_CONTROLLER);
    // Without a buffer the count is 0, even though channel 0 has a sample to give.
    EXPECT_EQ(KPADRead(0, nullptr, 16), 0);
}

TEST_F(KPAD, ScriptFieldsReachTheSamples) {
    Script("A+B HOME pt=0.25,-0.5 acc=0.5,1,2 nacc=-1,0,1 stick=0.75,-0.25 hori=0,1 dev=1 err=-7\n");
    const std::vector<KPADStatus> s = Read(0);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].hold, WPAD_BUTTON_A | WPAD_BUTTON_B | WPAD_BUTTON_HOME);
    // No sample came before this one, so each held button also counts as newly pressed.
    EXPECT_EQ(s[0].trig, s[0].hold);
    EXPECT_EQ(s[0].dpd_valid_fg, 1);
    EXPECT_EQ(s[0].pos.x, 0.25f);
    EXPECT_EQ(s[0].pos.y, -0.5f);
    // The script gives a pointer but no dist field, so this is the default distance.
    EXPECT_EQ(s[0].dist, 1.5f);
    EXPECT_EQ(s[0].horizon.y, 1.0f);
    EXPECT_EQ(s[0].acc.z, 2.0f);
    EXPECT_EQ(s[0].ex_acc.x, -1.0f);
    EXPECT_EQ(s[0].ex_stick.x, 0.75f);
    EXPECT_EQ(s[0].ex_stick.y, -0.25f);
    // An error code does not hold the sample back: it arrives with its other fields filled in.
    EXPECT_EQ(s[0].wpad_err, WPAD_ERR_CORRUPTED);
}

TEST_F(KPAD, GesturesArePulsesAgainstGravity) {
    Script("shake nshake\nswing\n.\n");
    std::vector<KPADStatus> s = Read(0);
    // A shake turns y from -1 to 2.5 for its frame; nshake does the same to the second
    // accelerometer.
    EXPECT_EQ(s[0].acc.y, 2.5f);
    EXPECT_EQ(s[0].ex_acc.y, 2.5f);
    s_Frame = 1;
    s = Read(0);
    // A swing acts on x and leaves gravity on y. The second accelerometer is back at rest, since
    // the shake was on the line before.
    EXPECT_EQ(s[0].acc.x, 2.5f);
    EXPECT_EQ(s[0].acc.y, -1.0f);
    EXPECT_EQ(s[0].ex_acc.y, -1.0f);
    s_Frame = 2;
    s = Read(0);
    EXPECT_EQ(s[0].acc.x, 0.0f);
    EXPECT_EQ(s[0].acc.y, -1.0f);
}

TEST_F(KPAD, TheNewestSampleIsTheLastOfTheBuffer) {
    // Here ';' separates the samples of one channel from oldest to newest, '|' separates the
    // channels, and '-' stands for a channel without a controller.
    Script("A ; B ; 1 | - | . ; err=-1\n");
    std::vector<KPADStatus> s = Read(0);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].hold, WPAD_BUTTON_A);  // oldest
    EXPECT_EQ(s[2].hold, WPAD_BUTTON_1);  // newest
    // Presses and releases are worked out against the sample before: going from A to B triggers B
    // and releases A.
    EXPECT_EQ(s[1].trig, WPAD_BUTTON_B);
    EXPECT_EQ(s[1].release, WPAD_BUTTON_A);
    // A short buffer keeps the newest samples.
    s = Read(0, 2);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].hold, WPAD_BUTTON_B);
    EXPECT_EQ(s[1].hold, WPAD_BUTTON_1);
    EXPECT_TRUE(Read(1).empty());
    s = Read(2);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].wpad_err, WPAD_ERR_NO_CONTROLLER);
    // The probe agrees with the newest of the two samples, although the older one is a rest sample
    // without an error.
    EXPECT_EQ(WPADProbe(2, nullptr), WPAD_ERR_NO_CONTROLLER);
    EXPECT_TRUE(Read(3).empty());  // left out of the line
}

TEST_F(KPAD, FramesFollowTheClockWithRepeatsAndRestAfterTheEnd) {
    // Comments and blank lines take no frame, so the script has 2 + 1 = 3 frames: A, A, and then B
    // with A on channel 1.
    Script("# a comment line\n2* A   # held two frames\n\nB | A\n");
    EXPECT_EQ(PADHostGetScriptFrames(), 3u);
    const uint32_t expected[] = {WPAD_BUTTON_A, WPAD_BUTTON_A, WPAD_BUTTON_B, 0, 0};
    for (uint32_t f = 0; f < 5; ++f) {
        s_Frame = f;
        std::vector<KPADStatus> s = Read(0);
        ASSERT_EQ(s.size(), 1u) << f;
        EXPECT_EQ(s[0].hold, expected[f]) << f;
        // Only the last script line names a second channel, so channel 1 has a sample in frame 2
        // alone.
        EXPECT_EQ(Read(1).size(), f == 2 ? 1u : 0u) << f;
    }
    // The clock going back (a restart) starts the script again.
    s_Frame = 1;
    // The clock is set while it stands at frame 1; the step down to 0 is then the restart that
    // brings back the first line.
    PADHostSetFrameClock(FrameClock);
    s_Frame = 0;
    EXPECT_EQ(Read(0)[0].hold, WPAD_BUTTON_A);
}

TEST_F(KPAD, TheScriptStartsAtTheFrameItWasLoaded) {
    s_Frame = 100;
    Script("B\nA\n");
    // The line is the current frame minus the frame of loading: 100 - 100 gives the first, 101 -
    // 100 the second.
    EXPECT_EQ(Read(0)[0].hold, WPAD_BUTTON_B);
    s_Frame = 101;
    EXPECT_EQ(Read(0)[0].hold, WPAD_BUTTON_A);
}

TEST_F(KPAD, AScriptStartSetForTheSessionGoesOnFromItsFrame) {
    // A run restarted in place at the session's frame 100: line 0 was the session's frame 0.
    s_Frame = 100;
    Script("99*.\nB\nA\n");
    PADHostSetScriptStart(0);
    EXPECT_EQ(Read(0)[0].hold, WPAD_BUTTON_A);
    s_Frame = 99;
    EXPECT_EQ(Read(0)[0].hold, WPAD_BUTTON_B);
    s_Frame = 101;
    EXPECT_EQ(Read(0)[0].hold, 0u);  // after its end: the rest sample
    PADHostClearScript();
    PADHostSetScriptStart(5);  // no script: nothing to move
    EXPECT_FALSE(PADHostHasScript());
}

TEST_F(KPAD, BadScriptsAreRefusedWithTheLineAndKeepThePreviousSource) {
    // Several cases sit just past a limit: error -8 where -7 is accepted in another test, five
    // channels, and 17 samples. In the first case a good line comes before the bad one, and the
    // whole script is still refused.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"A\nQ\n", "line 2: unknown button or gesture \"Q\""},
        {"acc=1,2\n", "line 1: bad value in \"acc=1,2\""},
        {"acc=1,2,nan\n", "bad value"},
        {"acc=1,2,1e9\n", "bad value"},
        {"stick=0x1,0\n", "bad value"},
        {"dev=256\n", "bad value"},
        {"err=-8\n", "bad value"},
        {"err=1\n", "bad value"},
        {"speed=1\n", "unknown field \"speed\""},
        {". | . | . | . | .\n", "more than 4 channels"},
        {"0* A\n", "bad repeat count"},
        {"1000001* A\n", "bad repeat count"},
        {"x* A\n", "bad repeat count"},
        {"A ;\n", "an empty sample"},
        {"A;A;A;A;A;A;A;A;A;A;A;A;A;A;A;A;A\n", "more than 16 samples"},
    };
    // This is the source that must outlive the refusals below; after them channel 0 still holds
    // HOME.
    Script("HOME\n");
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PADHostSetScriptText(c.text, error)) << c.text;
        // The message is searched for as a part of the error, so a case may leave out the line
        // number.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
    EXPECT_EQ(Read(0)[0].hold, WPAD_BUTTON_HOME);
    std::string error;
    EXPECT_FALSE(PADHostLoadScript("/nonexistent/input.txt", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_TRUE(PADHostHasScript());
}

TEST_F(KPAD, LoadScriptReadsAFile) {
    TempDir temp;
    const std::string path = temp.Path() + "/kpad_script.txt";
    // Binary mode keeps the "\r\n" endings as written, so the loader has to cope with them. The
    // second line also shows that button names may be in lower case.
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("MINUS\r\nplus\r\n", f);
    fclose(f);
    std::string error;
    ASSERT_TRUE(PADHostLoadScript(path.c_str(), error)) << error;
    EXPECT_EQ(Read(0)[0].hold, WPAD_BUTTON_MINUS);
    s_Frame = 1;
    EXPECT_EQ(Read(0)[0].hold, WPAD_BUTTON_PLUS);
    remove(path.c_str());
}

TEST_F(KPAD, APointerIsValidOnlyWhileTheSensorIsOn) {
    Script("pt=0.5,0.5 dist=2\n");
    EXPECT_TRUE(WPADIsDpdEnabled(0));
    EXPECT_EQ(Read(0)[0].dpd_valid_fg, 1);
    EXPECT_EQ(Read(0)[0].dist, 2.0f);
    // The script still supplies the pointer, but with the sensor off the sample marks it invalid
    // and moves it to the off position. Turning the sensor on brings it back within the same
    // frame.
    KPADDisableDPD(0);
    EXPECT_FALSE(WPADIsDpdEnabled(0));
    const KPADStatus s = Read(0)[0];
    EXPECT_EQ(s.dpd_valid_fg, 0);
    EXPECT_EQ(s.pos.x, PAD_HOST_POINTER_OFF);
    KPADEnableDPD(0);
    EXPECT_EQ(Read(0)[0].dpd_valid_fg, 1);
}

TEST_F(KPAD, LiveStateFeedsChannelsWithoutScript) {
    PADHostChannel c;
    c.count = 1;
    c.samples[0].hold = WPAD_BUTTON_Z;
    c.samples[0].devType = WPAD_DEV_CORE;
    PADHostSetLive(1, c);
    ASSERT_EQ(Read(1).size(), 1u);
    EXPECT_EQ(Read(1)[0].hold, WPAD_BUTTON_Z);
    uint32_t type = 9;
    EXPECT_EQ(WPADProbe(1, &type), WPAD_ERR_NONE);
    EXPECT_EQ(type, WPAD_DEV_CORE);
    // A live state without samples replaces the default rest sample, so even channel 0 becomes
    // empty.
    PADHostSetLive(0, PADHostChannel{});
    EXPECT_TRUE(Read(0).empty());
    // Clearing brings the defaults back: one rest sample on channel 0 and nothing on channel 1.
    PADHostClearLive();
    EXPECT_EQ(Read(0).size(), 1u);
    EXPECT_TRUE(Read(1).empty());
}

TEST_F(KPAD, MotorSpeakerAndSettingsAreRecorded) {
    WPADControlMotor(2, WPAD_MOTOR_RUMBLE);
    // Repeating the same command is no new switch, so the count stays at 1.
    WPADControlMotor(2, WPAD_MOTOR_RUMBLE);
    EXPECT_TRUE(PADHostGetMotor(2));
    EXPECT_EQ(PADHostGetMotorSwitches(2), 1u);
    WPADControlMotor(2, WPAD_MOTOR_STOP);
    EXPECT_FALSE(PADHostGetMotor(2));
    WPADControlMotor(7, WPAD_MOTOR_RUMBLE);  // ignored
    EXPECT_EQ(WPADControlSpeaker(1, WPAD_SPEAKER_ON, nullptr), WPAD_ERR_NONE);
    EXPECT_TRUE(PADHostGetSpeaker(1));
    EXPECT_EQ(WPADControlSpeaker(4, WPAD_SPEAKER_ON, nullptr), WPAD_ERR_NO_CONTROLLER);
    WPADSetAutoSleepTime(10);
    EXPECT_EQ(PADHostGetAutoSleepTime(), 10);
    KPADSetBtnRepeat(3, 0.75f, 0.25f);
    EXPECT_EQ(PADHostGetBtnRepeatDelay(3), 0.75f);
    KPADSetObjInterval(0.2f);
    EXPECT_EQ(PADHostGetObjInterval(), 0.2f);
    PADInit();
    EXPECT_TRUE(PADHostIsPADInitialized());
    // The counter is compared with its earlier value, so the check does not depend on where it
    // started.
    const uint32_t before = WPADHostGetReconnectCount();
    WPADReconnect(false);
    EXPECT_EQ(WPADHostGetReconnectCount(), before + 1);
}

}  // namespace

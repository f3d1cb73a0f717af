// Mission_PushButton and its pages: the button states, the first-press delay, the second press
// past 0.2, the overshoot, the catch accuracy, the tiers from a tuning table, the miss, the rope's
// stop and start times, the win waiting for the gauge on screen, and the dial's needle sectors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Interface/PagePushButton.h"
#include "Game/Interface/PagePushButtonJauge.h"
#include "Game/MiniGames/Mission_PushButton.h"
#include "Tests/Game/Missions/ObjectiveMissionFixture.h"

namespace {
// The station with a scripted button: Press makes the next frame's press.
class ScriptedButton : public Mission_PushButton {
public:
    // Clearing Press as it is read makes it last a single read, so a press asked for in one frame
    // can't be seen as a second press in the next.
    PushButtonInput ReadInput() override {
        PushButtonInput in;
        in.Pressed = Press;
        Press = false;
        return in;
    }
    // Counts the wins in place of the base class's handling, which lets a test check that a win is
    // reported exactly once.
    void MissionSuccess() override { ++Successes; }
    bool Press = false;
    s32 Successes = 0;
};

struct RopeCall {
    s32 Anim;
    f32 From, Speed;
};
// The rope hooks are lambdas that capture nothing, so what they record has to live at namespace
// scope. SetUp and Station both empty it.
std::vector<RopeCall> gRopeCalls;

// The tuning table of these tests: the needle at 1 a second with no acceleration, the fall at the
// same speed, the score as the plain product, thresholds descending.
struct PushTuning {
    // From 105 on the rows pair up: an odd number holds a gain and the next even number the score
    // that must be exceeded to earn it. So 105 and 106 give 0.30 above 0.8, down to 113 and 114,
    // which give 0.05 above 0.1.
    s32 Number;
    f32 Value;
} const kPushTuning[] = {
    {100, 1.0f},  {101, 0.0f},  {102, 1.0f},  {103, 1.0f},  {104, 1.0f},  {105, 0.30f}, {106, 0.8f}, {107, 0.20f},
    {108, 0.6f},  {109, 0.12f}, {110, 0.4f},  {111, 0.08f}, {112, 0.2f},  {113, 0.05f}, {114, 0.1f},
};

class PushButtonTest : public ObjectiveMissionTest {
protected:
    void SetUp() override {
        ObjectiveMissionTest::SetUp();
        for (const PushTuning& t : kPushTuning) ParameterValues[t.Number] = t.Value;
        gRopeCalls.clear();
        // The two animations get different lengths so that a rope time shows which one it was
        // worked out from. At progress p the pull stands at p * 2 and the way back at (1 - p) * 4.
        gPushButtonRope.Length = [](Node_Z*, s32 anim) { return anim == PUSHBUTTON_ROPE_PULL ? 2.0f : 4.0f; };
        gPushButtonRope.Play = [](Node_Z*, s32 anim, f32 from, f32 speed, f32) { gRopeCalls.push_back({anim, from, speed}); };
    }
    void TearDown() override {
        for (const PushTuning& t : kPushTuning) ParameterValues[t.Number] = 0.0f;
        // Puts default hooks back so that the recording lambdas don't stay installed after the
        // test.
        gPushButtonRope = PushButtonRopeHooks_G{};
        ObjectiveMissionTest::TearDown();
    }
    // The volume is built first because the ROPE entry refers to it by name, and the volume's
    // DEF_ROPE names the rope in turn. Calls recorded while the mission begins are dropped, so
    // tests see only the rope moves they cause.
    ScriptedButton* Station(bool rope = true) {
        Hero();
        using E = LevelObjectEntry;
        Build({{"PBV", nullptr, E::VOLUME, rope ? "DEF_ROPE ROPE" : nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}});
        Build({{"ROPE", "PBV", E::NODE, nullptr, nullptr, Vec3f(0, 1, 0)}});
        ScriptedButton* m = Begin<ScriptedButton>("PBV", MISSION_TYPE_PUSHBUTTON);
        gRopeCalls.clear();
        return m;
    }
    PagePushButtonJauge& Gauge() { return HudOf(Hero())->PushButtonJauge; }
    // One frame: the station's update, then the gauge drawn as the frame loop draws it.
    void Frame(ScriptedButton* m, bool press = false, f32 dt = 0.05f) {
        m->Press = press;
        m->Update(dt, false);
        Gauge().Follow(Gauge().Target, Gauge().StationTime);
    }
    // Frames until the needle passes value (rising) or falls to it (falling); false past 200 frames.
    bool Until(ScriptedButton* m, bool rising, f32 value) {
        for (s32 i = 0; i < 200; ++i) {
            if (rising ? m->Needle >= value : m->Needle <= value) return true;
            Frame(m);
        }
        return false;
    }
};
}  // namespace

TEST_F(PushButtonTest, TheButtonStatesGoReadyRisingFallingCaughtReady) {
    ScriptedButton* m = Station();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ButtonState, BUTTON_READY);
    Frame(m, true);  // a first press is taken at once after set-up
    EXPECT_EQ(m->ButtonState, BUTTON_RISING);
    ASSERT_TRUE(Until(m, true, 0.5f));
    Frame(m, true);
    EXPECT_EQ(m->ButtonState, BUTTON_FALLING);
    // The tolerance covers one step of the needle: Until stops at about 0.5 and the pressed frame
    // moves it on by 0.05 before the value is kept.
    EXPECT_NEAR(m->PressedValue, 0.5f, 0.06f);
    EXPECT_FLOAT_EQ(HudOf(Hero())->PushButton.PressedMarker, m->PressedValue);
    ASSERT_TRUE(Until(m, false, PUSHBUTTON_ZONE_CENTRE + 0.02f));
    Frame(m, true);
    EXPECT_EQ(m->ButtonState, BUTTON_CAUGHT);
    EXPECT_GT(m->Progress, 0.0f);
    // 19 frames of 0.05 make 0.95 s, just short of the pause's end; three more reach 1.1 s, safely
    // past it.
    for (s32 i = 0; i < 19; ++i) Frame(m);
    EXPECT_EQ(m->ButtonState, BUTTON_CAUGHT) << "the catch pauses one second";
    for (s32 i = 0; i < 3; ++i) Frame(m);
    EXPECT_EQ(m->ButtonState, BUTTON_READY);
}

TEST_F(PushButtonTest, ASecondPressAtOrBelowTwoTenthsIsIgnored) {
    ScriptedButton* m = Station();
    Frame(m, true);
    ASSERT_TRUE(Until(m, true, 0.15f));
    // Guards the test's own premise: if the needle were already above 0.2, the press below would
    // be a valid one and the test would prove nothing.
    ASSERT_LE(m->Needle, 0.2f);
    Frame(m, true);
    EXPECT_EQ(m->ButtonState, BUTTON_RISING);
    EXPECT_GT(m->Needle, 0.15f) << "the needle keeps rising";
}

TEST_F(PushButtonTest, AnOvershootIsAMissOnTheSecondFrameAboveOneThenPressesWaitHalfASecond) {
    ScriptedButton* m = Station();
    Frame(m, true);
    ASSERT_TRUE(Until(m, true, 1.0f));
    EXPECT_EQ(m->ButtonState, BUTTON_RISING) << "the needle may touch 1 for one frame";
    EXPECT_FLOAT_EQ(m->Needle, 1.0f);
    Frame(m);
    EXPECT_EQ(m->ButtonState, BUTTON_READY);
    EXPECT_EQ(m->Misses, 1);
    EXPECT_FLOAT_EQ(m->Needle, 0.0f);
    // Presses in the next 0.5 s are ignored.
    for (s32 i = 0; i < 9; ++i) {
        Frame(m, true);
        EXPECT_EQ(m->ButtonState, BUTTON_READY) << i;
    }
    Frame(m);
    Frame(m, true);
    EXPECT_EQ(m->ButtonState, BUTTON_RISING);
}

TEST_F(PushButtonTest, TheCatchAccuracy) {
    const struct {
        f32 Needle;
        f32 Accuracy;
    } rows[] = {
        {PUSHBUTTON_ZONE_CENTRE, 1.0f},
        {PUSHBUTTON_ZONE_CENTRE - 0.5f * PUSHBUTTON_ZONE_HALF, 0.5f},
        {PUSHBUTTON_ZONE_CENTRE + 0.5f * PUSHBUTTON_ZONE_HALF, 0.5f},
        {0.0837597f, 0.0f},
        {0.3297199f, 0.0f},
    };
    // Accuracy falls in a straight line from 1 at the zone's centre to 0 at either edge: half of
    // PUSHBUTTON_ZONE_HALF away gives 0.5. Beyond the edges it goes negative instead of stopping
    // at 0, which tells a press outside the zone from one on its edge.
    for (const auto& r : rows) EXPECT_NEAR(Mission_PushButton::CatchAccuracy(r.Needle), r.Accuracy, 1e-5f) << r.Needle;
    EXPECT_LT(Mission_PushButton::CatchAccuracy(0.5f), 0.0f);
    EXPECT_LT(Mission_PushButton::CatchAccuracy(0.05f), 0.0f);
}

TEST_F(PushButtonTest, TheTiersFromTheTuningTable) {
    const struct {
        f32 Score;
        s32 Tier;
        f32 Gain;
    } rows[] = {
        {0.9f, 0, 0.30f}, {0.7f, 1, 0.20f}, {0.6f, 2, 0.12f}, {0.5f, 2, 0.12f},
        {0.3f, 3, 0.08f}, {0.15f, 4, 0.05f}, {0.1f, -1, 0.05f}, {0.0f, -1, 0.05f},
    };
    for (const auto& r : rows) {
        // Starts at a value no tier gives, so a TierOf that left the gain unwritten would fail.
        // The comparison is strict: 0.6 is not above its threshold of 0.6 and drops to tier 2, and
        // 0.1 gets tier -1 yet still receives the last gain, 0.05.
        f32 gain = -1.0f;
        EXPECT_EQ(Mission_PushButton::TierOf(r.Score, gain), r.Tier) << r.Score;
        EXPECT_FLOAT_EQ(gain, r.Gain) << r.Score;
    }
    const struct {
        f32 Gain;
        s32 Anim;
        f32 Speed;
    } reactions[] = {{0.30f, 325, 2.0f}, {0.20f, 325, 2.0f}, {0.12f, 328, 1.45f}, {0.08f, 327, 1.3f}, {0.05f, 324, 1.0f}};
    // The reaction is chosen from the gain, not the tier, so a catch of tier -1 with its 0.05
    // reacts just like tier 4. The two highest gains share one animation and speed.
    for (const auto& r : reactions) {
        s32 anim = 0;
        f32 speed = 0.0f;
        Mission_PushButton::ReactionOf(r.Gain, anim, speed);
        EXPECT_EQ(anim, r.Anim) << r.Gain;
        EXPECT_FLOAT_EQ(speed, r.Speed) << r.Gain;
    }
}

TEST_F(PushButtonTest, ACatchBelowEveryThresholdGainsValue113WithoutAWord) {
    ScriptedButton* m = Station();
    PagePushButton& dial = HudOf(Hero())->PushButton;
    // With the exponent at 4, a press near 0.3 scores about 0.3^4 = 0.008 even with a perfect
    // catch, well under the lowest threshold of 0.1.
    ParameterValues[PUSHBUTTON_PARAM_PRESSED_EXP] = 4.0f;  // a low press scores next to nothing
    Frame(m, true);
    ASSERT_TRUE(Until(m, true, 0.25f));
    Frame(m, true);
    ASSERT_TRUE(Until(m, false, 0.4f));
    // A marker value: if the catch put up a word, TextTime would no longer be -1 at the end.
    dial.TextTime = -1.0f;
    m->Needle = PUSHBUTTON_ZONE_CENTRE + m->NeedleSpeed * 0.05f;  // the fall lands on the zone's centre
    Frame(m, true);
    EXPECT_EQ(m->ButtonState, BUTTON_CAUGHT);
    EXPECT_EQ(m->LastTier, -1);
    EXPECT_NEAR(m->Progress, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(dial.TextTime, -1.0f);
}

TEST_F(PushButtonTest, AMissTakesFivePerCentAndRunsTheRopeBack) {
    const struct {
        f32 Before;
        f32 After;
        bool RopeMoves;
    } rows[] = {{0.8f, 0.76f, true}, {0.5f, 0.475f, true}, {0.0f, 0.0f, false}};
    // A miss keeps 95 % of the progress: 0.8 becomes 0.76, so the rope runs back from (1 - 0.8) *
    // 4 = 0.8 s to (1 - 0.76) * 4 = 0.96 s. At zero progress there is nothing to lose and the rope
    // must stay still. Each row needs a fresh station, hence the release at the end of the loop.
    for (const auto& r : rows) {
        ScriptedButton* m = Station();
        m->Progress = r.Before;
        Frame(m, true);
        ASSERT_TRUE(Until(m, true, 1.0f));
        // Emptied right before the overshoot frame so that entry 0 is the miss's own call.
        gRopeCalls.clear();
        Frame(m);  // the overshoot
        EXPECT_NEAR(m->Progress, r.After, 1e-6f) << r.Before;
        EXPECT_EQ(!gRopeCalls.empty(), r.RopeMoves) << r.Before;
        if (r.RopeMoves) {
            EXPECT_EQ(gRopeCalls[0].Anim, PUSHBUTTON_ROPE_BACK);
            EXPECT_NEAR(gRopeCalls[0].From, (1.0f - r.Before) * 4.0f, 1e-5f);
            EXPECT_NEAR(m->RopeStopTime, (1.0f - r.After) * 4.0f, 1e-5f);
        }
        ReleaseAndClear();
    }
}

TEST_F(PushButtonTest, TheRopeFollowsACatchAndTheGainIsClampedAtOne) {
    ScriptedButton* m = Station();
    m->Progress = 0.9f;
    Frame(m, true);
    ASSERT_TRUE(Until(m, true, 0.95f));
    Frame(m, true);
    ASSERT_TRUE(Until(m, false, 0.5f));
    // The frame moves the needle before it judges the press, so the needle is placed one step
    // above the centre. Accuracy is then 1 and the score about 0.95, above 0.8, which gives tier 0
    // and its gain of 0.30.
    m->Needle = PUSHBUTTON_ZONE_CENTRE + m->NeedleSpeed * 0.05f;  // the fall lands on the zone's centre
    gRopeCalls.clear();
    Frame(m, true);
    ASSERT_EQ(m->ButtonState, BUTTON_CAUGHT);
    EXPECT_EQ(m->LastTier, 0);
    EXPECT_FLOAT_EQ(m->Progress, 1.0f) << "0.9 + 0.3 clamped for the rope";
    ASSERT_EQ(gRopeCalls.size(), 1u);
    EXPECT_EQ(gRopeCalls[0].Anim, PUSHBUTTON_ROPE_PULL);
    EXPECT_NEAR(gRopeCalls[0].From, 0.9f * 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(gRopeCalls[0].Speed, 2.0f);
    EXPECT_FLOAT_EQ(m->RopeStopTime, 2.0f);
}

TEST_F(PushButtonTest, TheWinWaitsForTheGaugeOnScreen) {
    ScriptedButton* m = Station();
    // During the first half second the gauge jumps straight to its target. Setting the progress
    // then would skip the slow climb that this test measures.
    for (s32 i = 0; i < 12; ++i) Frame(m);  // past the station's first half second
    m->Progress = 0.995f;
    const f32 shown = Gauge().Displayed;
    s32 frames = 0;
    while (!m->WonFlag && frames < 400) Frame(m), ++frames;
    EXPECT_EQ(m->WonFlag, 1);
    EXPECT_EQ(m->Successes, 1);
    // At 0.005 a drawn frame from where it stood up to 0.99.
    EXPECT_NEAR(frames, std::ceil((0.99f - shown) / PUSHBUTTON_GAUGE_STEP), 2.0f);
    EXPECT_TRUE(m->PauseTimerInHeistOrFenworth());
    Frame(m, true);
    EXPECT_EQ(m->Successes, 1);
}

TEST_F(PushButtonTest, TheGaugeFollowsAndDividesNothing) {
    PagePushButtonJauge page;
    page.InitPage(nullptr);
    page.Follow(0.4f, 0.1f);
    EXPECT_FLOAT_EQ(page.Displayed, 0.4f) << "jumps during the first half second";
    page.Follow(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(page.Displayed, 0.405f);
    page.Follow(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(page.Displayed, 0.4f);
    // Only 0.001 is left, less than a step of 0.005, so the gauge must land on the target and not
    // swing past it.
    page.Follow(0.401f, 1.0f);
    EXPECT_FLOAT_EQ(page.Displayed, 0.401f);
}

namespace {
struct PushPieRecorder : InGamePlayer_G {
    // Keeps a copy of each pie, so the test can examine them after the draw call has returned.
    void HudDrawPie(CAKEPARTDRAW& pie) override { Pies.push_back(pie); }
    std::vector<CAKEPARTDRAW> Pies;
};
}  // namespace

TEST_F(PushButtonTest, TheDialDrawsTheNeedleAndThePressedMarkerAtHalfAlpha) {
    ScriptedButton* m = Station();
    ASSERT_NE(m, nullptr);
    PagePushButton page;
    page.InitPage(nullptr);
    PushPieRecorder rec;
    const struct {
        f32 Needle, Marker;
        s32 Pies;
    } rows[] = {{0.0f, -1.0f, 1}, {0.5f, 0.0f, 1}, {0.8f, 0.6f, 2}};
    // A marker of -1 or 0 draws no second pie; only 0.6 does. The needle's sector is 0.1 rad wide
    // and centred on its angle: at 0.5 that is 0.8353982 + 2.3061945, or half a turn.
    for (const auto& r : rows) {
        rec.Pies.clear();
        page.Needle = r.Needle, page.PressedMarker = r.Marker;
        page.DrawInterfacePage(nullptr, &rec);
        ASSERT_EQ(static_cast<s32>(rec.Pies.size()), r.Pies) << r.Needle;
        const f32 a = 0.8353982f + 4.612389f * r.Needle;
        EXPECT_NEAR(0.5f * (rec.Pies[0].StartAngle + rec.Pies[0].EndAngle), a, 1e-5f);
        EXPECT_NEAR(rec.Pies[0].EndAngle - rec.Pies[0].StartAngle, 0.1f, 1e-5f);
        EXPECT_NEAR(rec.Pies[0].InnerRadius, 0.5f * rec.Pies[0].OuterRadius, 1e-5f);
        EXPECT_FLOAT_EQ(rec.Pies[0].ColorA.a, page.AppearAlpha);
        if (r.Pies == 2) {
            EXPECT_NEAR(0.5f * (rec.Pies[1].StartAngle + rec.Pies[1].EndAngle), 0.8353982f + 4.612389f * r.Marker, 1e-5f);
            EXPECT_FLOAT_EQ(rec.Pies[1].ColorA.a, 0.5f * page.AppearAlpha);
        }
    }
    // The word of a catch shows 0.5 s.
    page.SetTextState(172);
    page.UpdatePage(0.25f);
    EXPECT_EQ(page.GetItem(8)->Hidden, 0);
    EXPECT_EQ(page.GetItem(8)->TextId, 172);
    // The two updates add up to 0.55 s, past the half second for which the word stays up.
    page.UpdatePage(0.3f);
    EXPECT_EQ(page.GetItem(8)->Hidden, 1);
}

#include "Tests/Support/ZAllocSpy.h"

namespace {

TEST_F(PushButtonTest, AThousandFramesOfPressesAndMissesAllocateNothing) {
    ScriptedButton* m = Station();
    ASSERT_NE(m, nullptr);
    // Set-up and these first frames run before the spy exists, so whatever they allocate is not
    // counted.
    for (s32 i = 0; i < 12; ++i) Frame(m, false, 0.02f);
    s32 states = 0, last = m->ButtonState;
    std::vector<ZAllocCall> calls;
    {
        ZAllocSpy spy;
        // A press every 23 frames: catches, second presses and misses in turn.
        for (s32 f = 0; f < 1000; ++f) {
            Frame(m, f % 23 == 0, 0.02f);
            if (m->ButtonState != last) ++states, last = m->ButtonState;
            // A win is undone at once so that the button keeps going through its states for the
            // whole run.
            if (m->WonFlag) m->Progress = 0.0f, m->WonFlag = 0;
        }
        // Copied out while the spy still exists, as it is destroyed at the end of this block.
        calls = spy.Calls;
    }
    EXPECT_TRUE(calls.empty()) << calls.size() << " allocations, the first " << (calls.empty() ? "" : calls[0].Name);
    // Without this check, a station that sat idle for all 1000 frames would pass the allocation
    // test too.
    EXPECT_GT(states, 20) << "the button went through its states";
}

}  // namespace

// The frame: step order, frame time, pause, block frame.
#include <gtest/gtest.h>

#include "Engine/Core/Clock_Z.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Engine/Runtime/FrameDoubles.h"
#include "Tests/Support/ProgramState.h"

namespace {

constexpr u32 kTicksPerSecond = OS_TIMER_CLOCK;

class FrameTest : public ::testing::Test {
protected:
    // The order matters: the doubles are installed into a freshly reset state, and LastTime is
    // taken last so that the first measurement covers just the time a test lets pass.
    void SetUp() override {
        ResetProgramState();
        InstallFrameDoubles();
        gData.LastTime = GetAbsoluteTime();
    }
    void TearDown() override { DeleteFrameDoubles(); }
    // Lets real time pass on the virtual clock.
    static void Elapse(double seconds) { OSHostAdvanceTicks(static_cast<OSTick>(seconds * kTicksPerSecond)); }
};

TEST_F(FrameTest, StepsRunInOrderWithTheirBreadcrumbs) {
    _CoreMainLoop();
    const std::vector<std::string> expected = {
        "_CoreMainLoop(): Before StreamMgr->Update()",
        "_CoreMainLoop(): Before BeginRender()",
        "_CoreMainLoop(): Before InitFrame()",
        "_CoreMainLoop(): Before SavingMgr->Update()",
        "_CoreMainLoop(): Before InputMgr->UpdateInput()",
        "_CoreMainLoop(): Before ScriptInputMgr->Update()",
        "_CoreMainLoop(): Before ScriptMgr->Update()",
        "_CoreMainLoop(): Before GameMgr->Update()",
        "_CoreMainLoop(): Before ManipulatorMgr->Update()",
        "_CoreMainLoop(): Before SoundMgr->Update()",
        "_CoreMainLoop(): Before MainRdr->Draw()",
        "_CoreMainLoop(): Before  gData.GetDeltaTime()",
        "_CoreMainLoop(): Before Cons->Update()",
        "_CoreMainLoop(): Before ClassMgr->Update()",
        "_CoreMainLoop(): Before XRamMgr->Update()",
        "_CoreMainLoop(): Before MainRdr->EndRender()",
        "_CoreMainLoop(): Before MainRdr->WaitForRetrace()",
    };
    // The texts are compared whole, so renaming a breadcrumb fails here as much as moving a step
    // does. The frame time is measured after drawing, which means the earlier steps work with the
    // time of the frame before.
    EXPECT_EQ(g_Trace.steps, expected);
    EXPECT_STREQ(WhereAmI, "_CoreMainLoop(): End");
}

// A measured time is used one frame late. The first frame runs its scripts with 1/60 s and then
// measures 0.025 s; the second hands out that 0.025 s and measures 0.03 s.
TEST_F(FrameTest, FirstFrameGetsOneSixtiethThenTheMeasuredTime) {
    gData.FrameCount = 1;
    Elapse(0.025);
    _CoreMainLoop();
    Elapse(0.03);
    _CoreMainLoop();
    ASSERT_EQ(g_Trace.scriptDts.size(), 2u);
    EXPECT_FLOAT_EQ(g_Trace.scriptDts[0], 1.0f / 60.0f);
    EXPECT_NEAR(g_Trace.scriptDts[1], 0.025f, 1e-4f);
    EXPECT_EQ(gData.FrameCount, 3u);
    // The total takes the measured times, 0.025 + 0.03, and leaves out the 1/60 s that stood in
    // for the first frame.
    EXPECT_NEAR(gData.TotalTime, 0.055f, 1e-4f);
}

// One row of the table below. The name also becomes part of the test's name, so it has to stay
// unique once the spaces are removed.
struct DeltaCase {
    const char* name;
    u32 platformFlags;
    float timeFactor;
    float fixedStep;
    double realSeconds;
    float expected;
};

class DeltaTimeTest : public FrameTest, public ::testing::WithParamInterface<DeltaCase> {};

TEST_P(DeltaTimeTest, MeasuresScalesAndClamps) {
    const DeltaCase& c = GetParam();
    gData.PlatformFlags = c.platformFlags;
    gData.TimeFactor = c.timeFactor;
    gData.FixedStep = c.fixedStep;
    // The fixture set LastTime to the current time, so this is exactly the span GetDeltaTime
    // measures.
    Elapse(c.realSeconds);
    EXPECT_NEAR(gData.GetDeltaTime(), c.expected, 2e-5f) << c.name;
}

// Measured time is kept within 1/600 s and 1/15 s, with 0.002 s as the lower bound at 50 Hz. The
// factor multiplies it: 0.02 s times 2 is 0.04 s. A fixed step counts display periods and ignores
// both clock and factor: step 1 at 50 Hz is 0.02 s even after half a second, and step 2 at 60 Hz
// is 2/60 = 1/30 s, not 1/15 s.
INSTANTIATE_TEST_SUITE_P(
    Table, DeltaTimeTest,
    ::testing::Values(DeltaCase{"plain", 0, 1.0f, 0.0f, 0.03, 0.03f},
                      DeltaCase{"a second clamps high", 0, 1.0f, 0.0f, 1.0, 1.0f / 15.0f},
                      DeltaCase{"nothing clamps low", 0, 1.0f, 0.0f, 0.0, 1.0f / 600.0f},
                      DeltaCase{"nothing at 50 Hz", PLATFORM_50HZ, 1.0f, 0.0f, 0.0, 0.002f},
                      DeltaCase{"time factor doubles", 0, 2.0f, 0.0f, 0.02, 0.04f},
                      DeltaCase{"fixed step 1 at 50 Hz", PLATFORM_50HZ, 1.0f, 1.0f, 0.5, 0.02f},
                      DeltaCase{"fixed step 2 at 60 Hz ignores the factor", 0, 2.0f, 2.0f, 0.0, 1.0f / 30.0f}),
    [](const ::testing::TestParamInfo<DeltaCase>& info) {
        std::string name;
        // Test names may not contain spaces, so letters and digits alone are kept: "plain" stays,
        // "a second clamps high" becomes "asecondclampshigh".
        for (const char* p = info.param.name; *p; ++p)
            if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) name += *p;
        return name;
    });

// The fixed step is the same exact value however long the session has run.
TEST_F(FrameTest, FixedStepIsExactForAnySessionLength) {
    // Near 86400 neighbouring floats are 1/128 s apart, so a step found by subtracting two session
    // times could not give 0.02 s. The exact comparisons hold only if the step is computed without
    // the clock.
    gData.FixedStep = 1.0f;
    for (const f32 session : {0.0f, 1.5f, 3600.0f, 86400.0f}) {
        gData.PlatformFlags = PLATFORM_50HZ;
        gData.LastTime = session;
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(gData.GetDeltaTime(), 0.02f) << session;
        gData.PlatformFlags = 0;
        gData.LastTime = session;
        EXPECT_EQ(gData.GetDeltaTime(), 1.0f / 60.0f) << session;
    }
}

TEST_F(FrameTest, TickWrapGivesOneClampedFrame) {
    // Places the counter a hundredth of a second before its wrap, so the 0.02 s below ends about a
    // hundredth after it.
    OSHostSetTick(0xFFFFFFFFu - kTicksPerSecond / 100);
    gData.LastTime = GetAbsoluteTime();
    Elapse(0.02);  // crosses the wrap: the absolute time jumps back near 0
    EXPECT_FLOAT_EQ(gData.GetDeltaTime(), 1.0f / 600.0f);
    Elapse(0.02);
    // The wrapped frame also stored the new small time in LastTime, so the next measurement is
    // ordinary again.
    EXPECT_NEAR(gData.GetDeltaTime(), 0.02f, 1e-4f);
}

TEST_F(FrameTest, PauseTwiceAndOneUnpause) {
    // The answer tells whether the program was already paused: false on the first call, true on
    // the second.
    EXPECT_FALSE(ProgramPause());
    EXPECT_TRUE(gData.ScriptMgr->Paused);
    EXPECT_TRUE(gData.ManipulatorMgr->Paused);
    EXPECT_TRUE(gData.MaterialMgr->Paused);
    EXPECT_TRUE(gData.GameMgr->Paused);
    EXPECT_TRUE(gData.InputMgr->Paused);
    EXPECT_TRUE(ProgramPause());

    // Pauses don't nest: this single request undoes both calls. The next frame carries it out for
    // all five managers together.
    ProgramUnPause();
    EXPECT_TRUE(gData.ScriptMgr->Paused);  // only requested
    _CoreMainLoop();
    EXPECT_FALSE(gData.UnpauseRequested);
    EXPECT_FALSE(gData.ScriptMgr->Paused);
    EXPECT_FALSE(gData.ManipulatorMgr->Paused);
    EXPECT_FALSE(gData.MaterialMgr->Paused);
    EXPECT_FALSE(gData.GameMgr->Paused);
    EXPECT_FALSE(gData.InputMgr->Paused);
    // The frame that ends the pause counts as 1/30 s whatever the clock says. No time has passed
    // here, so measuring would have given 1/600 s.
    EXPECT_FLOAT_EQ(dTime, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(gData.TotalTime, 1.0f / 30.0f);
}

TEST_F(FrameTest, FullCollectionGivesTheNextFrameOneThirtieth) {
    // Checking the handles also raises the collection flag. The next frame sees the flag, replaces
    // its measured time and lowers it again, so the long frame caused by the collection does not
    // reach the game.
    EXPECT_EQ(gData.ClassMgr->CheckHandles(), 0);
    EXPECT_TRUE(gData.ClassMgr->GetCollectionFlag());
    // More than 1/30 s, and below the upper clamp of 1/15 s, so the value of dTime shows whether
    // the measurement was replaced.
    Elapse(0.05);
    _CoreMainLoop();
    EXPECT_FLOAT_EQ(dTime, 1.0f / 30.0f);
    EXPECT_FALSE(gData.ClassMgr->GetCollectionFlag());
    Elapse(0.05);
    _CoreMainLoop();
    EXPECT_NEAR(dTime, 0.05f, 1e-4f);
}

TEST_F(FrameTest, BlockFrameRunsOnceTheMeasuredTimeAddsUp) {
    gData.BlockFrame = true;
    // The step is the span to gather and BlockFrameLeft what is still missing of it. Each turn
    // takes off 0.06 s, which is below the clamp of 1/15 s and so counts in full. 2.0 / 0.06 =
    // 33.3, so one full frame fits into the 40 turns and a second would need about as many again.
    gData.BlockFrameStep = 2.0f;
    gData.BlockFrameLeft = 2.0f;
    int fullFrames = 0;
    for (int i = 0; i < 40; ++i) {
        size_t before = g_Trace.scriptDts.size();
        Elapse(0.06);
        _CoreMainLoop();
        // Scripts run only in a full frame, so a new entry in the trace tells the two kinds of
        // turn apart.
        if (g_Trace.scriptDts.size() > before) {
            ++fullFrames;
            EXPECT_FLOAT_EQ(g_Trace.scriptDts.back(), 1.0f / 60.0f);
            // The count is reloaded with the whole step when the full frame runs.
            EXPECT_FLOAT_EQ(gData.BlockFrameLeft, 2.0f);
        } else {
            // A blocked turn leaves before the first step, so the breadcrumb stays at the start of
            // the loop.
            EXPECT_STREQ(WhereAmI, "_CoreMainLoop(): Beginning");
        }
    }
    // 40 frames of 0.06 s: 2.4 s of measured time, one full frame after about 2 s.
    EXPECT_EQ(fullFrames, 1);
}

TEST_F(FrameTest, ParticlePoolClockStaysBelowTenSeconds) {
    ParticlesManager_Z& pool = *gData.ParticlesMgr;
    const s32 used = pool.NewObjectEntry(4);
    const s32 reserved = pool.NewObjectEntry(4);
    ASSERT_TRUE(used >= 0 && reserved >= 0);
    pool.Update(9.5f);
    // Touching the entry marks it as in use and stamps it with the pool time, 9.5. The other entry
    // is never touched and stays merely reserved.
    ASSERT_NE(pool.UpdateObjectEntry(used), nullptr);
    pool.Entries[reserved].Time = 9.5f;
    pool.Update(1.0f);
    // 9.5 + 1.0 = 10.5 passes ten seconds, so ten are taken off. The stamp in use moves along, 9.5
    // to -0.5, and its age is still 0.5 - (-0.5) = 1 s. Without that shift the age would turn
    // negative.
    EXPECT_FLOAT_EQ(pool.Time, 0.5f);
    EXPECT_FLOAT_EQ(pool.Entries[used].Time, -0.5f);  // in use: its age kept
    EXPECT_FLOAT_EQ(pool.Entries[reserved].Time, 9.5f);
}

}  // namespace

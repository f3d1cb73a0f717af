// The video stand-in: pacing, video modes, frame buffers and presentation.
#include <gtest/gtest.h>

#include "Platform/GX/GX.h"
#include "Platform/OS/OS.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIHost.h"

TEST(VI, PacedRetracesFollowTheRate) {
    for (uint32_t hz : {60u, 50u}) {
        VIHostReset();
        VIHostSetRate(hz);
        VIHostSetPaced(true);
        // Timed from the reset: the first wait synchronises with the first retrace, and a late
        // first wake-up lets the next retraces keep their cadence, so only the whole run is bounded.
        const OSTime start = OSGetTime();
        for (int i = 0; i < 4; ++i) VIWaitForRetrace();
        const OSTime elapsed = OSGetTime() - start;
        // Three retrace periods at least (an upper bound would depend on the machine's load).
        EXPECT_GE(elapsed, OSTime(OS_TIMER_CLOCK / hz) * 3 - OS_TIMER_CLOCK / 1000) << hz;
        EXPECT_EQ(VIGetRetraceCount(), 4u);
    }
    VIHostSetPaced(false);
    VIHostReset();
}

TEST(VI, UnpacedRetracesOnlyCount) {
    VIHostReset();
    VIHostSetPaced(false);
    OSHostSetVirtualClock(true);
    const OSTime start = OSGetTime();
    for (int i = 0; i < 1000; ++i) VIWaitForRetrace();
    EXPECT_EQ(OSGetTime(), start);  // no wait: the virtual clock never moved
    EXPECT_EQ(VIGetRetraceCount(), 1000u);
    OSHostSetVirtualClock(false);
}

uint32_t g_HookCount = 0;
TEST(VI, ARestartedSessionCountsOnFromItsRetraces) {
    VIHostReset();
    VIHostSetPaced(false);
    VIHostSetRetraceCount(500);
    VIHostSetRetraceHook([](uint32_t count) { g_HookCount = count; });
    VIWaitForRetrace();
    EXPECT_EQ(VIGetRetraceCount(), 501u);
    EXPECT_EQ(g_HookCount, 501u);
    EXPECT_EQ(VIHostGetFrame().retrace, 501u);
    VIHostReset();
    EXPECT_EQ(VIGetRetraceCount(), 0u);
}

TEST(VI, ConfigureSetsTheFrameSizeAndRate) {
    VIHostReset();
    VIConfigure(&GXPal528IntDf);
    EXPECT_EQ(VIHostGetRate(), 50u);
    EXPECT_EQ(VIHostGetFrame().height, 528u);
    GXRenderModeObj mode = GXNtsc480IntDf;
    mode.fbWidth = 610;
    VIConfigure(&mode);
    EXPECT_EQ(VIHostGetRate(), 60u);
    EXPECT_EQ(VIHostGetFrame().width, 624u);  // rounded up to 16 pixels
    EXPECT_EQ(VIHostGetFrame().height, 480u);
}

TEST(VI, FrameBufferAndBlackTakeEffectAtFlush) {
    VIHostReset();
    static uint8_t a[16], b[16];
    EXPECT_TRUE(VIHostGetFrame().black);
    EXPECT_EQ(VIHostGetFrame().xfb, nullptr);
    VISetNextFrameBuffer(a);
    VISetBlack(false);
    EXPECT_EQ(VIHostGetFrame().xfb, nullptr);
    VIFlush();
    EXPECT_EQ(VIHostGetFrame().xfb, a);
    EXPECT_FALSE(VIHostGetFrame().black);
    VISetNextFrameBuffer(b);
    VIFlush();
    EXPECT_EQ(VIHostGetFrame().xfb, b);
}

TEST(VI, PresentHookSeesEveryRetraceBeforeTheRetraceHook) {
    VIHostReset();
    static std::vector<uint32_t> seen;
    seen.clear();
    VIHostSetPresentHook([](const VIHostFrame& f) { seen.push_back(f.retrace * 10); });
    VIHostSetRetraceHook([](uint32_t count) { seen.push_back(count * 10 + 1); });
    VIWaitForRetrace();
    VIWaitForRetrace();
    EXPECT_EQ(seen, (std::vector<uint32_t>{10, 11, 20, 21}));
    VIHostReset();
}

TEST(VI, ReportsTheHostsTvFormatAndScanMode) {
    VIHostReset();
    EXPECT_EQ(VIGetTvFormat(), VI_NTSC);
    EXPECT_EQ(VIGetNextField(), 0u);
    VIHostSetTvFormat(VI_EURGB60);
    VIHostSetScanMode(VI_PROGRESSIVE);
    VIHostSetDTVStatus(1);
    EXPECT_EQ(VIGetTvFormat(), VI_EURGB60);
    EXPECT_EQ(VIGetScanMode(), VI_PROGRESSIVE);
    EXPECT_EQ(VIGetDTVStatus(), 1u);
    VIHostReset();
    EXPECT_EQ(VIGetScanMode(), VI_INTERLACE);
}

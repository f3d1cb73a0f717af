// The tick clock's virtual mode: where it starts, how it moves, and the way back to the real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Platform/OS/OS.h"
#include "Platform/OS/OSHost.h"

namespace {

struct RealClockAfter {
    ~RealClockAfter() { OSHostSetVirtualClock(false); }
};

// However long the process ran and whatever tick was set before, the virtual clock starts at 0:
// two runs of a program on it read the same times.
TEST(OSVirtualClock, StartsAtZeroWhateverTheRealClockSaid) {
    RealClockAfter restore;
    for (OSTick before : {OSTick(0), OSTick(12345678), OSTick(0xFFFFFF00u)}) {
        OSHostSetVirtualClock(false);
        OSHostSetTick(before);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        OSHostSetVirtualClock(true);
        EXPECT_EQ(OSGetTick(), 0u) << before;
        OSHostAdvanceTicks(OS_TIMER_CLOCK / 60);
        EXPECT_EQ(OSGetTick(), OS_TIMER_CLOCK / 60) << before;
    }
}

TEST(OSVirtualClock, MovesOnlyWhenAdvanced) {
    RealClockAfter restore;
    OSHostSetVirtualClock(true);
    const OSTick start = OSGetTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(OSGetTick(), start);
    OSHostAdvanceTicks(1000);
    EXPECT_EQ(OSGetTick(), start + 1000);
}

// Back on the real clock, time counts on from the virtual time, never backwards.
TEST(OSVirtualClock, TheRealClockGoesOnFromTheVirtualTime) {
    RealClockAfter restore;
    OSHostSetVirtualClock(true);
    OSHostAdvanceTicks(OS_TIMER_CLOCK * 3);  // three seconds
    OSHostSetVirtualClock(false);
    const OSTick after = OSGetTick();
    EXPECT_GE(after, OSTick(OS_TIMER_CLOCK * 3));
    EXPECT_LT(after, OSTick(OS_TIMER_CLOCK * 3 + OS_TIMER_CLOCK / 10));  // within a tenth of a second
}

}  // namespace

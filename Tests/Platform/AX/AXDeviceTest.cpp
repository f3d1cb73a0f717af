// The device output: SDL's dummy driver pulls frames from the mixer on its own thread.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/AX/AX.h"
#include "Platform/AX/AXHost.h"
#include "Platform/OS/OS.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/WaitFor.h"

namespace {

TEST(AXDevice, TheDevicePullsFramesAndFallsBackToTheNullSinkWithoutOne) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AXHostReset();
    AXHostSetOutput(AXHostOutput::Device);
    AXInit();
    if (AXHostGetOutput() != AXHostOutput::Device) {
        AXHostReset();
        GTEST_SKIP() << "no audio device in this build";
    }
    // The device runs on its own clock: wait for it to have pulled some frames, however long a
    // busy machine takes.
    EXPECT_TRUE(testwait::Until("20 frames pulled by the device", [] { return AXHostGetFrameCount() >= 20; }));
    AXQuit();

    // The null output renders what its clock owes besides the frames asked for: on the virtual
    // clock, held still, it renders exactly those, however long a busy machine takes.
    OSHostSetVirtualClock(true);
    OSHostSetTick(0);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AXHostSetOutput(AXHostOutput::Device);
    AXInit();
    EXPECT_EQ(AXHostGetOutput(), AXHostOutput::Null);
    AXHostRunFrames(3);
    EXPECT_EQ(AXHostGetFrameCount(), 3u);
    AXHostReset();
    unsetenv("SDL_AUDIODRIVER");
    OSHostSetVirtualClock(false);
}

}  // namespace

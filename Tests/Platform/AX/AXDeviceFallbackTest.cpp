// Without an audio device the output falls back to the null sink and says so in one line: the
// sound library's own errors do not reach standard error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/AX/AX.h"
#include "Platform/AX/AXHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

TEST(AXDevice, WithoutADeviceOneLineSaysTheSoundGoesToTheNullOutput) {
    // The ALSA driver on a device that does not exist: ALSA's library reports its errors itself.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "tambourelle_no_such_device", 1);
    TempDir dir;
    const std::string path = dir.Path() + "/stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    dup2(fileno(file), 2);
    AXHostReset();
    AXHostSetOutput(AXHostOutput::Device);
    AXInit();
    const AXHostOutput output = AXHostGetOutput();
    AXHostReset();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(file);
    unsetenv("AUDIODEV");
    unsetenv("SDL_AUDIODRIVER");

    EXPECT_EQ(output, AXHostOutput::Null);
    std::string err;
    ASSERT_TRUE(progrun::ReadText(path, err));
    EXPECT_EQ(progrun::Count(err, "\n"), 1u) << err;
    EXPECT_EQ(progrun::Count(err, "the sound goes to the null output\n"), 1u) << err;
}

}  // namespace

// The window: opens on a display (a private Xvfb server when there is none and Xvfb is installed),
// shows the picture on screen exactly at its own size, and its closing is the power button.
// Without any display the tests skip.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Platform/Host/HostCapture.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/OS/OS.h"
#include "Tests/Platform/Host/HostTestPicture.h"
#include "Tests/Support/VirtualDisplay.h"

namespace {

// Set by a callback that captures nothing, so it cannot be a local of the test.
bool g_PowerPressed = false;

}  // namespace

// One retrace both shows the picture in the window and writes the capture file, and both are
// compared with the same converted frame. The picture is set up before the window opens, and the
// window has the picture's own size, so no scaling can change a pixel.
TEST(HostWindow, ShowsTheExternalFrameBufferAndCaptureMatchesIt) {
    VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "no display and no Xvfb";
    hosttest::ShowTestPicture();
    if (!HostWindowOpen("Tambourelle test", 640, 480)) GTEST_SKIP() << "the display cannot be opened";
    // Switched on before the retrace that draws the picture, since the pixels are read only
    // afterwards.
    HostWindowKeepReadBack(true);
    const std::string dir = std::string(std::getenv("TB_BUILD_DIR") ? std::getenv("TB_BUILD_DIR") : "/tmp") +
                            "/test-window-" + std::to_string(getpid());
    ASSERT_TRUE(HostCaptureStart(dir, HostImageFormat::TGA));
    HostCaptureEveryFrame(true);
    VIWaitForRetrace();
    HostCaptureStop();

    std::vector<uint8_t> shown;
    uint32_t w = 0, h = 0;
    // The outcome is kept and checked later: a failing ASSERT leaves the test at once and would
    // skip switching the read-back off.
    const bool read = HostWindowReadPixels(shown, w, h);
    HostWindowKeepReadBack(false);
    std::vector<uint8_t> want;
    HostFrameToRGB(VIHostGetFrame(), want);
    ASSERT_TRUE(read);
    ASSERT_EQ(w, 640u);
    ASSERT_EQ(h, 480u);
    EXPECT_TRUE(shown == want);

    // The frame captured at the same retrace holds the same pixels.
    FILE* f = std::fopen((dir + "/frame_000001.tga").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // An 18-byte header and three bytes a pixel, 921618 bytes in all.
    std::vector<uint8_t> tga(18 + 640 * 480 * 3);
    EXPECT_EQ(std::fread(tga.data(), 1, tga.size(), f), tga.size());
    std::fclose(f);
    std::remove((dir + "/frame_000001.tga").c_str());
    rmdir(dir.c_str());
    bool same = true;
    // The file stores blue, green, red and the window's pixels are red, green, blue, so the first
    // byte of a file pixel is compared with the third of a window pixel. The loop ends at the
    // first difference.
    for (size_t i = 0; i < 640 * 480 && same; ++i)
        same = tga[18 + i * 3] == shown[i * 3 + 2] && tga[18 + i * 3 + 1] == shown[i * 3 + 1] &&
               tga[18 + i * 3 + 2] == shown[i * 3];
    EXPECT_TRUE(same);
    HostWindowClose();
    VIHostReset();
}

TEST(HostWindow, ClosingTheWindowPressesThePowerButton) {
    VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "no display and no Xvfb";
    if (!HostWindowOpen("Tambourelle test", 320, 240)) GTEST_SKIP() << "the display cannot be opened";
    g_PowerPressed = false;
    // The callback belongs to the whole program, so the one found here is put back before the test
    // ends.
    const OSPowerCallback previous = OSSetPowerCallback([] { g_PowerPressed = true; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The event waits in SDL's queue until HostWindowPumpEvents takes it out.
    SDL_PushEvent(&quit);
    HostWindowPumpEvents();
    OSSetPowerCallback(previous);
    HostWindowClose();
    EXPECT_TRUE(g_PowerPressed);
    EXPECT_FALSE(HostWindowIsOpen());
}

TEST(HostWindow, TheResetKeyPressesTheResetButton) {
    VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "no display and no Xvfb";
    if (!HostWindowOpen("Tambourelle test", 320, 240)) GTEST_SKIP() << "the display cannot be opened";
    // Static so that the lambda can reach it without a capture. The assignment below is needed
    // because the initializer runs once, even when the test is repeated in one process.
    static int resets = 0;
    resets = 0;
    const OSResetCallback previous = OSSetResetCallback([] { ++resets; });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F5;
    SDL_PushEvent(&key);
    key.key.repeat = 1;  // held: one press only
    SDL_PushEvent(&key);
    // Of the three events, the first F5 counts, the repeated F5 is the same key still held, and F4
    // is a different key, so the total is 1.
    key.key.repeat = 0;
    key.key.keysym.sym = SDLK_F4;
    SDL_PushEvent(&key);
    HostWindowPumpEvents();
    OSSetResetCallback(previous);
    HostWindowClose();
    EXPECT_EQ(resets, 1);
}

TEST(HostWindow, WithoutADisplayOpeningFailsCleanly) {
    const char* saved = std::getenv("DISPLAY");
    // Copied because changing the variable may invalidate the text that getenv returned. After
    // that, saved is only tested for null.
    const std::string keep = saved ? saved : "";
    setenv("DISPLAY", ":4093", 1);  // no server there
    // Makes SDL use X11, so that it cannot open the window with another video driver.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const bool opened = HostWindowOpen("Tambourelle test", 320, 240);
    // An unexpected window is closed, and the environment restored, before the checks, so that
    // later tests find things as they were.
    if (opened) HostWindowClose();
    unsetenv("SDL_VIDEODRIVER");
    if (saved) setenv("DISPLAY", keep.c_str(), 1);
    else unsetenv("DISPLAY");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(HostWindowIsOpen());
}

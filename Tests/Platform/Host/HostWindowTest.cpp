// The window: opens on a display (a private Xvfb server when there is none and Xvfb is installed),
// shows the picture on screen exactly at its own size, and its closing is the power button.
// Without any display the tests skip.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Platform/Host/HostCapture.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/OS/OS.h"
#include "Tests/Platform/Host/HostTestPicture.h"

namespace {

// A virtual X server for the duration of a test, unless a display is already there.
class VirtualDisplay {
public:
    VirtualDisplay() {
        // SDL's own software renderer: exact pixels, and no GL driver loaded into the test.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        // SDL loads and unloads the X libraries itself; holding them keeps their frames nameable
        // for the leak checker of the sanitizer build (see the suppressions below).
        for (const char* lib : {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXfixes.so.3",
                                "libXrandr.so.2", "libXss.so.1", "libXxf86vm.so.1", "libxkbcommon.so.0",
                                "libXrender.so.1", "libGL.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL);
        const char* existing = std::getenv("DISPLAY");
        if (existing && *existing) {
            m_Ready = true;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        m_Pid = fork();
        if (m_Pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_Pid < 0) {
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        m_Ready = true;
    }
    ~VirtualDisplay() {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
            unsetenv("DISPLAY");
        }
    }
    bool Ready() const { return m_Ready; }

private:
    pid_t m_Pid = -1;
    bool m_Ready = false;
};

bool g_PowerPressed = false;

}  // namespace

TEST(HostWindow, ShowsTheExternalFrameBufferAndCaptureMatchesIt) {
    VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "no display and no Xvfb";
    hosttest::ShowTestPicture();
    if (!HostWindowOpen("Tambourelle test", 640, 480)) GTEST_SKIP() << "the display cannot be opened";
    HostWindowKeepReadBack(true);
    const std::string dir = std::string(std::getenv("TB_BUILD_DIR") ? std::getenv("TB_BUILD_DIR") : "/tmp") +
                            "/test-window-" + std::to_string(getpid());
    ASSERT_TRUE(HostCaptureStart(dir, HostImageFormat::TGA));
    HostCaptureEveryFrame(true);
    VIWaitForRetrace();
    HostCaptureStop();

    std::vector<uint8_t> shown;
    uint32_t w = 0, h = 0;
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
    std::vector<uint8_t> tga(18 + 640 * 480 * 3);
    EXPECT_EQ(std::fread(tga.data(), 1, tga.size(), f), tga.size());
    std::fclose(f);
    std::remove((dir + "/frame_000001.tga").c_str());
    rmdir(dir.c_str());
    bool same = true;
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
    const OSPowerCallback previous = OSSetPowerCallback([] { g_PowerPressed = true; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    HostWindowPumpEvents();
    OSSetPowerCallback(previous);
    HostWindowClose();
    EXPECT_TRUE(g_PowerPressed);
    EXPECT_FALSE(HostWindowIsOpen());
}

TEST(HostWindow, WithoutADisplayOpeningFailsCleanly) {
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved ? saved : "";
    setenv("DISPLAY", ":4093", 1);  // no server there
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const bool opened = HostWindowOpen("Tambourelle test", 320, 240);
    if (opened) HostWindowClose();
    unsetenv("SDL_VIDEODRIVER");
    if (saved) setenv("DISPLAY", keep.c_str(), 1);
    else unsetenv("DISPLAY");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(HostWindowIsOpen());
}

// The desktop's libraries (SDL's bus, X and GL drivers) keep allocations for the life of the
// process; the leak checker of the sanitizer build is told to ignore them.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1\nleak:libSDL2\nleak:libX11\nleak:libxcb\nleak:libGLX\nleak:libGL\nleak:libEGL\n"
           "leak:libLLVM\nleak:libgallium\nleak:swrast_dri\nleak:libglapi\nleak:libdrm\nleak:dri.so\n"
           "leak:libXext\nleak:libXcursor\nleak:libXi\nleak:libXfixes\nleak:libXrandr\nleak:libXss\n"
           "leak:libXxf86vm\nleak:libxkbcommon\nleak:libXrender\n";
}

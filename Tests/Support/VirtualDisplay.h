// A display for window tests: the one there is, or a private virtual X server (Xvfb) for the
// duration of a test. Window tests skip only when neither exists. Include it in one test file per
// program: it also tells the sanitizer build's leak checker about the desktop libraries.
#pragma once

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace

// The desktop's libraries (SDL's bus, X and GL drivers) keep allocations for the life of the
// process; the leak checker of the sanitizer build is told to ignore them.
extern "C" __attribute__((used)) inline const char* __lsan_default_suppressions() {
    return "leak:libdbus-1\nleak:libSDL2\nleak:libX11\nleak:libxcb\nleak:libGLX\nleak:libGL\nleak:libEGL\n"
           "leak:libLLVM\nleak:libgallium\nleak:swrast_dri\nleak:libglapi\nleak:libdrm\nleak:dri.so\n"
           "leak:libXext\nleak:libXcursor\nleak:libXi\nleak:libXfixes\nleak:libXrandr\nleak:libXss\n"
           "leak:libXxf86vm\nleak:libxkbcommon\nleak:libXrender\n";
}

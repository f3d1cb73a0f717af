// Live input in a real window: key and mouse events sent through the X server (a private Xvfb
// when there is no display; skipped only when neither exists).
#include <gtest/gtest.h>  // before Xlib, which defines None

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>

#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/PAD/PADHostInput.h"
#include "Platform/PAD/WPAD.h"
#include "Tests/Support/VirtualDisplay.h"

namespace {

// Sends synthetic X11 key and motion events to a real SDL window and checks that they come out as
// remote samples. The path is the X server, SDL's event queue, PADHostInputHandleEvent and finally
// KPADRead, so SDL's own translation of X events is covered as well. The frame clock stays at 0
// throughout, since nothing tested here depends on time.
uint32_t g_FrameOfPADHostInputWindow = 0;
uint32_t TestClockOfPADHostInputWindow() { return g_FrameOfPADHostInputWindow; }

// Sends one event to the window through the X server and pumps SDL's events into live input.
void SendAndPump(Display* display, ::Window window, XEvent& event, long mask) {
    XSendEvent(display, window, True, mask, &event);
    // Xlib buffers requests, so without the flush the event might not reach the server before the
    // wait begins.
    XFlush(display);
    // Delivery is asynchronous, so the queue is polled for at least 50 * 2 = 100 ms instead of
    // once.
    for (int i = 0; i < 50; ++i) {
        SDL_Delay(2);
        SDL_Event e;
        while (SDL_PollEvent(&e)) PADHostInputHandleEvent(e);
    }
}

XEvent KeyEvent(Display* display, ::Window window, bool press, KeySym sym) {
    XEvent ev{};
    ev.xkey.type = press ? KeyPress : KeyRelease;
    ev.xkey.display = display;
    ev.xkey.window = window;
    ev.xkey.root = DefaultRootWindow(display);
    ev.xkey.same_screen = True;
    // X events carry a keycode, not a symbol, so the code is looked up in the display's own
    // keyboard mapping.
    ev.xkey.keycode = XKeysymToKeycode(display, sym);
    ev.xkey.time = CurrentTime;
    return ev;
}

TEST(PADHostInputWindow, KeysAndMouseSentToTheWindowReachTheRemote) {
    // Declared first so that it is destroyed last, after the window and SDL are gone.
    VirtualDisplay virtualDisplay;
    if (!virtualDisplay.Ready()) GTEST_SKIP() << "no display and no Xvfb";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* sdlWindow = SDL_CreateWindow("input", 0, 0, 320, 240, SDL_WINDOW_SHOWN);
    ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before SDL_GetWindowWMInfo is called.
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(sdlWindow, &info));
    Display* display = info.info.x11.display;
    const ::Window window = info.info.x11.window;

    PADHostReset();
    PADHostInputReset();
    PADHostSetFrameClock(TestClockOfPADHostInputWindow);
    KPADInit();
    PADHostInputInit();
    PADHostInputSetWindowSize(320, 240);
    // Events from creating the window are drained first, so they do not mix with the ones sent
    // below.
    SDL_Event e;
    while (SDL_PollEvent(&e)) PADHostInputHandleEvent(e);

    XEvent key = KeyEvent(display, window, true, XK_space);
    SendAndPump(display, window, key, KeyPressMask);
    KPADStatus s[16];
    ASSERT_EQ(KPADRead(0, s, 16), 1);
    EXPECT_EQ(s[0].hold & WPAD_BUTTON_A, WPAD_BUTTON_A);
    key = KeyEvent(display, window, false, XK_space);
    SendAndPump(display, window, key, KeyReleaseMask);
    ASSERT_EQ(KPADRead(0, s, 16), 1);
    EXPECT_EQ(s[0].hold & WPAD_BUTTON_A, 0u);

    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = display;
    motion.xmotion.window = window;
    motion.xmotion.root = DefaultRootWindow(display);
    motion.xmotion.same_screen = True;
    // 240 / 160 - 1 = 0.5 and 60 / 120 - 1 = -0.5 in the 320x240 window.
    motion.xmotion.x = 240;
    motion.xmotion.y = 60;
    SendAndPump(display, window, motion, PointerMotionMask);
    ASSERT_EQ(KPADRead(0, s, 16), 1);
    EXPECT_EQ(s[0].dpd_valid_fg, 1);
    EXPECT_FLOAT_EQ(s[0].pos.x, 0.5f);
    EXPECT_FLOAT_EQ(s[0].pos.y, -0.5f);

    PADHostInputShut();
    PADHostInputReset();
    PADHostReset();
    SDL_DestroyWindow(sdlWindow);
    SDL_Quit();
}

}  // namespace

// Live input: keyboard, mouse and game-controller events turned into remote samples.
#include "Platform/PAD/PADHostInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/PAD/WPAD.h"
#include "Platform/SC/SCHost.h"

namespace {

// Feeds hand-built SDL events to the live input layer and reads the resulting remote samples back
// through KPADRead. Held keys, the mouse, attached controllers and the key map persist inside that
// layer between events, so each test is a sequence whose later checks build on earlier presses.
// Time is g_Frame, handed over as the frame clock: pulses, gestures and tilt move on only when a
// test changes it. A loaded script overrides live input.
uint32_t g_Frame = 0;
uint32_t TestClock() { return g_Frame; }

SDL_Event Key(bool down, SDL_Keycode key) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}
// Coordinates are window pixels from the top left; the input layer converts them to the pointer's
// -1 to 1 range.
SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event Mouse(bool down, uint8_t button) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    return e;
}
SDL_Event Window(uint8_t what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

class PADHostInput : public ::testing::Test {
protected:
    // The input state outlives a test, so both resets run here and again in TearDown. The clock
    // goes in after the resets, and live input starts last, after KPADInit.
    void SetUp() override {
        PADHostReset();
        PADHostInputReset();
        g_Frame = 0;
        PADHostSetFrameClock(TestClock);
        KPADInit();
        PADHostInputInit();
    }
    void TearDown() override {
        PADHostInputShut();
        PADHostInputReset();
        PADHostReset();
    }
    // Live input is expected to give exactly one sample per read. A mismatch is reported but does
    // not stop the test, so the result falls back to a zeroed status instead of an unset one.
    KPADStatus Read(int32_t ch = 0) {
        KPADStatus s[16];
        const int32_t n = KPADRead(ch, s, 16);
        EXPECT_EQ(n, 1) << ch;
        return n > 0 ? s[n - 1] : KPADStatus{};
    }
    void Feed(const SDL_Event& e) { PADHostInputHandleEvent(e); }
};

TEST_F(PADHostInput, WithoutEventsARemoteWithNunchukLiesStill) {
    const KPADStatus s = Read();
    EXPECT_EQ(s.hold, 0u);
    EXPECT_EQ(s.acc.y, -1.0f);
    EXPECT_EQ(s.ex_acc.y, -1.0f);
    EXPECT_EQ(s.dpd_valid_fg, 0);
    EXPECT_EQ(s.dev_type, WPAD_DEV_FREESTYLE);
    // Channel 1 has no controller attached, so it gives no samples at all, while channel 0 is
    // present without any.
    KPADStatus none[16];
    EXPECT_EQ(KPADRead(1, none, 16), 0);
}

TEST_F(PADHostInput, DefaultKeysAreTheRemotesButtonsAndTheNunchukStick) {
    const struct {
        SDL_Keycode key;
        uint32_t bit;
    } keys[] = {
        {SDLK_SPACE, WPAD_BUTTON_A}, {SDLK_LSHIFT, WPAD_BUTTON_B}, {SDLK_1, WPAD_BUTTON_1},
        {SDLK_2, WPAD_BUTTON_2},     {SDLK_EQUALS, WPAD_BUTTON_PLUS}, {SDLK_MINUS, WPAD_BUTTON_MINUS},
        {SDLK_HOME, WPAD_BUTTON_HOME}, {SDLK_UP, WPAD_BUTTON_UP}, {SDLK_DOWN, WPAD_BUTTON_DOWN},
        {SDLK_LEFT, WPAD_BUTTON_LEFT}, {SDLK_RIGHT, WPAD_BUTTON_RIGHT}, {SDLK_c, WPAD_BUTTON_C},
        {SDLK_z, WPAD_BUTTON_Z},
    };
    // Each key is released before the next is pressed, so hold must equal the single bit exactly
    // and a stray extra button would fail.
    for (const auto& k : keys) {
        Feed(Key(true, k.key));
        EXPECT_EQ(Read().hold, k.bit) << SDL_GetKeyName(k.key);
        Feed(Key(false, k.key));
        EXPECT_EQ(Read().hold, 0u);
    }
    Feed(Key(true, SDLK_d));
    Feed(Key(true, SDLK_w));
    KPADStatus s = Read();
    // The axes are independent: a diagonal gives full deflection on both and is not scaled to unit
    // length.
    EXPECT_EQ(s.ex_stick.x, 1.0f);
    EXPECT_EQ(s.ex_stick.y, 1.0f);
    Feed(Key(true, SDLK_a));  // left and right cancel
    EXPECT_EQ(Read().ex_stick.x, 0.0f);
    // Losing the focus releases every key.
    Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    // W was never released, so a y of 0 can only come from the focus loss; x was already 0 through
    // cancelling.
    s = Read();
    EXPECT_EQ(s.ex_stick.y, 0.0f);
    EXPECT_EQ(s.hold, 0u);
}

TEST_F(PADHostInput, TheMouseIsThePointerAndItsButtonsAreAAndB) {
    PADHostInputSetWindowSize(640, 480);
    // 480 / 320 - 1 = 0.5 and 120 / 240 - 1 = -0.5, so the pointer's y grows downwards like the
    // window's.
    Feed(Motion(480, 120));
    KPADStatus s = Read();
    EXPECT_EQ(s.dpd_valid_fg, 1);
    EXPECT_FLOAT_EQ(s.pos.x, 0.5f);
    EXPECT_FLOAT_EQ(s.pos.y, -0.5f);
    EXPECT_GT(s.dist, 0.0f);
    Feed(Mouse(true, SDL_BUTTON_LEFT));
    Feed(Mouse(true, SDL_BUTTON_RIGHT));
    EXPECT_EQ(Read().hold, WPAD_BUTTON_A | WPAD_BUTTON_B);
    Feed(Mouse(false, SDL_BUTTON_LEFT));
    EXPECT_EQ(Read().hold, WPAD_BUTTON_B);
    // The resize event changes the scale just as PADHostInputSetWindowSize does: y = 960 is now
    // the bottom edge, 960 / 480 - 1 = 1.
    Feed(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 960));
    Feed(Motion(0, 960));
    s = Read();
    EXPECT_FLOAT_EQ(s.pos.x, -1.0f);
    EXPECT_FLOAT_EQ(s.pos.y, 1.0f);
    Feed(Window(SDL_WINDOWEVENT_LEAVE));
    EXPECT_EQ(Read().dpd_valid_fg, 0);
    // The pointer sensor switched off hides the mouse pointer too.
    Feed(Window(SDL_WINDOWEVENT_ENTER));
    KPADDisableDPD(0);
    EXPECT_EQ(Read().dpd_valid_fg, 0);
}

TEST_F(PADHostInput, GestureKeysGivePulsesEveryOtherFrame) {
    Feed(Key(true, SDLK_f));
    Feed(Key(true, SDLK_g));
    float remote[4], nunchuk[4];
    // Even frames carry the pulse and odd frames rest at -1, so a held key gives repeated jerks
    // instead of one constant acceleration. F drives the remote, G the nunchuk.
    for (uint32_t f = 0; f < 4; ++f) {
        g_Frame = f;
        const KPADStatus s = Read();
        remote[f] = s.acc.y;
        nunchuk[f] = s.ex_acc.y;
    }
    EXPECT_EQ(remote[0], 2.5f);
    EXPECT_EQ(remote[1], -1.0f);
    EXPECT_EQ(remote[2], 2.5f);
    EXPECT_EQ(nunchuk[0], 2.5f);
    EXPECT_EQ(nunchuk[3], -1.0f);
    Feed(Key(false, SDLK_f));
    Feed(Key(true, SDLK_r));
    // Back to an even frame, where a pulse is due. R jerks along x and leaves y at gravity's -1.
    g_Frame = 0;
    const KPADStatus s = Read();
    EXPECT_EQ(s.acc.x, 2.5f);
    EXPECT_EQ(s.acc.y, -1.0f);
}

TEST_F(PADHostInput, GameControllersPlayTheirChannels) {
    // The arguments are the channel and the controller's instance id; later events carry only the
    // id, in which, and are routed by it.
    PADHostInputAttachController(0, 7);
    PADHostInputAttachController(1, 9);
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.which = 9;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_X;
    Feed(b);
    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.which = 9;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    a.caxis.value = -32768;  // pushed up
    Feed(a);
    KPADStatus s = Read(1);
    EXPECT_EQ(s.hold, WPAD_BUTTON_1);
    // SDL's stick axis is negative when pushed up, the remote's is positive, so the sign flips and
    // -32768 reads as exactly 1.
    EXPECT_EQ(s.ex_stick.y, 1.0f);
    // The first controller joins the keyboard on channel 0.
    b.cbutton.which = 7;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_GUIDE;
    Feed(b);
    Feed(Key(true, SDLK_SPACE));
    // Keyboard and controller buttons on channel 0 are combined, so neither source hides the
    // other.
    EXPECT_EQ(Read(0).hold, WPAD_BUTTON_A | WPAD_BUTTON_HOME);
    // Right stick: the pointer.
    a.caxis.which = 7;
    a.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTX;
    a.caxis.value = 16384;
    Feed(a);
    s = Read(0);
    EXPECT_EQ(s.dpd_valid_fg, 1);
    // 16384 is half of 32768; the tolerance also covers a division by 32767, which gives 0.500015.
    EXPECT_NEAR(s.pos.x, 0.5f, 1e-4f);
    // Removal unplugs the channel.
    SDL_Event r{};
    r.type = SDL_CONTROLLERDEVICEREMOVED;
    r.cdevice.which = 9;
    Feed(r);
    KPADStatus none[16];
    EXPECT_EQ(KPADRead(1, none, 16), 0);
    // Events of unknown controllers are ignored.
    b.cbutton.which = 99;
    Feed(b);
}

TEST_F(PADHostInput, TheKeyMapComesFromTheSettingsFile) {
    // One text serves two parsers: each must pass over the other's lines without an error. Commas
    // list alternatives for one control, and # starts a comment.
    const std::string settings = "language = french\nkey.A = Return, MouseMiddle\nkey.stick_up = I  # comment\n";
    std::string error;
    ASSERT_TRUE(PADHostInputParseKeyMap(settings, error)) << error;
    SCHostSettings sc;
    ASSERT_TRUE(SCHostParseSettings(settings, sc, error)) << error;  // the settings parser skips them
    Feed(Key(true, SDLK_SPACE));
    // An entry replaces the control's default keys instead of adding to them, so Space no longer
    // gives A.
    EXPECT_EQ(Read().hold, 0u);
    Feed(Key(true, SDLK_RETURN));
    EXPECT_EQ(Read().hold, WPAD_BUTTON_A);
    Feed(Key(false, SDLK_RETURN));
    Feed(Mouse(true, SDL_BUTTON_MIDDLE));
    EXPECT_EQ(Read().hold, WPAD_BUTTON_A);
    Feed(Key(true, SDLK_i));
    EXPECT_EQ(Read().ex_stick.y, 1.0f);
    Feed(Key(true, SDLK_LSHIFT));  // untouched entries keep their keys
    // The middle button is still held from above, which is why A appears beside B.
    EXPECT_EQ(Read().hold, WPAD_BUTTON_A | WPAD_BUTTON_B);

    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"key.Q = Space\n", "line 1: unknown control \"Q\""},
        {"\nkey.A = NoSuchKey\n", "line 2: unknown key \"NoSuchKey\" in \"key.A = NoSuchKey\""},
        {"key.A Space\n", "needs \"=\""},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(PADHostInputParseKeyMap(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The middle button and left Shift are still down, so this reads the old map again after three
    // refused texts, one of which tried to change A.
    EXPECT_EQ(Read().hold, WPAD_BUTTON_A | WPAD_BUTTON_B);  // map unchanged
}

TEST_F(PADHostInput, AScriptTakesPrecedenceOverLiveInput) {
    Feed(Key(true, SDLK_SPACE));
    std::string error;
    ASSERT_TRUE(PADHostSetScriptText("B\n", error)) << error;
    EXPECT_EQ(Read().hold, WPAD_BUTTON_B);
    // Space was held before the script and gets no new event, so key state must survive while a
    // script is playing.
    PADHostClearScript();
    EXPECT_EQ(Read().hold, WPAD_BUTTON_A);
}

TEST_F(PADHostInput, GestureKeysPlayTheScriptsGestureOncePerPress) {
    const struct {
        SDL_Keycode key;
        PADHostGesture gesture;
    } keys[] = {{SDLK_e, PADHostGesture::Stroke}, {SDLK_q, PADHostGesture::Chop}, {SDLK_x, PADHostGesture::Flip}};
    for (const auto& k : keys) {
        SCOPED_TRACE(SDL_GetKeyName(k.key));
        Feed(Key(true, k.key));
        const uint32_t frames = PADHostGestureFrames(k.gesture);
        // Gesture frames count from the press, not from zero: g_Frame runs on from key to key
        // while f restarts. Three extra frames check the return to rest.
        for (uint32_t f = 0; f < frames + 3; ++f) {
            // Preset to a level remote, so a frame for which PADHostGestureAcc writes nothing is
            // compared with rest.
            float want[3] = {0.0f, -1.0f, 0.0f};
            PADHostGestureAcc(k.gesture, f, want);
            const KPADStatus s = Read();
            EXPECT_FLOAT_EQ(s.acc.x, want[0]) << f;
            EXPECT_FLOAT_EQ(s.acc.y, want[1]) << f;
            ++g_Frame;
        }
        // Held on, the key plays nothing more; a new press plays it again.
        EXPECT_FLOAT_EQ(Read().acc.y, -1.0f);
        // Release and press arrive with no read between them and must still count as a new press.
        Feed(Key(false, k.key));
        Feed(Key(true, k.key));
        float first[3] = {0.0f, -1.0f, 0.0f};
        PADHostGestureAcc(k.gesture, 0, first);
        EXPECT_FLOAT_EQ(Read().acc.y, first[1]);
        // The jump lets the replayed gesture run out before the next key is tried; the longest,
        // the chop, lasts 11 frames.
        g_Frame += 100;
        Read();
        Feed(Key(false, k.key));
    }
    // Remapped by the settings.
    std::string error;
    ASSERT_TRUE(PADHostInputParseKeyMap("key.CHOP = T\n", error)) << error;
    ++g_Frame;
    Feed(Key(true, SDLK_t));
    EXPECT_FLOAT_EQ(Read().acc.y, 0.8f);
}

TEST_F(PADHostInput, TiltKeysRollAndPitchUpToSixtyAndBackToLevel) {
    Feed(Key(true, SDLK_l));
    // This read fixes the starting frame; the ten steps after it make 10 * 3 = 30 degrees.
    Read();
    for (int f = 0; f < 10; ++f) {
        ++g_Frame;
        Read();
    }
    float want[3];
    PADHostTiltAcc(30.0f, 0.0f, want);  // 3 degrees a frame
    // A second read in the same frame must not tilt further: the loop's last read was already at
    // this frame.
    KPADStatus s = Read();
    EXPECT_NEAR(s.acc.x, want[0], 1e-5f);
    EXPECT_NEAR(s.acc.y, want[1], 1e-5f);
    // Skipped frames count in full: 30 + 40 * 3 would be 150, so the limit holds the roll at 60.
    g_Frame += 40;
    PADHostTiltAcc(60.0f, 0.0f, want);  // at most 60
    s = Read();
    EXPECT_NEAR(s.acc.x, want[0], 1e-5f);
    Feed(Key(false, SDLK_l));
    Feed(Key(true, SDLK_k));
    g_Frame += 5;
    // Five frames move both axes by 15: the released roll falls from 60 to 45 while K takes the
    // pitch from 0 to -15.
    PADHostTiltAcc(45.0f, -15.0f, want);
    s = Read();
    EXPECT_NEAR(s.acc.x, want[0], 1e-5f);
    EXPECT_NEAR(s.acc.z, want[2], 1e-5f);
    Feed(Key(false, SDLK_k));
    // The return stops at level and does not overshoot: roll needs 15 frames and pitch 5, the
    // other frames change nothing.
    g_Frame += 100;
    s = Read();
    EXPECT_FLOAT_EQ(s.acc.x, 0.0f);
    EXPECT_FLOAT_EQ(s.acc.y, -1.0f);
    EXPECT_FLOAT_EQ(s.acc.z, 0.0f);
}

TEST_F(PADHostInput, TheMouseIsThePointerOnlyOverThePicturesFourByThreeRectangle) {
    // The picture's edges count as inside: at 1280x720, x = 1120 gives (1120 - 160) / 480 - 1 = 1.
    // Positions are scaled to the picture, not to the window.
    const struct {
        int w, h, x, y;
        bool valid;
        float px, py;
    } cases[] = {
        {1280, 720, 640, 360, true, 0.0f, 0.0f},     // pillarboxed: 960 wide from 160
        {1280, 720, 160, 0, true, -1.0f, -1.0f},
        {1280, 720, 1120, 720, true, 1.0f, 1.0f},
        {1280, 720, 100, 360, false, 0, 0},          // over the left bar
        {1280, 720, 1200, 360, false, 0, 0},
        {640, 960, 320, 480, true, 0.0f, 0.0f},      // letterboxed: 480 high from 240
        {640, 960, 320, 100, false, 0, 0},
        {640, 960, 320, 900, false, 0, 0},
        {640, 960, 0, 240, true, -1.0f, -1.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " at " + std::to_string(k.x) + "," + std::to_string(k.y));
        PADHostInputSetWindowSize(k.w, k.h);
        Feed(Motion(k.x, k.y));
        const KPADStatus s = Read();
        EXPECT_EQ(s.dpd_valid_fg, k.valid ? 1 : 0);
        // Off the picture only the valid flag is defined here; the zeros in those rows are
        // fillers.
        if (k.valid) {
            EXPECT_NEAR(s.pos.x, k.px, 1e-5f);
            EXPECT_NEAR(s.pos.y, k.py, 1e-5f);
        }
    }
}

TEST_F(PADHostInput, AControllersAccelerometerIsTheRemotesAcceleration) {
    PADHostInputAttachController(0, 42);
    auto sensor = [](float x, float y, float z) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERSENSORUPDATE;
        e.csensor.which = 42;
        e.csensor.sensor = SDL_SENSOR_ACCEL;
        e.csensor.data[0] = x, e.csensor.data[1] = y, e.csensor.data[2] = z;
        return e;
    };
    // Lying still: gravity up in SDL's axes.
    Feed(sensor(0.1f, 9.80665f, -0.2f));
    KPADStatus s = Read();
    EXPECT_NEAR(s.acc.x, 0.0f, 0.05f);
    EXPECT_NEAR(s.acc.y, -1.0f, 0.05f);
    EXPECT_NEAR(s.acc.z, 0.0f, 0.05f);
    // SDL reports m/s2 and the remote g, with y and z negated: 19.6133 / 9.80665 = 2 on x, and
    // 9.80665 on z becomes -1.
    Feed(sensor(19.6133f, 0.0f, 9.80665f));
    s = Read();
    EXPECT_FLOAT_EQ(s.acc.x, 2.0f);
    EXPECT_FLOAT_EQ(s.acc.y, 0.0f);
    EXPECT_FLOAT_EQ(s.acc.z, -1.0f);
    // Another sensor (the gyroscope) changes nothing; SHAKE stays the flick.
    SDL_Event gyro = sensor(5, 5, 5);
    gyro.csensor.sensor = SDL_SENSOR_GYRO;
    Feed(gyro);
    EXPECT_FLOAT_EQ(Read().acc.x, 2.0f);
    Feed(Key(true, SDLK_f));
    // An even frame, where the flick's pulse is due; it replaces the sensor's y of 0.
    g_Frame = 2;
    EXPECT_FLOAT_EQ(Read().acc.y, 2.5f);
}

// Events that went through SDL's own queue (a headless video driver).
TEST_F(PADHostInput, EventsThroughTheSDLQueue) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event k = Key(true, SDLK_2);
    // SDL_PushEvent copies the event and returns 1 when it was queued, 0 when a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&k), 1);
    SDL_Event e;
    while (SDL_PollEvent(&e)) PADHostInputHandleEvent(e);
    EXPECT_EQ(Read().hold, WPAD_BUTTON_2);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace

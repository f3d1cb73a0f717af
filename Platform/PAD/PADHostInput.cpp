// Live controller input: SDL2 keyboard, mouse and game controllers turned into remote samples.
#include "Platform/PAD/PADHostInput.h"

#include <SDL.h>

#include <mutex>
#include <vector>

#include "Platform/PAD/PADState.h"

namespace {

// Collects keyboard, mouse and game controller state from SDL events and turns it into one remote
// sample per channel and frame. PADHostInputHandleEvent writes the events into the shared Live
// state, and Provide, registered by PADHostInputInit, reads it when samples are wanted. Channel 0
// merges keyboard, mouse and the first pad, while the other channels need a pad. Keys reach
// controls through a binding map that PADHostInputParseKeyMap can partly replace. Live is guarded
// by InputLock, which is taken after the PAD lock and must never be held while waiting for it.
enum Control {
    C_A, C_B, C_1, C_2, C_PLUS, C_MINUS, C_HOME, C_UP, C_DOWN, C_LEFT, C_RIGHT, C_C, C_Z,
    C_STICK_UP, C_STICK_DOWN, C_STICK_LEFT, C_STICK_RIGHT, C_SHAKE, C_NSHAKE, C_SWING,
    C_STROKE, C_CHOP, C_FLIP, C_TILT_LEFT, C_TILT_RIGHT, C_TILT_UP, C_TILT_DOWN,
    C_COUNT
};

// Indexed by Control, so the order must match the enum. These are the names a key map line uses
// after "key.", compared without regard to case.
const char* const kControlNames[C_COUNT] = {
    "A", "B", "1", "2", "PLUS", "MINUS", "HOME", "UP", "DOWN", "LEFT", "RIGHT", "C", "Z",
    "STICK_UP", "STICK_DOWN", "STICK_LEFT", "STICK_RIGHT", "SHAKE", "NSHAKE", "SWING",
    "STROKE", "CHOP", "FLIP", "TILT_LEFT", "TILT_RIGHT", "TILT_UP", "TILT_DOWN",
};

// Tilt keys: degrees a frame while held (and back to level when released), and the most.
constexpr float TILT_RATE = 3.0f;
// At 3 degrees a frame, going from level to the full 60 takes 20 frames.
constexpr float TILT_MAX = 60.0f;
constexpr float STANDARD_GRAVITY = 9.80665f;

// Also indexed by Control. A 0 marks a control that is no remote button: stick, pulse, gesture and
// tilt controls are evaluated separately in Provide.
constexpr uint32_t kControlBits[C_COUNT] = {
    WPAD_BUTTON_A,    WPAD_BUTTON_B,    WPAD_BUTTON_1,  WPAD_BUTTON_2, WPAD_BUTTON_PLUS, WPAD_BUTTON_MINUS,
    WPAD_BUTTON_HOME, WPAD_BUTTON_UP,   WPAD_BUTTON_DOWN, WPAD_BUTTON_LEFT, WPAD_BUTTON_RIGHT, WPAD_BUTTON_C,
    WPAD_BUTTON_Z,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// A key binding: a keycode, or a mouse button (1 left, 2 middle, 3 right) when mouse is set.
struct Binding {
    // SDLK_UNKNOWN in a mouse binding; ControlHeld looks at mouse first and then ignores the key.
    SDL_Keycode key;
    uint8_t mouse;
};

// A game controller occupying a channel. It can be present with a null handle
// (PADHostInputAttachController), so rumbling and closing both test the handle.
struct Pad {
    bool present = false;
    // SDL's joystick instance id, by which later events name the device.
    int32_t instance = -1;
    SDL_GameController* handle = nullptr;
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};
    // The rumble state last sent to the device, kept so that SDL is called only when the motor
    // changes.
    bool rumbling = false;
    bool hasAccel = false;  // an accelerometer reported: it is the remote's acceleration
    float accel[3] = {0.0f, -1.0f, 0.0f};
};

// All the input state behind Provide. It is reached through LiveState, with InputLock held.
struct Live {
    std::vector<Binding> map[C_COUNT];
    // Holds each held key once: repeated key-down events are filtered out before the push, so a
    // single erase on key-up is enough.
    std::vector<SDL_Keycode> keysDown;
    // Indexed by SDL's button number, so entries 1 to 3 are used and 0 stays false.
    bool mouseDown[4] = {};
    bool mouseInside = false;
    int mouseX = 0, mouseY = 0;
    int width = 640, height = 480;
    Pad pads[WPAD_MAX_CONTROLLERS];
    bool subsystem = false;
    // The gesture a key started (played from the first frame read after the press).
    PADHostGesture gesture = PADHostGesture::NoGesture;
    // False from the key press until Provide first reads the gesture and fixes gestureStart.
    bool gestureStarted = false;
    uint32_t gestureStart = 0;
    // The tilt keys' roll and pitch, stepped once per frame.
    float roll = 0.0f, pitch = 0.0f;
    bool tiltFrameSeen = false;
    uint32_t tiltFrame = 0;
};

// Not recursive: the helpers taking a Live expect the caller to hold it and must not lock again.
std::mutex& InputLock() {
    static std::mutex m;
    return m;
}

// Clears the lists first, because the lambdas append and a second call would otherwise double the
// bindings. A control may have several, such as Space and the left mouse button for A.
void DefaultMap(Live& l) {
    for (auto& m : l.map) m.clear();
    auto key = [&](Control c, SDL_Keycode k) { l.map[c].push_back({k, 0}); };
    auto mouse = [&](Control c, uint8_t b) { l.map[c].push_back({SDLK_UNKNOWN, b}); };
    key(C_A, SDLK_SPACE);
    mouse(C_A, SDL_BUTTON_LEFT);
    key(C_B, SDLK_LSHIFT);
    mouse(C_B, SDL_BUTTON_RIGHT);
    key(C_1, SDLK_1);
    key(C_2, SDLK_2);
    key(C_PLUS, SDLK_EQUALS);
    key(C_PLUS, SDLK_KP_PLUS);
    key(C_MINUS, SDLK_MINUS);
    key(C_MINUS, SDLK_KP_MINUS);
    key(C_HOME, SDLK_HOME);
    key(C_HOME, SDLK_h);
    key(C_UP, SDLK_UP);
    key(C_DOWN, SDLK_DOWN);
    key(C_LEFT, SDLK_LEFT);
    key(C_RIGHT, SDLK_RIGHT);
    key(C_C, SDLK_c);
    key(C_Z, SDLK_z);
    key(C_STICK_UP, SDLK_w);
    key(C_STICK_DOWN, SDLK_s);
    key(C_STICK_LEFT, SDLK_a);
    key(C_STICK_RIGHT, SDLK_d);
    key(C_SHAKE, SDLK_f);
    key(C_NSHAKE, SDLK_g);
    key(C_SWING, SDLK_r);
    key(C_STROKE, SDLK_e);
    key(C_CHOP, SDLK_q);
    key(C_FLIP, SDLK_x);
    key(C_TILT_LEFT, SDLK_j);
    key(C_TILT_RIGHT, SDLK_l);
    key(C_TILT_UP, SDLK_i);
    key(C_TILT_DOWN, SDLK_k);
}

// The initialiser runs once, on first use, so the default bindings are in place before any caller
// sees the state.
Live& LiveState() {
    static Live* l = [] {
        static Live live;
        DefaultMap(live);
        return &live;
    }();
    return *l;
}

bool KeyHeld(const Live& l, SDL_Keycode k) {
    for (SDL_Keycode d : l.keysDown)
        if (d == k) return true;
    return false;
}

// One held binding is enough. The bound on b.mouse keeps the index inside mouseDown.
bool ControlHeld(const Live& l, Control c) {
    for (const Binding& b : l.map[c]) {
        if (b.mouse ? (b.mouse < 4 && l.mouseDown[b.mouse]) : KeyHeld(l, b.key)) return true;
    }
    return false;
}

Pad* PadOf(Live& l, int32_t instance) {
    for (Pad& p : l.pads)
        if (p.present && p.instance == instance) return &p;
    return nullptr;
}

// The int16 range is uneven, so each side has its own divisor: -32768 gives exactly -1 and 32767
// exactly 1.
float Axis(int16_t v) { return v < 0 ? v / 32768.0f : v / 32767.0f; }

// One tilt angle a frame nearer its target.
float StepToward(float angle, float target, uint32_t frames) {
    // The cap keeps the step finite and modest after a huge frame jump; 1000 frames is already far
    // more than a full tilt needs.
    const float step = TILT_RATE * static_cast<float>(frames > 1000 ? 1000 : frames);
    // Never overshoots: from 58 toward 60 a step of 3 would give 61, so 60 is returned.
    if (angle < target) return angle + step > target ? target : angle + step;
    return angle - step < target ? target : angle - step;
}

void StepTilt(Live& l, uint32_t frame) {
    // The first call only records the frame and then returns below, so the angles start moving on
    // the next frame.
    if (!l.tiltFrameSeen) {
        l.tiltFrameSeen = true;
        l.tiltFrame = frame;
    }
    // Several reads within one frame must not tilt the remote faster, so only a new frame steps
    // the angles.
    if (frame == l.tiltFrame) return;
    // Unsigned subtraction stays right when the counter wraps, and frames that were not read are
    // caught up in one step.
    const uint32_t frames = frame - l.tiltFrame;
    l.tiltFrame = frame;
    // Opposite keys held together cancel to a target of 0, the same as releasing both, and the
    // angle returns to level.
    float roll = 0.0f, pitch = 0.0f;
    if (ControlHeld(l, C_TILT_RIGHT)) roll += TILT_MAX;
    if (ControlHeld(l, C_TILT_LEFT)) roll -= TILT_MAX;
    if (ControlHeld(l, C_TILT_UP)) pitch += TILT_MAX;
    if (ControlHeld(l, C_TILT_DOWN)) pitch -= TILT_MAX;
    l.roll = StepToward(l.roll, roll, frames);
    l.pitch = StepToward(l.pitch, pitch, frames);
}

// The mouse as the pointer: only over the picture's 4:3 rectangle (letterboxed or pillarboxed in
// the window), -1..1 across it.
bool MousePointer(const Live& l, float pos[2]) {
    // A zero or negative window size would otherwise reach the divisions below.
    if (!l.mouseInside || l.width <= 0 || l.height <= 0) return false;
    float w = static_cast<float>(l.width), h = static_cast<float>(l.height);
    float x0 = 0.0f, y0 = 0.0f;
    if (w * 3.0f > h * 4.0f) {
        // The offset needs the full window width, so it is computed before w is narrowed. At 1920
        // x 1080 the picture is 1440 wide with x0 = 240, and a mouse at x = 960 gives 2 * 720 /
        // 1440 - 1 = 0.
        x0 = 0.5f * (w - h * 4.0f / 3.0f);
        w = h * 4.0f / 3.0f;
    } else if (w * 3.0f < h * 4.0f) {
        // The same for a tall window: at 640 x 960 the picture is 480 high and y0 is 240.
        y0 = 0.5f * (h - w * 3.0f / 4.0f);
        h = w * 3.0f / 4.0f;
    }
    const float mx = static_cast<float>(l.mouseX) - x0, my = static_cast<float>(l.mouseY) - y0;
    // Over the bars pos is left untouched, so the caller's sample keeps its off-screen rest
    // position.
    if (mx < 0.0f || my < 0.0f || mx > w || my > h) return false;
    pos[0] = 2.0f * mx / w - 1.0f;
    pos[1] = 2.0f * my / h - 1.0f;
    return true;
}

// The sample of one channel for one frame (PAD lock held; takes the input lock).
void Provide(int32_t channel, uint32_t frame, bool motor, PADHostChannel& out) {
    std::lock_guard<std::mutex> g(InputLock());
    Live& l = LiveState();
    // Set before the early returns, so a bad channel or an empty slot reads as no controller.
    out.count = 0;
    if (channel < 0 || channel >= WPAD_MAX_CONTROLLERS) return;
    Pad& pad = l.pads[channel];
    const bool keyboard = channel == 0;
    // Channel 0 has a remote even with no pad connected, because the keyboard drives it.
    if (!keyboard && !pad.present) return;

    PADHostSample s;
    // Shake and swing pulses apply on even frames only, so a held key makes the acceleration jump
    // between the pulse and its base value instead of staying constant.
    const bool pulse = (frame & 1) == 0;
    bool shake = false, nshake = false, swing = false;
    float stick[2] = {0, 0};
    if (keyboard) {
        for (int c = 0; c < C_COUNT; ++c)
            if (kControlBits[c] && ControlHeld(l, static_cast<Control>(c))) s.hold |= kControlBits[c];
        if (ControlHeld(l, C_STICK_RIGHT)) stick[0] += 1.0f;
        if (ControlHeld(l, C_STICK_LEFT)) stick[0] -= 1.0f;
        if (ControlHeld(l, C_STICK_UP)) stick[1] += 1.0f;
        if (ControlHeld(l, C_STICK_DOWN)) stick[1] -= 1.0f;
        shake = ControlHeld(l, C_SHAKE);
        nshake = ControlHeld(l, C_NSHAKE);
        swing = ControlHeld(l, C_SWING);
        // Writes s.pos only when it succeeds; otherwise the sample stays invalid and off screen.
        if (MousePointer(l, s.pos)) {
            s.pointerValid = true;
            s.dist = 1.5f;
        }
    }
    if (pad.present) {
        static const struct {
            SDL_GameControllerButton button;
            uint32_t bit;
        } kPadButtons[] = {
            {SDL_CONTROLLER_BUTTON_A, WPAD_BUTTON_A},          {SDL_CONTROLLER_BUTTON_B, WPAD_BUTTON_B},
            {SDL_CONTROLLER_BUTTON_X, WPAD_BUTTON_1},          {SDL_CONTROLLER_BUTTON_Y, WPAD_BUTTON_2},
            {SDL_CONTROLLER_BUTTON_START, WPAD_BUTTON_PLUS},   {SDL_CONTROLLER_BUTTON_BACK, WPAD_BUTTON_MINUS},
            {SDL_CONTROLLER_BUTTON_GUIDE, WPAD_BUTTON_HOME},   {SDL_CONTROLLER_BUTTON_DPAD_UP, WPAD_BUTTON_UP},
            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, WPAD_BUTTON_DOWN}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, WPAD_BUTTON_LEFT},
            {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, WPAD_BUTTON_RIGHT}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, WPAD_BUTTON_Z},
            {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, WPAD_BUTTON_C},
        };
        for (const auto& b : kPadButtons)
            if (pad.buttons[b.button]) s.hold |= b.bit;
        // Added to the keyboard's stick rather than replacing it; the sum is clamped further down.
        stick[0] += pad.axes[SDL_CONTROLLER_AXIS_LEFTX];
        stick[1] -= pad.axes[SDL_CONTROLLER_AXIS_LEFTY];  // SDL's y grows downwards
        const float rx = pad.axes[SDL_CONTROLLER_AXIS_RIGHTX], ry = pad.axes[SDL_CONTROLLER_AXIS_RIGHTY];
        // A dead zone of radius 0.2 (0.04 squared). Outside it the right stick takes the pointer
        // over from the mouse; inside it the mouse position stands.
        if (rx * rx + ry * ry > 0.04f) {
            s.pointerValid = true;
            s.pos[0] = rx;
            s.pos[1] = ry;
            s.dist = 1.5f;
        }
        shake |= pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] > 0.5f;
        swing |= pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] > 0.5f;
        // Only a change of the motor is sent, so SDL is not called again on every read.
        if (pad.handle && motor != pad.rumbling) {
            SDL_GameControllerRumble(pad.handle, motor ? 0xC000 : 0, motor ? 0xC000 : 0, motor ? 10000 : 0);
            pad.rumbling = motor;
        }
    }
    // The acceleration is built in layers, each later one overriding: pad sensor, tilt keys,
    // gesture, then shake and swing. Changing the order changes which input wins.
    if (pad.present && pad.hasAccel) {
        s.acc[0] = pad.accel[0], s.acc[1] = pad.accel[1], s.acc[2] = pad.accel[2];
    }
    if (keyboard) {
        StepTilt(l, frame);
        // At exactly level nothing is written, so a pad's own sensor reading or the rest value
        // stays in effect.
        if (l.roll != 0.0f || l.pitch != 0.0f) PADHostTiltAcc(l.roll, l.pitch, s.acc);
        if (l.gesture != PADHostGesture::NoGesture) {
            // The gesture counts from the first frame that reads it, not from the key event, so
            // its opening frame is not skipped.
            if (!l.gestureStarted) {
                l.gestureStarted = true;
                l.gestureStart = frame;
            }
            // Past its end the call leaves s.acc alone and answers false, which frees the slot for
            // the next gesture. A stroke spans 7 frames, so offset 7 ends it.
            if (!PADHostGestureAcc(l.gesture, frame - l.gestureStart, s.acc)) l.gesture = PADHostGesture::NoGesture;
        }
    }
    // Keyboard and pad both pushed right sum to 2, which is cut to 1.
    for (float& v : stick) v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    s.stick[0] = stick[0];
    s.stick[1] = stick[1];
    if (shake && pulse) s.acc[0] = 0.0f, s.acc[1] = 2.5f, s.acc[2] = 0.0f;
    // Comes after shake, so swing wins when both are held.
    if (swing && pulse) s.acc[0] = 2.5f, s.acc[1] = -1.0f, s.acc[2] = 0.0f;
    if (nshake && pulse) s.nunchukAcc[0] = 0.0f, s.nunchukAcc[1] = 2.5f, s.nunchukAcc[2] = 0.0f;
    out.count = 1;
    out.samples[0] = s;
}

// Lets go of keys and mouse buttons only; pads, a running gesture and the tilt angles are kept.
void ReleaseAll(Live& l) {
    l.keysDown.clear();
    for (bool& b : l.mouseDown) b = false;
}

}  // namespace

// The provider is registered even when the controller subsystem fails, so keyboard and mouse still
// work. The result speaks for controllers only.
bool PADHostInputInit() {
    bool ok = true;
    {
        // Scoped so that the lock is released before the call into PADDetail. Provide takes this
        // lock with the PAD lock held, and the opposite order could deadlock.
        std::lock_guard<std::mutex> g(InputLock());
        Live& l = LiveState();
        // SDL counts subsystem initialisations, so a repeated call must not add one that
        // PADHostInputShut would not balance.
        if (!l.subsystem) l.subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        ok = l.subsystem;
    }
    PADDetail::SetLiveProvider(Provide);
    return ok;
}

void PADHostInputShut() {
    // Unhooked first, before the input lock is taken, for the same lock order as in
    // PADHostInputInit.
    PADDetail::SetLiveProvider(nullptr);
    std::lock_guard<std::mutex> g(InputLock());
    Live& l = LiveState();
    for (Pad& p : l.pads) {
        // Handles are closed while the controller subsystem is still running, before it is quit
        // below.
        if (p.handle) SDL_GameControllerClose(p.handle);
        p = Pad{};
    }
    if (l.subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    l.subsystem = false;
    ReleaseAll(l);
}

void PADHostInputSetWindowSize(int width, int height) {
    std::lock_guard<std::mutex> g(InputLock());
    LiveState().width = width;
    LiveState().height = height;
}

void PADHostInputHandleEvent(const SDL_Event& e) {
    std::lock_guard<std::mutex> g(InputLock());
    Live& l = LiveState();
    switch (e.type) {
    case SDL_KEYDOWN:
        // SDL repeats key-down events while a key is held. This test drops the repeats, so a held
        // gesture key does not start its gesture again.
        if (!KeyHeld(l, e.key.keysym.sym)) {
            l.keysDown.push_back(e.key.keysym.sym);
            // A gesture key starts its gesture once per press (one at a time).
            const Control gestures[] = {C_STROKE, C_CHOP, C_FLIP};
            const PADHostGesture kinds[] = {PADHostGesture::Stroke, PADHostGesture::Chop, PADHostGesture::Flip};
            for (int g = 0; g < 3; ++g)
                for (const Binding& b : l.map[gestures[g]])
                    if (!b.mouse && b.key == e.key.keysym.sym && l.gesture == PADHostGesture::NoGesture) {
                        l.gesture = kinds[g];
                        // Makes the next Provide call take its own frame as the start, whatever an
                        // earlier gesture left in gestureStart.
                        l.gestureStarted = false;
                    }
        }
        break;
    case SDL_KEYUP:
        for (size_t i = 0; i < l.keysDown.size(); ++i)
            if (l.keysDown[i] == e.key.keysym.sym) {
                l.keysDown.erase(l.keysDown.begin() + static_cast<long>(i));
                break;
            }
        break;
    case SDL_MOUSEMOTION:
        l.mouseX = e.motion.x;
        l.mouseY = e.motion.y;
        // Motion also counts as being inside, which covers a window that gets movement without an
        // enter event first.
        l.mouseInside = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Higher button numbers, such as side buttons, would index past mouseDown and are ignored.
        if (e.button.button < 4) l.mouseDown[e.button.button] = e.type == SDL_MOUSEBUTTONDOWN;
        l.mouseX = e.button.x;
        l.mouseY = e.button.y;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_LEAVE: l.mouseInside = false; break;
        case SDL_WINDOWEVENT_ENTER: l.mouseInside = true; break;
        // Key-up events may go to another window once focus is lost, which would leave keys stuck
        // down.
        case SDL_WINDOWEVENT_FOCUS_LOST: ReleaseAll(l); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            l.width = e.window.data1;
            l.height = e.window.data2;
            break;
        default: break;
        }
        break;
    case SDL_CONTROLLERDEVICEADDED: {
        if (!l.subsystem) break;
        // In the added event, which is a device index; in the later events it is the instance id.
        // The id is therefore asked for after opening.
        SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
        if (!gc) break;
        const int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
        // The device is already placed. SDL counts opens of the same controller, so this close
        // gives back only the extra one.
        if (PadOf(l, instance)) {
            SDL_GameControllerClose(gc);
            break;
        }
        bool placed = false;
        // The first free slot decides the channel. Pads do not move up when another is removed, so
        // the next one connected fills the gap.
        for (Pad& p : l.pads)
            if (!p.present) {
                p = Pad{};
                p.present = true;
                p.instance = instance;
                p.handle = gc;
                placed = true;
                // hasAccel stays false until a first reading arrives, so until then the sample
                // keeps its rest gravity.
                if (SDL_GameControllerHasSensor(gc, SDL_SENSOR_ACCEL))
                    SDL_GameControllerSetSensorEnabled(gc, SDL_SENSOR_ACCEL, SDL_TRUE);
                break;
            }
        // With all slots taken nobody would own the handle, so it is closed here.
        if (!placed) SDL_GameControllerClose(gc);
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        if (Pad* p = PadOf(l, e.cdevice.which)) {
            // The reset below forgets the handle, so it has to be closed first.
            if (p->handle) SDL_GameControllerClose(p->handle);
            *p = Pad{};
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (Pad* p = PadOf(l, e.cbutton.which))
            if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) p->buttons[e.cbutton.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
        break;
    case SDL_CONTROLLERSENSORUPDATE:
        // SDL's axes: x right, y up, z toward the player, m/s², gravity reading +9.81 on y at
        // rest. The remote reads g with gravity (0, -1, 0) at rest: (x, -y, -z) / 9.80665.
        if (Pad* p = PadOf(l, e.csensor.which))
            if (e.csensor.sensor == SDL_SENSOR_ACCEL) {
                // From the first reading on, the sensor replaces the rest gravity in Provide.
                p->hasAccel = true;
                p->accel[0] = e.csensor.data[0] / STANDARD_GRAVITY;
                p->accel[1] = -e.csensor.data[1] / STANDARD_GRAVITY;
                p->accel[2] = -e.csensor.data[2] / STANDARD_GRAVITY;
            }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* p = PadOf(l, e.caxis.which))
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) p->axes[e.caxis.axis] = Axis(e.caxis.value);
        break;
    default: break;
    }
}

// Parses into a local map and installs it only after the whole text has passed, so an error leaves
// the current bindings as they were. Controls the text does not name keep theirs.
bool PADHostInputParseKeyMap(const std::string& text, std::string& error) {
    std::vector<Binding> map[C_COUNT];
    bool touched[C_COUNT] = {};
    size_t start = 0;
    int number = 0;
    auto trim = [](std::string s) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
        size_t a = 0;
        while (a < s.size() && (s[a] == ' ' || s[a] == '\t')) ++a;
        return s.substr(a);
    };
    // The last line counts even without a newline; start is then set past size, which ends the
    // loop.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() + 1 : end + 1;
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        line = trim(line);
        // Lines that are not key bindings are skipped without an error, so the text may hold other
        // settings.
        if (line.size() < 4 || SDL_strncasecmp(line.c_str(), "key.", 4) != 0) continue;
        const size_t eq = line.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        const std::string whole = " in \"" + line + "\"";
        if (eq == std::string::npos) {
            error = where + "a key binding needs \"=\"" + whole;
            return false;
        }
        const std::string name = trim(line.substr(4, eq - 4));
        int control = -1;
        for (int c = 0; c < C_COUNT; ++c)
            if (SDL_strcasecmp(name.c_str(), kControlNames[c]) == 0) control = c;
        if (control < 0) {
            error = where + "unknown control \"" + name + "\"" + whole;
            return false;
        }
        // Separates a control given an empty list from one not mentioned: "key.A=" leaves A with
        // no binding at all.
        touched[control] = true;
        // A later line for the same control replaces the earlier one instead of adding to it.
        map[control].clear();
        std::string rest = line.substr(eq + 1);
        // Keys are separated by commas; a lone "," names the comma key itself.
        size_t k = 0;
        while (k <= rest.size()) {
            size_t comma = rest.find(',', k);
            // A comma right at the start of an entry, followed by another comma or the end, is the
            // key itself, so the separator is searched one further on. In "Space,,", the first
            // entry ends at index 5, and the comma at 6 becomes the second entry.
            if (comma == k && (comma + 1 >= rest.size() || rest[comma + 1] == ',')) comma = rest.find(',', k + 1);
            std::string keyName = trim(rest.substr(k, comma == std::string::npos ? std::string::npos : comma - k));
            k = comma == std::string::npos ? rest.size() + 1 : comma + 1;
            if (keyName.empty()) continue;
            if (SDL_strcasecmp(keyName.c_str(), "MouseLeft") == 0) map[control].push_back({SDLK_UNKNOWN, SDL_BUTTON_LEFT});
            else if (SDL_strcasecmp(keyName.c_str(), "MouseMiddle") == 0) map[control].push_back({SDLK_UNKNOWN, SDL_BUTTON_MIDDLE});
            else if (SDL_strcasecmp(keyName.c_str(), "MouseRight") == 0) map[control].push_back({SDLK_UNKNOWN, SDL_BUTTON_RIGHT});
            else {
                const SDL_Keycode code = SDL_GetKeyFromName(keyName.c_str());
                if (code == SDLK_UNKNOWN) {
                    error = where + "unknown key \"" + keyName + "\"" + whole;
                    return false;
                }
                map[control].push_back({code, 0});
            }
        }
    }
    // Taken only for the installation, so parsing does not hold up Provide or the event loop.
    std::lock_guard<std::mutex> g(InputLock());
    Live& l = LiveState();
    for (int c = 0; c < C_COUNT; ++c)
        if (touched[c]) l.map[c] = map[c];
    return true;
}

// Restores the default bindings, dropping any parsed key map. The registered provider and the SDL
// subsystem are left as they are.
void PADHostInputReset() {
    std::lock_guard<std::mutex> g(InputLock());
    Live& l = LiveState();
    DefaultMap(l);
    ReleaseAll(l);
    l.mouseInside = false;
    l.gesture = PADHostGesture::NoGesture;
    l.gestureStarted = false;
    l.roll = l.pitch = 0.0f;
    // The frame clock may restart as well, so the next read records its frame afresh instead of
    // stepping from an old one.
    l.tiltFrameSeen = false;
    l.width = 640;
    l.height = 480;
    for (Pad& p : l.pads) {
        if (p.handle) SDL_GameControllerClose(p.handle);
        p = Pad{};
    }
}

// Fills a slot without opening a device, replacing whatever was there. Events carrying this
// instance id then drive the channel, and with a null handle Provide sends no rumble.
void PADHostInputAttachController(int slot, int32_t instanceId) {
    if (slot < 0 || slot >= WPAD_MAX_CONTROLLERS) return;
    std::lock_guard<std::mutex> g(InputLock());
    Pad& p = LiveState().pads[slot];
    if (p.handle) SDL_GameControllerClose(p.handle);
    p = Pad{};
    p.present = true;
    p.instance = instanceId;
}

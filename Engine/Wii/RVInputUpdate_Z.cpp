// RVInput_Z: the frame: reading the remotes, connection states, the paddle mapping and rumble.
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Engine/Wii/RVInput_Z.h"
#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/WPAD.h"

namespace {
// The wait is summed from dt, not counted in frames: with dt at 0.125 the state changes on the
// fourth bad frame.
constexpr f32 GRACE_SECONDS = 0.5f;
constexpr u32 DEBUG_CHORD_FLAG = 0x2000;
constexpr u32 SAMPLE_COUNT = 16;

// Busy and corrupted samples are not counted as missing: UpdateChannel still takes buttons from
// them.
bool IsMissing(s32 err) { return err == WPAD_ERR_NO_CONTROLLER || err == WPAD_ERR_NOPERM || err == WPAD_ERR_BROKEN; }

bool IsWrongDevice(u8 type) {
    return type == WPAD_DEV_CORE || type == WPAD_DEV_CLASSIC || type == WPAD_DEV_FUTURE ||
           type == WPAD_DEV_NOT_SUPPORTED || type == WPAD_DEV_NOT_FOUND || type == WPAD_DEV_UNKNOWN;
}

// Scales -1..1 to -255..255. The limits are tested before the cast, so a large value never reaches
// a conversion that s16 cannot hold. Example: 0.5 gives 127.5 and returns 127, and -0.5 returns
// -127.
s16 StickAxis(f32 v) {
    // Only NaN differs from itself; it would pass both limit tests below and reach the cast.
    if (!(v == v)) return 0;
    const f32 a = 255.0f * v;
    if (a >= 255.0f) return 255;
    if (a <= -255.0f) return -255;
    return static_cast<s16>(a);  // truncated toward zero
}
}  // namespace

void RVInput_Z::UpdateInput(f32 dt) {
    InputPlatForm_Z::UpdateInput(dt);
    UpdateHomeButtonMgr(dt);
    // kPaddles and m_Rumble have four entries each, so no slot above 3 may reach UpdateChannel.
    const s32 n = GetNbDevices() < 4 ? GetNbDevices() : 4;
    for (s32 slot = 0; slot < n; ++slot) UpdateChannel(slot, dt);
    // One countdown serves all channels. UpdateChannel sets it to 1 second when it switches a
    // pointer sensor on, and the frame that takes it below zero asks for eco mode again. A
    // negative value means idle, so the request is not repeated.
    if (m_PointerTimer > 0.0f) {
        m_PointerTimer -= dt;
        if (m_PointerTimer < 0.0f) SetEcoMode(-1, true);
    }
}

void RVInput_Z::UpdateChannel(s32 slot, f32 dt) {
    InputDevice_Z& dev = *GetDevice(slot);
    RVPaddle_Z& pad = kPaddles[slot];

    // Pointer sensor power follows the eco flag.
    const bool dpd = WPADIsDpdEnabled(slot);
    if (dev.Eco && dpd) {
        KPADDisableDPD(slot);
    } else if (!dev.Eco && !dpd) {
        m_PointerTimer = 1.0f;
        KPADEnableDPD(slot);
    }

    KPADStatus buf[SAMPLE_COUNT];
    const s32 n = KPADRead(slot, buf, SAMPLE_COUNT);

    // HOME opens the menu on the first frame of a press that follows a release.
    if (n > 0) {
        bool home = false;
        // Every sample of the frame is searched, so a HOME press shorter than a frame still
        // counts.
        for (s32 i = 0; i < n; ++i)
            if (buf[i].hold & WPAD_BUTTON_HOME) home = true;
        // While the menu is up the flag stays false. A HOME press still held when the menu closes
        // therefore cannot reopen it: a frame with samples but without HOME has to come first.
        if (IsLaunchHomeButtonMgr()) {
            m_HomeReady = false;
        } else if (!home) {
            m_HomeReady = true;
        } else if (m_HomeReady) {
            m_HomeReady = false;
            LaunchHomeButtonMgr();
        }
    }

    // No controller: the newest sample says so, or there is none.
    if (n <= 0 || IsMissing(buf[n - 1].wpad_err)) {
        // Until the grace time is over, the device record keeps its last values, because the
        // return below comes before anything is cleared. Once the state is DISCONNECTED this block
        // is skipped, so the reset runs once per loss.
        if (pad.Error != WII_PADSTATUS_DISCONNECTED) {
            pad.ErrorTimer += dt;
            if (pad.ErrorTimer >= GRACE_SECONDS) {
                pad.ErrorTimer = 0.0f;
                pad.Error = WII_PADSTATUS_DISCONNECTED;
                dev.Status = INPUT_DEVICE_MISSING;
                dev.DeviceCode = RV_DEVICE_REMOTE;
                ResetPad(slot);
                dev.ButtonMask = 0;
            }
        }
        return;
    }

    // A controller this program cannot be played with.
    if (IsWrongDevice(buf[n - 1].dev_type)) {
        // The timer is shared with the missing-data case above: 0.25 s without data followed
        // directly by 0.25 s of a wrong controller reaches the limit. The button mask below is
        // written outside this block, so it changes during the grace time too.
        if (pad.Error != WII_PADSTATUS_WRONGDEVICE) {
            pad.ErrorTimer += dt;
            if (pad.ErrorTimer >= GRACE_SECONDS) {
                pad.ErrorTimer = 0.0f;
                pad.Error = WII_PADSTATUS_WRONGDEVICE;
                dev.Status = INPUT_DEVICE_MISSING;
                dev.DeviceCode = RV_DEVICE_WRONG;
                dev.ClearInputs();
                // With the pattern at 0, UpdateRumble cannot switch the motor back on, and a later
                // Vibration call with the same pattern is not taken for a repeat.
                m_Rumble[slot].Pattern = 0;
                WPADControlMotor(slot, WPAD_MOTOR_STOP);
                WPADControlSpeaker(slot, WPAD_SPEAKER_OFF, nullptr);
            }
        }
        // Any button answers every button test, so "press a button" screens go on.
        dev.ButtonMask = (buf[0].hold & (WPAD_BUTTON_HOME - 1)) ? 0xFFFFFFFFu : 0u;
        return;
    }

    // Connected: gather the frame's samples, newest first.
    pad.ErrorTimer = 0.0f;
    dev.ClearInputs();
    // Starting from zeros keeps last frame's values out of any field that no sample fills below.
    // UpdatePaddle also needs the Error set on the next line.
    pad = RVPaddle_Z{};
    pad.Error = WII_PADSTATUS_NOERROR;
    bool haveButtons = false, haveStick = false, havePointer = false;
    f32 acc[3] = {0, 0, 0}, nacc[3] = {0, 0, 0};
    s32 accCount = 0, naccCount = 0;
    for (s32 i = n - 1; i >= 0; --i) {
        const KPADStatus& s = buf[i];
        const s32 err = s.wpad_err;
        // Each kind of data has its own accepted error codes. Buttons also come from busy and
        // corrupted samples, the pointer and remote acceleration from good and corrupted ones, the
        // stick and nunchuk acceleration from good ones alone.
        if (!haveButtons && (err == WPAD_ERR_NONE || err == WPAD_ERR_BUSY || err == WPAD_ERR_CORRUPTED)) {
            pad.Buttons = s.hold;
            haveButtons = true;
        }
        if (err == WPAD_ERR_NONE) {
            if (!haveStick) {
                pad.Stick[0] = s.ex_stick.x;
                pad.Stick[1] = s.ex_stick.y;
                haveStick = true;
            }
            nacc[0] += s.ex_acc.x, nacc[1] += s.ex_acc.y, nacc[2] += s.ex_acc.z;
            ++naccCount;
        }
        if (err == WPAD_ERR_NONE || err == WPAD_ERR_CORRUPTED) {
            if (!havePointer && s.dpd_valid_fg > 0) {
                pad.Pos[0] = s.pos.x, pad.Pos[1] = s.pos.y;
                pad.Horizon[0] = s.horizon.x, pad.Horizon[1] = s.horizon.y;
                pad.Dist = s.dist;
                havePointer = true;
            }
            acc[0] += s.acc.x, acc[1] += s.acc.y, acc[2] += s.acc.z;
            ++accCount;
        }
    }
    // The two means have separate divisors: with three good samples and one corrupted, the
    // remote's sum is divided by 4 and the nunchuk's by 3. A count of zero gives 0 and avoids the
    // division.
    for (int k = 0; k < 3; ++k) {
        pad.Acc[k] = accCount ? acc[k] / static_cast<f32>(accCount) : 0.0f;
        pad.NunchukAcc[k] = naccCount ? nacc[k] / static_cast<f32>(naccCount) : 0.0f;
    }
    if (!havePointer) pad.Pos[0] = pad.Pos[1] = RV_POINTER_NONE;
    // Without a usable button sample the device record stays as ClearInputs left it for this
    // frame.
    if (haveButtons) UpdatePaddle(slot);
    UpdateRumble(slot);
}

void RVInput_Z::UpdatePaddle(s32 slot) {
    RVPaddle_Z& pad = kPaddles[slot];
    if (pad.Error != WII_PADSTATUS_NOERROR) {
        ExceptionFonc_Z("kPaddles[_Slot].Error == WII_PADSTATUS_NOERROR", "RVInput_Z", 0, "PAS TRAITE ICI !!!");
        return;
    }
    InputDevice_Z& dev = *GetDevice(slot);
    dev.Status = INPUT_DEVICE_OK;
    dev.DeviceCode = RV_DEVICE_REMOTE;

    const u32 b = pad.Buttons;
    u8* raw = dev.Raw;
    memset(raw, 0, INPUT_NB_RAW_BUTTONS);
    // Pressed bytes are 255, the same full scale as the axes. When opposite directions of the
    // cross are held together, left wins over right and up over down, so the axis overrides below
    // never conflict.
    auto set = [&](s32 index, bool on) { raw[index] = on ? 255 : 0; };
    set(RV_RAW_2, b & WPAD_BUTTON_2);
    set(RV_RAW_B, b & WPAD_BUTTON_B);
    set(RV_RAW_A, b & WPAD_BUTTON_A);
    set(RV_RAW_1, b & WPAD_BUTTON_1);
    set(RV_RAW_UP, b & WPAD_BUTTON_UP);
    set(RV_RAW_RIGHT, (b & WPAD_BUTTON_RIGHT) && !(b & WPAD_BUTTON_LEFT));
    set(RV_RAW_LEFT, b & WPAD_BUTTON_LEFT);
    set(RV_RAW_DOWN, (b & WPAD_BUTTON_DOWN) && !(b & WPAD_BUTTON_UP));
    set(RV_RAW_MINUS, b & WPAD_BUTTON_MINUS);
    set(RV_RAW_PLUS, b & WPAD_BUTTON_PLUS);
    set(RV_RAW_Z, b & WPAD_BUTTON_Z);
    set(RV_RAW_C, b & WPAD_BUTTON_C);
    set(RV_RAW_HOME, b & WPAD_BUTTON_HOME);

    // Stick axes; the cross overrides them.
    dev.Axes[INPUT_AXIS_X] = StickAxis(pad.Stick[0]);
    dev.Axes[INPUT_AXIS_Y] = StickAxis(pad.Stick[1]);
    if (raw[RV_RAW_RIGHT]) dev.Axes[INPUT_AXIS_X] = 255;
    if (raw[RV_RAW_LEFT]) dev.Axes[INPUT_AXIS_X] = -255;
    if (raw[RV_RAW_UP]) dev.Axes[INPUT_AXIS_Y] = 255;
    if (raw[RV_RAW_DOWN]) dev.Axes[INPUT_AXIS_Y] = -255;
    dev.Axes[INPUT_AXIS_TRIGGER] = static_cast<s16>(raw[12] - raw[13]);
    dev.Axes[3] = 0;
    dev.Axes[4] = 0;

    // Developer chord "2" + "A": runs the user's command script once per press.
    if (gData.DebugFlags & DEBUG_CHORD_FLAG) {
        const bool chord = (b & WPAD_BUTTON_2) && (b & WPAD_BUTTON_A);
        if (chord && !m_DebugChord && gData.Cons) gData.Cons->InterpCommand("Source GCUser.vsc", 0);
        m_DebugChord = chord;
    }

    GetControls(slot, &pad, true);

    // Pad bytes and mask from the raw bytes.
    struct PadBit {
        s32 pad, raw;
        u32 mask;
    };
    // Z, C and HOME have no row here, so they show up in Raw but not in Pad or ButtonMask. The
    // rows with mask 0 copy their byte and add no bit. Example: A and B held give 0x0004 | 0x0002
    // = 0x0006.
    static constexpr PadBit kPad[] = {
        {RV_PAD_A, RV_RAW_A, RV_MASK_A},         {RV_PAD_B, RV_RAW_B, RV_MASK_B},
        {RV_PAD_2, RV_RAW_2, RV_MASK_2},         {RV_PAD_1, RV_RAW_1, RV_MASK_1},
        {RV_PAD_MINUS, RV_RAW_MINUS, RV_MASK_MINUS}, {RV_PAD_PLUS, RV_RAW_PLUS, RV_MASK_PLUS},
        {RV_PAD_UP, RV_RAW_UP, RV_MASK_UP},      {RV_PAD_DOWN, RV_RAW_DOWN, RV_MASK_DOWN},
        {RV_PAD_LEFT, RV_RAW_LEFT, RV_MASK_LEFT}, {RV_PAD_RIGHT, RV_RAW_RIGHT, RV_MASK_RIGHT},
        {10, 12, 0x1000},                        {11, 13, 0x2000},
        {12, 12, 0},                             {13, 13, 0},
    };
    dev.ButtonMask = 0;
    for (const PadBit& p : kPad) {
        dev.Pad[p.pad] = raw[p.raw];
        if (raw[p.raw]) dev.ButtonMask |= p.mask;
    }
    dev.Pad[14] = dev.Pad[15] = 0;
}

// Pulses the motor by counting calls, so the rhythm follows the frame rate and not dt. The on
// count falls by 3 a call and the off count by 6, each switching over on the call that finds it
// below 7. Pattern 30 runs 30, 27 ... 6 and stops on the 9th call, then 30, 24 ... 6 and restarts
// on the 5th; pattern 60 takes 19 calls and 10.
void RVInput_Z::UpdateRumble(s32 channel) {
    RVRumble_Z& r = m_Rumble[channel];
    if (r.Pattern == 0) return;
    if (r.OnCount) {
        if (r.OnCount >= 7) {
            r.OnCount = static_cast<u8>(r.OnCount - 3);
        } else {
            WPADControlMotor(channel, WPAD_MOTOR_STOP);
            r.OffCount = r.Pattern;
            r.OnCount = 0;
        }
    } else if (r.OffCount) {
        if (r.OffCount >= 7) {
            r.OffCount = static_cast<u8>(r.OffCount - 6);
        } else {
            WPADControlMotor(channel, WPAD_MOTOR_RUMBLE);
            r.OnCount = r.Pattern;
            r.OffCount = 0;
        }
    }
}

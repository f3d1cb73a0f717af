// RVInput_Z: start-up, pads, physical controls and rumble requests.
#include "Engine/Wii/RVInput_Z.h"

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Engine/Wii/HomeButtonRemotes_Z.h"
#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/PAD.h"
#include "Platform/PAD/WPAD.h"
#include "Platform/VI/VI.h"

namespace {
// The remote library's working memory. It belongs in the second memory bank; until its
// allocator is in, the engine heap serves it.
void* RVInputAramAlloc(u32 size) { return Z_Alloc(size, "WPAD", "RVInput_Z", 20, 32); }
s32 RVInputAramFree(void* block) {
    if (block) Z_Free(block);
    return 1;
}

// Returns true even when AddDevice refuses because the list is full.
bool AddInputDeviceCommand() {
    if (gData.InputMgr) gData.InputMgr->AddDevice();
    return true;
}

// Returned by reference for a channel outside 0 to 3. Its zero Error equals WII_PADSTATUS_NOERROR,
// so Error alone does not reveal a bad channel.
const RVPaddle_Z kNoPaddle = {};
const RVRumble_Z kNoRumble = {};

f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Held-button bit of each of the physical controls 0 to 12.
constexpr u32 kButtonBits[13] = {
    WPAD_BUTTON_A, WPAD_BUTTON_B,    WPAD_BUTTON_C,     WPAD_BUTTON_Z,    WPAD_BUTTON_1,
    WPAD_BUTTON_2, WPAD_BUTTON_PLUS, WPAD_BUTTON_HOME,  WPAD_BUTTON_MINUS, WPAD_BUTTON_LEFT,
    WPAD_BUTTON_RIGHT, WPAD_BUTTON_UP, WPAD_BUTTON_DOWN,
};
}  // namespace

RVInput_Z::RVInput_Z() {
    if (gData.Cons) gData.Cons->AddCommand("AddInputDevice", AddInputDeviceCommand, "Adds a gamepad.");
}

bool RVInput_Z::Init() {
    InputPlatForm_Z::Init();
    // The allocator has to be registered before KPADInit, which starts the remote library that
    // draws on it.
    WPADRegisterAllocator(RVInputAramAlloc, RVInputAramFree);
    PADInit();
    KPADInit();
    ResetPads();
    WPADSetAutoSleepTime(10);
    VISetTimeToDimming(1);
    AddDevice();
    m_HomeReady = true;
    // Static because the pointer handed over next must stay valid after Init returns, until Shut
    // clears it.
    static HomeButtonKPADRemotes_Z remotes;
    SetHomeButtonRemotes(&remotes);
    InitHomeButtonMgr();
    for (RVRumble_Z& r : m_Rumble) r.Pattern = 0;
    return true;
}

void RVInput_Z::Shut() {
    // The menu is shut down before the remotes it was given are taken away.
    KillHomeButtonMgr();
    SetHomeButtonRemotes(nullptr);
}

s32 RVInput_Z::AddDevice() {
    if (m_Devices.GetSize() >= INPUT_MAX_DEVICES) return -1;
    InputDevice_Z d;
    // Clears raw bytes, so InputDevice_Z has to stay a plain structure.
    memset(&d, 0, sizeof d);
    d.Status = INPUT_DEVICE_OK;
    // With eco set, UpdateChannel switches this channel's pointer sensor off if it finds it on.
    d.Eco = true;
    return m_Devices.Add(d);
}

void RVInput_Z::ResetPads() {
    m_PointerTimer = -1.0f;
    KPADReset();
    for (s32 ch = 0; ch < 4; ++ch) {
        // A radius of 0 with a sensitivity of 1 turns the library's smoothing off, here and in the
        // three calls below.
        KPADSetPosParam(ch, 0.0f, 1.0f);
        KPADSetHoriParam(ch, 0.0f, 1.0f);
        KPADSetDistParam(ch, 0.0f, 1.0f);
        KPADSetAccParam(ch, 0.0f, 1.0f);
        KPADSetBtnRepeat(ch, 0.75f, 0.25f);
        KPADSetObjInterval(0.2f);
        WPADControlMotor(ch, WPAD_MOTOR_STOP);
        m_Rumble[ch].Pattern = 0;
    }
}

void RVInput_Z::ResetPad(s32 channel) {
    if (channel < 0 || channel >= 4) return;
    m_Rumble[channel].Pattern = 0;
    // A channel in range may have no device yet; its motor and speaker are switched off all the
    // same.
    if (InputDevice_Z* d = GetDevice(channel)) d->ClearInputs();
    WPADControlMotor(channel, WPAD_MOTOR_STOP);
    WPADControlSpeaker(channel, WPAD_SPEAKER_OFF, nullptr);
}

f32 RVInput_Z::GetControl(s32, s32 control, const void* channel, bool) {
    if (!channel) return 0.0f;
    const RVPaddle_Z& p = *static_cast<const RVPaddle_Z*>(channel);
    // The control number indexes kButtonBits directly, so the table must keep the order of the
    // INPUT_BTN values.
    if (control >= INPUT_BTN_A && control <= INPUT_BTN_DOWN) return (p.Buttons & kButtonBits[control]) ? 1.0f : 0.0f;
    switch (control) {
    // Each stick axis feeds two one-sided controls: x = -0.25 gives 0.25 on the left and 0 on the
    // right.
    case INPUT_ANALOG_LEFT: return Clamp01(-p.Stick[0]);
    case INPUT_ANALOG_RIGHT: return Clamp01(p.Stick[0]);
    case INPUT_ANALOG_UP: return Clamp01(p.Stick[1]);
    case INPUT_ANALOG_DOWN: return Clamp01(-p.Stick[1]);
    case INPUT_ANALOG_RACC_X: return p.Acc[0];
    case INPUT_ANALOG_RACC_Y: return p.Acc[1];
    case INPUT_ANALOG_RACC_Z: return p.Acc[2];
    // Maps -1..1 to 0..1, so 0.5 becomes 0.75. RV_POINTER_NONE is not filtered and comes out near
    // -50000, far outside the range.
    case INPUT_ANALOG_RPOINT_X: return 0.5f * (1.0f + p.Pos[0]);
    case INPUT_ANALOG_RPOINT_Y: return 0.5f * (1.0f + p.Pos[1]);
    case INPUT_ANALOG_RDIST: return p.Dist;
    case INPUT_ANALOG_LACC_X: return p.NunchukAcc[0];
    case INPUT_ANALOG_LACC_Y: return p.NunchukAcc[1];
    case INPUT_ANALOG_LACC_Z: return p.NunchukAcc[2];
    default: return 0.0f;
    }
}

bool RVInput_Z::IsButtonPressed(s32 index) {
    if (index < 0 || index >= INPUT_NB_RAW_BUTTONS) return false;
    for (int i = 0; i < m_Devices.GetSize(); ++i)
        if (m_Devices[i].Raw[index]) return true;
    return false;
}

s32 RVInput_Z::GetDeviceStatus(s32 device, s32) {
    const InputDevice_Z* d = GetDevice(device);
    return d ? d->Status : INPUT_DEVICE_MISSING;
}

void RVInput_Z::Vibration(s32 channel, s32 level, s32 mode) {
    if (channel < 0 || channel >= 4) return;
    RVRumble_Z& r = m_Rumble[channel];
    // With mode 0, level 127 stops and 128 starts pattern 30. With another mode nothing stops
    // here: level 0 starts pattern 60 and level 50 pattern 30.
    if (level <= 127 && mode == 0) {
        WPADControlMotor(channel, WPAD_MOTOR_STOP);
        r.Pattern = 0;
        return;
    }
    const u8 pattern = level != 0 ? 30 : 60;
    // A repeated request must not reload the counts; a caller asking every frame would otherwise
    // hold the motor on and UpdateRumble would never reach the pause.
    if (pattern == r.Pattern) return;
    WPADControlMotor(channel, WPAD_MOTOR_RUMBLE);
    r.Pattern = pattern;
    r.OnCount = pattern;
    r.OffCount = 0;
}

const RVPaddle_Z& RVInput_Z::GetPaddle(s32 channel) const {
    return channel >= 0 && channel < 4 ? kPaddles[channel] : kNoPaddle;
}

const RVRumble_Z& RVInput_Z::GetRumble(s32 channel) const {
    return channel >= 0 && channel < 4 ? m_Rumble[channel] : kNoRumble;
}

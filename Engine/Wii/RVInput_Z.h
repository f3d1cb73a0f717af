// RVInput_Z: the console's input class, over the remote libraries (KPAD over WPAD).
//
// Each device slot is a remote channel (0 at start, more through AddDevice, at most 4). Every
// frame the remote's samples become the device record: raw button bytes, pad bytes, button mask,
// stick axes and the 96 virtual control values. A remote without its nunchuk, a classic
// controller and the unsupported or unknown device types are a wrong controller. A channel
// leaves the connected state only after 0.5 s of missing data or of a wrong controller.
//
// The raw values the remote reports (acceleration in g, pointer in -1..1, stick, distance) stay
// available per channel through GetPaddle. Main thread only.
#pragma once

#include "Engine/Runtime/InputPlatForm_Z.h"

// Channel states.
constexpr u32 WII_PADSTATUS_NOERROR = 0;
constexpr u32 WII_PADSTATUS_DISCONNECTED = 1;
constexpr u32 WII_PADSTATUS_WRONGDEVICE = 2;

// Device codes.
constexpr u32 RV_DEVICE_REMOTE = 4;
constexpr u32 RV_DEVICE_WRONG = 5;

// Raw button byte indices.
enum RVRawButton_Z : s32 {
    RV_RAW_2 = 0,
    RV_RAW_B = 1,
    RV_RAW_A = 2,
    RV_RAW_1 = 3,
    RV_RAW_UP = 6,
    RV_RAW_RIGHT = 7,
    RV_RAW_LEFT = 8,
    RV_RAW_DOWN = 9,
    RV_RAW_MINUS = 10,
    RV_RAW_PLUS = 11,
    RV_RAW_Z = 14,
    RV_RAW_C = 15,
    RV_RAW_HOME = 16,
};

// Pad byte indices (INPUT_PAD_*, the engine's order) and button mask bits.
constexpr s32 RV_PAD_A = INPUT_PAD_A;
constexpr s32 RV_PAD_B = INPUT_PAD_B;
constexpr s32 RV_PAD_2 = INPUT_PAD_2;
constexpr s32 RV_PAD_1 = INPUT_PAD_1;
constexpr s32 RV_PAD_MINUS = INPUT_PAD_MINUS;
constexpr s32 RV_PAD_PLUS = INPUT_PAD_PLUS;
constexpr s32 RV_PAD_UP = INPUT_PAD_UP;
constexpr s32 RV_PAD_DOWN = INPUT_PAD_DOWN;
constexpr s32 RV_PAD_LEFT = INPUT_PAD_LEFT;
constexpr s32 RV_PAD_RIGHT = INPUT_PAD_RIGHT;
constexpr u32 RV_MASK_2 = 0x0001;
constexpr u32 RV_MASK_B = 0x0002;
constexpr u32 RV_MASK_A = 0x0004;
constexpr u32 RV_MASK_1 = 0x0008;
constexpr u32 RV_MASK_UP = 0x0040;
constexpr u32 RV_MASK_RIGHT = 0x0080;
constexpr u32 RV_MASK_LEFT = 0x0100;
constexpr u32 RV_MASK_DOWN = 0x0200;
constexpr u32 RV_MASK_MINUS = 0x0400;
constexpr u32 RV_MASK_PLUS = 0x0800;

// The pointer position when no sample of the frame had a valid pointer.
constexpr f32 RV_POINTER_NONE = -100000.0f;

// What one channel reported in the last frame.
struct RVPaddle_Z {
    u32 Error;       // WII_PADSTATUS_*
    u32 Buttons;     // held-button bits of the remote library
    f32 Acc[3];      // remote acceleration (mean of the frame's samples)
    f32 Pos[2];      // pointer, about -1..1 on screen; RV_POINTER_NONE without a valid sample
    f32 Horizon[2];
    f32 Dist;
    f32 Stick[2];    // nunchuk stick, -1..1
    f32 NunchukAcc[3];
    f32 ErrorTimer;  // seconds of missing data or of a wrong controller
};

struct RVRumble_Z {
    u8 Pattern;  // 0 off, 30 or 60
    u8 OnCount;
    u8 OffCount;
};

class RVInput_Z : public InputPlatForm_Z {
public:
    // Registers the console command "AddInputDevice".
    RVInput_Z();

    bool Init() override;
    void Shut() override;
    // Appends a device while there are fewer than 4: status 0, eco flag set.
    s32 AddDevice() override;
    void RemoveDevice(s32) override {}
    void ResetPads() override;
    void UpdateInput(f32 dt) override;
    f32 GetControl(s32 device, s32 control, const void* channel, bool mode) override;
    // Raw button byte index of any device (0-16); false outside.
    bool IsButtonPressed(s32 index) override;
    // 1 for an index that is no device, else the device's status.
    s32 GetDeviceStatus(s32 device, s32 what) override;
    // level <= 127 with mode 0 stops; otherwise starts pattern 30 (level not 0) or 60.
    void Vibration(s32 channel, s32 level, s32 mode) override;
    // Stops the rumble, clears the device record and switches motor and speaker off.
    virtual void ResetPad(s32 channel);

    const RVPaddle_Z& GetPaddle(s32 channel) const;
    const RVRumble_Z& GetRumble(s32 channel) const;
    bool IsHomeReady() const { return m_HomeReady; }
    f32 GetPointerTimer() const { return m_PointerTimer; }

    RVPaddle_Z kPaddles[4] = {};

private:
    void UpdateChannel(s32 slot, f32 dt);
    void UpdatePaddle(s32 slot);
    void UpdateRumble(s32 channel);

    RVRumble_Z m_Rumble[4] = {};
    bool m_HomeReady = false;
    f32 m_PointerTimer = -1.0f;
    bool m_DebugChord = false;
};

// InputDevice_Z: one input device of the input manager, as the platform fills it each frame.
#pragma once

#include "Engine/Includes/Types_Z.h"

constexpr s32 INPUT_NB_CONTROLS = 96;     // virtual controls (entries of the control map)
constexpr s32 INPUT_NB_BUTTON_NAMES = 26; // physical controls (InputButtonName)
constexpr s32 INPUT_NB_PAD_BYTES = 16;
constexpr s32 INPUT_NB_RAW_BUTTONS = 17;
constexpr s32 INPUT_NB_AXES = 6;
constexpr s32 INPUT_MAX_DEVICES = 4;

// Device status values.
constexpr s32 INPUT_DEVICE_OK = 0;       // connected and readable
constexpr s32 INPUT_DEVICE_MISSING = 1;  // disconnected, wrong controller or no such device

// Axis indices.
constexpr s32 INPUT_AXIS_X = 0;
constexpr s32 INPUT_AXIS_Y = 1;
constexpr s32 INPUT_AXIS_TRIGGER = 2;

// Pad byte indices (the engine's pad order).
constexpr s32 INPUT_PAD_A = 0;
constexpr s32 INPUT_PAD_B = 1;
constexpr s32 INPUT_PAD_2 = 2;
constexpr s32 INPUT_PAD_1 = 3;
constexpr s32 INPUT_PAD_MINUS = 4;
constexpr s32 INPUT_PAD_PLUS = 5;
constexpr s32 INPUT_PAD_UP = 6;
constexpr s32 INPUT_PAD_DOWN = 7;
constexpr s32 INPUT_PAD_LEFT = 8;
constexpr s32 INPUT_PAD_RIGHT = 9;

struct InputControlValue_Z {
    f32 Value;
    bool Analog;  // analog values are smoothed by the actions; the console layer leaves it clear
};

struct InputDevice_Z {
    s32 Status;
    bool Eco;  // set: the platform turns the device's pointer sensor off
    InputControlValue_Z Controls[INPUT_NB_CONTROLS];
    u32 DeviceCode;
    u8 Pad[INPUT_NB_PAD_BYTES];   // 0 or 255, in the engine's pad order
    u32 ButtonMask;
    s16 Axes[INPUT_NB_AXES];
    u8 Raw[INPUT_NB_RAW_BUTTONS];  // 0 or 255, in the platform's raw order

    // Clears pad bytes, raw bytes, axes, mask and control values, and sets the eco flag.
    void ClearInputs();
};

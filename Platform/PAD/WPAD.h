// WPAD: our stand-in for the console's Wii-remote library: device types, read errors, held-button
// bits, the motor, the speaker, the pointer sensor's state and reconnection.
//
// The remotes are simulated by the host (scripted input, live keyboard, mouse and game
// controllers; see PADHost.h). Channels are 0 to 3. Thread-safe.
#pragma once

#include <cstdint>

constexpr int32_t WPAD_MAX_CONTROLLERS = 4;

// Held-button bits (Z and C are the nunchuk's).
constexpr uint32_t WPAD_BUTTON_LEFT = 0x0001;
constexpr uint32_t WPAD_BUTTON_RIGHT = 0x0002;
constexpr uint32_t WPAD_BUTTON_DOWN = 0x0004;
constexpr uint32_t WPAD_BUTTON_UP = 0x0008;
constexpr uint32_t WPAD_BUTTON_PLUS = 0x0010;
constexpr uint32_t WPAD_BUTTON_2 = 0x0100;
constexpr uint32_t WPAD_BUTTON_1 = 0x0200;
constexpr uint32_t WPAD_BUTTON_B = 0x0400;
constexpr uint32_t WPAD_BUTTON_A = 0x0800;
constexpr uint32_t WPAD_BUTTON_MINUS = 0x1000;
constexpr uint32_t WPAD_BUTTON_Z = 0x2000;
constexpr uint32_t WPAD_BUTTON_C = 0x4000;
constexpr uint32_t WPAD_BUTTON_HOME = 0x8000;

// Device types: what is plugged into the remote.
constexpr uint8_t WPAD_DEV_CORE = 0;         // a remote alone
constexpr uint8_t WPAD_DEV_FREESTYLE = 1;    // a remote with its nunchuk
constexpr uint8_t WPAD_DEV_CLASSIC = 2;      // a classic controller
constexpr uint8_t WPAD_DEV_FUTURE = 251;     // an extension newer than the library
constexpr uint8_t WPAD_DEV_NOT_SUPPORTED = 252;
constexpr uint8_t WPAD_DEV_NOT_FOUND = 253;  // the extension is still being identified
constexpr uint8_t WPAD_DEV_UNKNOWN = 255;

// Read errors carried by each sample (and answered by WPADProbe).
constexpr int32_t WPAD_ERR_NONE = 0;
constexpr int32_t WPAD_ERR_NO_CONTROLLER = -1;
constexpr int32_t WPAD_ERR_BUSY = -2;
constexpr int32_t WPAD_ERR_TRANSFER = -3;
constexpr int32_t WPAD_ERR_INVALID = -4;
constexpr int32_t WPAD_ERR_NOPERM = -5;
constexpr int32_t WPAD_ERR_BROKEN = -6;
constexpr int32_t WPAD_ERR_CORRUPTED = -7;

constexpr uint32_t WPAD_MOTOR_STOP = 0;
constexpr uint32_t WPAD_MOTOR_RUMBLE = 1;

constexpr uint32_t WPAD_SPEAKER_OFF = 0;
constexpr uint32_t WPAD_SPEAKER_ON = 1;

// The library takes its working memory from the program: on this console from the second bank.
using WPADAlloc = void* (*)(uint32_t size);
using WPADFree = int32_t (*)(void* block);
void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);

// Minutes of inactivity before a remote switches itself off (0 never); recorded only.
void WPADSetAutoSleepTime(uint8_t minutes);

// WPAD_ERR_NONE and the device type when a controller answers on the channel, else
// WPAD_ERR_NO_CONTROLLER (type left alone). A null type is allowed.
int32_t WPADProbe(int32_t channel, uint32_t* type);

// Whether the channel's pointer sensor is on (KPADEnableDPD / KPADDisableDPD switch it).
bool WPADIsDpdEnabled(int32_t channel);

// WPAD_MOTOR_STOP or WPAD_MOTOR_RUMBLE. Out-of-range channels are ignored.
void WPADControlMotor(int32_t channel, uint32_t command);

// Speaker on or off; the callback (may be null) is not called. Answers WPAD_ERR_NONE, or
// WPAD_ERR_NO_CONTROLLER for an out-of-range channel.
using WPADCallback = void (*)(int32_t channel, int32_t result);
int32_t WPADControlSpeaker(int32_t channel, uint32_t command, WPADCallback callback);

// Drops every remote's connection so that they connect again.
void WPADReconnect(bool sync);
// How many times the remotes were asked to reconnect (host and tests).
uint32_t WPADHostGetReconnectCount();

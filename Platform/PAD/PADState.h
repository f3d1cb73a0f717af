// The controller stand-in's shared state (internal to Platform/PAD).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "Platform/PAD/PADHost.h"
#include "Platform/PAD/WPAD.h"

namespace PADDetail {

struct ChannelState {
    bool dpd = true;
    bool motor = false;
    uint32_t motorSwitches = 0;
    bool speaker = false;
    uint32_t lastHold = 0;
    float posParam[2] = {0, 0}, horiParam[2] = {0, 0}, distParam[2] = {0, 0}, accParam[2] = {0, 0};
    float repeatDelay = 0, repeatPulse = 0;
};

struct State {
    ChannelState channels[WPAD_MAX_CONTROLLERS];
    bool padInit = false;
    bool kpadInit = false;
    uint8_t autoSleep = 0;
    WPADAlloc alloc = nullptr;
    WPADFree free = nullptr;
    float objInterval = 0;
    uint32_t reconnects = 0;

    // The script, with the first frame of each line (prefix sums of the repeats).
    std::vector<PADHostScriptLine> script;
    std::vector<uint64_t> scriptStarts;
    uint64_t scriptFrames = 0;
    uint32_t scriptBase = 0;
    bool hasScript = false;

    PADHostChannel live[WPAD_MAX_CONTROLLERS];
    uint32_t (*clock)() = nullptr;
    // Live input's sample maker, used instead of live[] when set (called with the lock held).
    void (*liveProvider)(int32_t channel, uint32_t frame, bool motor, PADHostChannel& out) = nullptr;
};

// Every access to the state holds this lock.
std::mutex& Lock();
State& Get();
// Restores the default live state (channel 0 rests, others empty).
void DefaultLive(State& s);
// The channel's samples of the current frame (lock held).
void CurrentChannel(State& s, int32_t channel, PADHostChannel& out);

// Installs or removes live input's sample maker.
void SetLiveProvider(void (*provider)(int32_t channel, uint32_t frame, bool motor, PADHostChannel& out));

inline bool ValidChannel(int32_t channel) { return channel >= 0 && channel < WPAD_MAX_CONTROLLERS; }

}  // namespace PADDetail

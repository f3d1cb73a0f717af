// The audio stand-in's shared state: voices, mixer channels, the lock, and the mixer core.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Platform/AX/AX.h"

namespace ax {

// A mixer channel's settings (MIX).
struct Channel {
    int input = MIX_ATTENUATION_OFF;
    int fader = 0;
    int pan = 64;
    int span = 127;
    bool mute = false;
};

// What the mixer keeps of a voice; under g_Lock.
struct Voice {
    bool acquired = false;
    AXVoiceCallback dropCallback = nullptr;
    uint16_t state = AX_PB_STATE_STOP;
    uint16_t type = AX_PB_TYPE_NORMAL;
    uint16_t loopFlag = 0;
    uint16_t format = AX_PB_FORMAT_ADPCM;
    uint32_t loopAddress = 0, endAddress = 0, currentAddress = 0;  // nibbles
    uint32_t srcType = AX_SRC_TYPE_NONE;
    uint32_t ratio = 0x10000;  // 16.16
    uint32_t fraction = 0;     // 16-bit fraction of the input position
    int16_t previous = 0, current = 0;  // the two input samples the output interpolates between
    int16_t coefficients[16] = {};
    uint16_t predScale = 0;
    int16_t yn1 = 0, yn2 = 0;
    uint16_t loopPredScale = 0;
    int16_t loopYn1 = 0, loopYn2 = 0;
    Channel pending, active;  // MIX settings: written, and in force
    bool channelInit = false;
};

struct State {
    std::mutex lock;  // voices, channels, mode
    AXVPB vpbs[AX_MAX_VOICES];
    Voice voices[AX_MAX_VOICES];
    uint32_t voiceCount = AX_MAX_VOICES;
    bool settingsPending = false;  // MIXUpdateSettings asked for the next frame
    uint32_t mode = AX_MODE_STEREO;
    uint32_t compressor = AX_COMPRESSOR_OFF;
    std::atomic<AXUserCallback> callback{nullptr};
    std::atomic<uint16_t> masterVolume{0x8000};
    // The second bank as the mixer reads it.
    const uint8_t* bank = nullptr;
    uint32_t bankPhysical = 0;  // physical byte address of its first byte
    uint32_t bankSize = 0;
};

extern State g_State;

// True on the mixer thread (which must never wait for itself).
bool OnMixerThread();
// Brings the null sink up to the clock, from a caller's thread; nothing on the mixer thread.
void SyncToClock();

// Looks the bank up from the OS (AXInit).
void ResolveBank();
// Decodes and mixes one audio frame of every running voice into `out` (AX_FRAME_SAMPLES stereo
// pairs, added to). Applies pending MIX settings first. Takes g_State.lock.
void MixFrame(float* out);
// Gains of a channel's settings in the current mode.
void ChannelGains(const Channel& c, uint32_t mode, float& left, float& right);

}  // namespace ax

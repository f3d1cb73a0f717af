// AX, MIX and AI: our stand-in for the console's audio libraries: voices decoded from ADPCM in the
// second memory bank, a software mixer at 32 kHz in audio frames of 96 samples (3 ms), the
// per-voice mixer settings, and the output.
//
// Threads. The mixer runs on a thread of its own. Voice and mixer calls may be made from any
// thread; they take the library's lock. The only engine code the mixer thread runs is the frame
// callback of AXRegisterCallback, at the start of every audio frame; it must only update mixer
// settings (MIXUpdateSettings). A voice's drop callback runs only inside AXAcquireVoice, on the
// calling thread, when a voice is taken from a lower-priority owner; a voice that ends is seen
// through its published state.
//
// Addresses. ADPCM voice addresses count 4-bit samples (nibbles) from the start of the console's
// physical memory, where the second bank starts at 0x10000000: AXNibbleAddress converts a console
// address. PCM16 voices count 16-bit samples (AXSample16Address). Every read is clamped to the second
// bank: a voice whose address leaves it stops.
//
// ADPCM. Frames of 8 bytes: one predictor-and-scale byte (coefficient pair in bits 4-6, scale
// exponent in bits 0-3) then 14 4-bit samples. Nibble addresses of a frame's samples are frame
// start + 2 to + 15 (the "+2" frame-header convention). A voice reads its first predictor and
// scale from its ADPCM block; later ones from the frame headers it crosses.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/OS/OS.h"

constexpr uint32_t AX_SAMPLE_RATE = 32000;
constexpr uint32_t AX_FRAME_SAMPLES = 96;  // one audio frame: 3 ms
constexpr uint32_t AX_MAX_VOICES = 64;

// Priorities: 1 lowest to 31 highest; a voice of priority 31 is never taken away.
constexpr uint32_t AX_PRIORITY_FREE = 0;
constexpr uint32_t AX_PRIORITY_LOWEST = 1;
constexpr uint32_t AX_PRIORITY_NODROP = 31;

constexpr uint16_t AX_PB_STATE_STOP = 0;
constexpr uint16_t AX_PB_STATE_RUN = 1;

constexpr uint16_t AX_PB_FORMAT_ADPCM = 0;
// 16-bit big-endian samples; the voice's addresses then count samples (2-byte words), not nibbles.
constexpr uint16_t AX_PB_FORMAT_PCM16 = 0x0A;

// Stream-type voices take the predictor, scale and history at their loop point from the ADPCM
// loop block (the caller supplies it as it refills the data); normal voices go on decoding.
constexpr uint16_t AX_PB_TYPE_NORMAL = 0;
constexpr uint16_t AX_PB_TYPE_STREAM = 1;

// Sample-rate conversion: none plays one input sample per output sample; linear interpolates.
constexpr uint32_t AX_SRC_TYPE_NONE = 0;
constexpr uint32_t AX_SRC_TYPE_LINEAR = 1;

// Output modes. Stereo ignores the surround span; surround and DPL2 place the rear and downmix it
// into the host's two channels.
constexpr uint32_t AX_MODE_STEREO = 0;
constexpr uint32_t AX_MODE_SURROUND = 1;
constexpr uint32_t AX_MODE_DPL2 = 2;

constexpr uint32_t AX_COMPRESSOR_OFF = 0;
constexpr uint32_t AX_COMPRESSOR_ON = 1;

// The voice's parameter blocks, as the engine keeps them in its sound records.
struct AXPBADDR {
    uint16_t loopFlag;
    uint16_t format;
    uint16_t loopAddressHi, loopAddressLo;
    uint16_t endAddressHi, endAddressLo;
    uint16_t currentAddressHi, currentAddressLo;
};
struct AXPBSRC {
    uint16_t ratioHi, ratioLo;  // 16.16 input samples per output sample
    uint16_t currentAddressFrac;
    uint16_t last_samples[4];
};
struct AXPBADPCM {
    uint16_t a[8][2];  // coefficient pairs, signed 1.11 fixed point
    uint16_t gain;
    uint16_t pred_scale;
    uint16_t yn1, yn2;  // history, signed
};
struct AXPBADPCMLOOP {
    uint16_t loop_pred_scale;
    uint16_t loop_yn1, loop_yn2;
};

// A voice. The mixer publishes its state and current address; any thread may read them.
struct AXVPB {
    std::atomic<uint32_t> state{AX_PB_STATE_STOP};
    std::atomic<uint32_t> currentAddress{0};  // nibbles
    uint32_t index = 0;                       // 0 .. AX_MAX_VOICES - 1, fixed
    uint32_t priority = AX_PRIORITY_FREE;     // owner's priority; written under the library's lock
    uint32_t userContext = 0;
};

using AXVoiceCallback = void (*)(void* voice);
using AXUserCallback = void (*)();

inline uint32_t AXNibbleAddress(uint32_t consoleAddress) { return (consoleAddress - OS_MEM1_BASE) * 2u; }
// The address of a 16-bit sample of a PCM16 voice (the console address of its first byte, even).
inline uint32_t AXSample16Address(uint32_t consoleAddress) { return (consoleAddress - OS_MEM1_BASE) / 2u; }
inline uint32_t AXAddressHiLo(uint16_t hi, uint16_t lo) { return (uint32_t(hi) << 16) | lo; }

// ---- AX -----------------------------------------------------------------------------------------
// Starts the voices and the mixer thread (again after AXQuit).
void AXInit();
// Renders what the clock still owes, stops the mixer thread, frees every voice, ends a capture.
void AXQuit();
bool AXIsInit();

// A free voice, else one taken from the lowest-priority owner below `priority` (the lower index
// on a tie), whose drop callback runs first, here, on the calling thread. Null when none.
AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, uint32_t userContext);
void AXFreeVoice(AXVPB* voice);
void AXSetVoicePriority(AXVPB* voice, uint32_t priority);

void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr);
void AXSetVoiceLoop(AXVPB* voice, uint16_t loop);
void AXSetVoiceLoopAddr(AXVPB* voice, uint32_t address);
void AXSetVoiceEndAddr(AXVPB* voice, uint32_t address);
void AXSetVoiceCurrentAddr(AXVPB* voice, uint32_t address);
void AXSetVoiceType(AXVPB* voice, uint16_t type);
void AXSetVoiceSrcType(AXVPB* voice, uint32_t type);
void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src);
// Input samples per output sample (1.0 plays a 32 kHz sound at its pitch); kept within (0, 8).
void AXSetVoiceSrcRatio(AXVPB* voice, float ratio);
void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop);
void AXSetVoiceState(AXVPB* voice, uint16_t state);

// The callback run at the start of every audio frame on the mixer thread; returns the previous one.
AXUserCallback AXRegisterCallback(AXUserCallback callback);
void AXSetMode(uint32_t mode);
uint32_t AXGetMode();
void AXSetCompressor(uint32_t compressor);
// Master output volume, 0 (silent) to 0x8000 (unity).
void AXSetMasterVolume(uint16_t volume);
uint16_t AXGetMasterVolume();
// The mixing budget of an audio frame; the software mixer never drops voices for lack of it.
uint32_t AXGetMaxDspCycles();

// ---- MIX: per-voice input attenuation, pan, surround span, mute ----------------------------------
// Attenuations are in tenths of a decibel: 0 unity, -904 (or lower) silent. Pan 0 left, 64 centre,
// 127 right; span 0 rear, 127 front. Settings take effect at the audio frame after the next
// MIXUpdateSettings (the frame callback calls it every frame); MIXInitChannel's at once.
constexpr int MIX_ATTENUATION_OFF = -904;

void MIXInit();
void MIXQuit();
void MIXInitChannel(AXVPB* voice, uint32_t mode, int input, int auxA, int auxB, int auxC, int pan, int span,
                    int fader);
void MIXReleaseChannel(AXVPB* voice);
void MIXSetInput(AXVPB* voice, int attenuation);
int MIXGetInput(AXVPB* voice);
void MIXSetFader(AXVPB* voice, int attenuation);
void MIXMute(AXVPB* voice);
void MIXUnMute(AXVPB* voice);
bool MIXIsMute(AXVPB* voice);
void MIXSetPan(AXVPB* voice, int pan);
int MIXGetPan(AXVPB* voice);
void MIXSetSPan(AXVPB* voice, int span);
int MIXGetSPan(AXVPB* voice);
void MIXUpdateSettings();

// ---- AI: the audio interface ---------------------------------------------------------------------
// The stack argument is the console's and is ignored.
void AIInit(void* stack);

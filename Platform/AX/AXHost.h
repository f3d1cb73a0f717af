// Host-side controls of the audio stand-in: for the launcher, tests and benchmarks, never for
// engine code.
//
// Output. The null sink (the default, and headless) renders audio frames only as the OS clock
// owes them: the first voice or mixer call of the main thread after the clock moved brings the mix
// up to date, on the mixer thread, while the caller waits. On the virtual clock that makes every
// sample and every voice position a function of the calls and the clock steps alone. A clock step
// of more than a second (the tick set back or forward by a test) renders nothing and resyncs.
// The device output (SDL2) is paced by the device instead.
#pragma once

#include <cstdint>

enum class AXHostOutput { Null, Device };

// Before AXInit: the output, and the number of voices (1 .. AX_MAX_VOICES; tests of stealing).
void AXHostSetOutput(AXHostOutput output);
void AXHostSetVoiceCount(uint32_t count);
// The output in use since AXInit (the null sink when the device could not be opened).
AXHostOutput AXHostGetOutput();

// Null sink: renders what the clock owes now.
void AXHostSync();
// Null sink: renders this many audio frames now, besides what the clock owes.
void AXHostRunFrames(uint32_t frames);
// Audio frames rendered since AXInit.
uint64_t AXHostGetFrameCount();

// Every rendered frame, as interleaved stereo 16-bit samples, on the mixer thread.
using AXHostOutputHook = void (*)(const int16_t* stereo, uint32_t sampleFrames, void* user);
void AXHostSetOutputHook(AXHostOutputHook hook, void* user);

// WAV capture of the mix (16-bit stereo, 32 kHz). The path is confined to the capture directory:
// a bare file name (letters, digits, '_', '-', '.'), no folders. False when it cannot be written.
void AXHostSetCaptureDir(const char* dir);
bool AXHostStartCapture(const char* fileName);
// Finishes the file's header and closes it; AXQuit does it too.
void AXHostStopCapture();

// Back to the defaults (tests): null sink, all voices, no hook, no capture directory change.
void AXHostReset();

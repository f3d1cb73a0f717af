// The audio device output of the desktop (the launcher's non-headless mode).
#pragma once

#include <cstdint>

namespace ax {
// Renders one audio frame (96 stereo pairs) on the calling thread: the device's pull.
void RenderFrame(int16_t* stereo);
// Marks the calling thread as the mixer's (the device's pulling thread).
void EnterMixerThread();
}  // namespace ax

// Opens the host's audio device, which pulls frames through ax::RenderFrame from its own thread,
// resampled to its rate. False when there is no device.
bool AXDeviceOpen();
void AXDeviceClose();
// Audio frames the device has pulled.
uint64_t AXDeviceFrameCount();

// Host-side controls of the video stand-in: for the launcher and tests.
#pragma once

#include <cstdint>

// 50 or 60 retraces a second.
void VIHostSetRate(uint32_t hz);
uint32_t VIHostGetRate();
// Paced: VIWaitForRetrace waits for the real retrace time. Unpaced (headless): it only counts.
void VIHostSetPaced(bool paced);
// Whether the picture is blacked out (the last flushed VISetBlack).
bool VIHostIsBlack();
uint32_t VIHostGetTimeToDimming();
// Called after every retrace wait, with the new retrace count (the launcher counts frames with it).
void VIHostSetRetraceHook(void (*hook)(uint32_t retraceCount));
// Back to the state after start-up (tests).
void VIHostReset();

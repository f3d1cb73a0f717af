// VI: our stand-in for the console's video interface.
//
// Pacing: VIWaitForRetrace waits for the next vertical retrace of a 60 Hz (or 50 Hz) display,
// measured on the OS clock; headless, it does not wait at all and only counts. The retrace counter
// counts every wait. Main thread only.
#pragma once

#include <cstdint>

void VIInit();
// Black-out takes effect at the next VIFlush.
void VISetBlack(bool black);
void VIFlush();
void VIWaitForRetrace();
uint32_t VIGetRetraceCount();
// Seconds (in the console's units) before the screen dims; recorded only.
void VISetTimeToDimming(uint32_t time);

// VI: our stand-in for the console's video interface.
//
// Video mode: VIConfigure takes the render mode; a PAL mode runs at 50 retraces a second, the
// others at 60. Frame buffers: VISetNextFrameBuffer names the external frame buffer (YUV 4:2:2,
// the configured width rounded up to 16 pixels by the external-buffer lines) that is shown from the
// next VIFlush on; every retrace presents it through the host (window, capture).
//
// Pacing: VIWaitForRetrace waits for the next vertical retrace of a 60 Hz (or 50 Hz) display,
// measured on the OS clock; headless, it does not wait at all and only counts. The retrace counter
// counts every wait. Main thread only.
#pragma once

#include <cstdint>

struct GXRenderModeObj;

// TV formats and scan modes.
constexpr uint32_t VI_NTSC = 0;
constexpr uint32_t VI_PAL = 1;
constexpr uint32_t VI_MPAL = 2;
constexpr uint32_t VI_DEBUG = 3;
constexpr uint32_t VI_DEBUG_PAL = 4;
constexpr uint32_t VI_EURGB60 = 5;
constexpr uint32_t VI_INTERLACE = 0;
constexpr uint32_t VI_NON_INTERLACE = 1;
constexpr uint32_t VI_PROGRESSIVE = 2;
constexpr uint32_t VI_TVMODE(uint32_t format, uint32_t scan) { return format * 4 + scan; }
constexpr uint32_t VI_FIELD_ABOVE = 1;
constexpr uint32_t VI_FIELD_BELOW = 0;

void VIInit();
// Black-out takes effect at the next VIFlush.
void VISetBlack(bool black);
void VIFlush();
void VIWaitForRetrace();
uint32_t VIGetRetraceCount();
// Seconds (in the console's units) before the screen dims; recorded only.
void VISetTimeToDimming(uint32_t time);

void VIConfigure(const GXRenderModeObj* rm);
uint32_t VIGetTvFormat();
uint32_t VIGetScanMode();
// Non-zero when a cable able to carry progressive scan is plugged in.
uint32_t VIGetDTVStatus();
void VISetNextFrameBuffer(void* fb);
uint32_t VIGetNextField();

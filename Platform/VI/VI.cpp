// The video stand-in: video mode, frame buffers, black-out, flush, retrace pacing and presentation.
#include "Platform/VI/VI.h"

#include "Platform/GX/GX.h"
#include "Platform/OS/OS.h"
#include "Platform/VI/VIHost.h"

namespace {
// Keeps the video state and turns each retrace wait into one presented frame. Black-out and the
// next frame buffer are staged first, and VIFlush makes both current together. VIWaitForRetrace
// then waits if paced, advances the count and hands the current picture to the hooks. The state is
// plain globals without a lock, so calls must stay on one thread.
uint32_t g_Rate = 60;
bool g_Paced = false;
bool g_BlackPending = true;  // the picture stays black until the program first clears it
bool g_Black = true;
uint32_t g_RetraceCount = 0;
uint32_t g_TimeToDimming = 0;
OSTime g_NextRetrace = 0;
void (*g_RetraceHook)(uint32_t) = nullptr;
void (*g_PresentHook)(const VIHostFrame&) = nullptr;
uint32_t g_TvFormat = VI_NTSC;
uint32_t g_ScanMode = VI_INTERLACE;
uint32_t g_DTVStatus = 0;
uint32_t g_Width = 640, g_Height = 480;
void* g_NextFrameBuffer = nullptr;
void* g_FrameBuffer = nullptr;
}  // namespace

void VIInit() { g_NextRetrace = 0; }

void VISetBlack(bool black) { g_BlackPending = black; }

void VIFlush() {
    g_Black = g_BlackPending;
    g_FrameBuffer = g_NextFrameBuffer;
}

void VIConfigure(const GXRenderModeObj* rm) {
    if (!rm) return;
    // Rounds up to a multiple of 16: 640 stays 640, 650 becomes 656.
    g_Width = (rm->fbWidth + 15u) & ~15u;
    g_Height = rm->xfbHeight;
    // The mode is format * 4 + scan, so the division drops the scan part: PAL progressive is 6,
    // and 6 / 4 gives VI_PAL, hence 50.
    g_Rate = rm->viTVmode / 4 == VI_PAL ? 50 : 60;
    g_NextRetrace = 0;
}

uint32_t VIGetTvFormat() { return g_TvFormat; }
uint32_t VIGetScanMode() { return g_ScanMode; }
uint32_t VIGetDTVStatus() { return g_DTVStatus; }
void VISetNextFrameBuffer(void* fb) { g_NextFrameBuffer = fb; }
uint32_t VIGetNextField() { return VI_FIELD_BELOW; }

void VIWaitForRetrace() {
    if (g_Paced) {
        const OSTime period = OS_TIMER_CLOCK / g_Rate;
        OSTime now = OSGetTime();
        // Zero means no retrace is scheduled yet. With a period of 10 and a retrace due at 100,
        // arriving at 105 skips the wait but keeps the schedule, next 110; arriving at 115
        // restarts from 115, so missed retraces are not caught up in a burst.
        if (g_NextRetrace == 0 || now - g_NextRetrace > period) g_NextRetrace = now;  // late: resync
        // The clock is read again after each sleep, so one that ends early does not cut the wait
        // short.
        while (now < g_NextRetrace) {
            OSSleepTicks(g_NextRetrace - now);
            now = OSGetTime();
        }
        g_NextRetrace += period;
    }
    // Counted before the hooks run, so the frame's retrace field and the retrace hook's argument
    // carry the same number.
    ++g_RetraceCount;
    if (g_PresentHook) g_PresentHook(VIHostGetFrame());
    if (g_RetraceHook) g_RetraceHook(g_RetraceCount);
}

uint32_t VIGetRetraceCount() { return g_RetraceCount; }
void VISetTimeToDimming(uint32_t time) { g_TimeToDimming = time; }

// Anything but 50 becomes 60, which also keeps the period's division away from zero.
void VIHostSetRate(uint32_t hz) { g_Rate = hz == 50 ? 50 : 60; }
uint32_t VIHostGetRate() { return g_Rate; }
void VIHostSetPaced(bool paced) {
    g_Paced = paced;
    g_NextRetrace = 0;
}
bool VIHostIsBlack() { return g_Black; }
uint32_t VIHostGetTimeToDimming() { return g_TimeToDimming; }
void VIHostSetRetraceHook(void (*hook)(uint32_t)) { g_RetraceHook = hook; }
void VIHostSetRetraceCount(uint32_t count) { g_RetraceCount = count; }
void VIHostReset() {
    g_BlackPending = g_Black = true;
    g_RetraceCount = 0;
    g_TimeToDimming = 0;
    g_NextRetrace = 0;
    // Both hooks are dropped here, so a host that still wants them must register them again.
    g_RetraceHook = nullptr;
    g_PresentHook = nullptr;
    g_TvFormat = VI_NTSC;
    g_ScanMode = VI_INTERLACE;
    g_DTVStatus = 0;
    g_Width = 640, g_Height = 480;
    g_NextFrameBuffer = g_FrameBuffer = nullptr;
}

void VIHostSetTvFormat(uint32_t format) { g_TvFormat = format; }
void VIHostSetScanMode(uint32_t scanMode) { g_ScanMode = scanMode; }
void VIHostSetDTVStatus(uint32_t status) { g_DTVStatus = status; }
VIHostFrame VIHostGetFrame() {
    // Only the pointer is handed out, not the pixels, so the buffer must outlive the use of the
    // frame.
    return VIHostFrame{static_cast<const uint8_t*>(g_FrameBuffer), g_Width, g_Height, g_Black, g_RetraceCount};
}
void VIHostSetPresentHook(void (*hook)(const VIHostFrame&)) { g_PresentHook = hook; }

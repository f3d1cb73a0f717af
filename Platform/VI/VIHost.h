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
// The retrace count the video goes on from: a program restarted in place keeps counting the host
// session's retraces (its scripted input, frame limit and captured frame names follow them).
void VIHostSetRetraceCount(uint32_t count);
// Back to the state after start-up (tests).
void VIHostReset();

// What the console would report: TV format (VI_NTSC ...), scan mode, progressive-cable status.
void VIHostSetTvFormat(uint32_t format);
void VIHostSetScanMode(uint32_t scanMode);
void VIHostSetDTVStatus(uint32_t status);

// The picture on screen: the external frame buffer last flushed (null before any), its size, and
// whether the output is blacked out (then the picture is black whatever the buffer holds).
struct VIHostFrame {
    const uint8_t* xfb;
    uint32_t width;   // pixels a line (2 bytes each)
    uint32_t height;  // lines
    bool black;
    uint32_t retrace;  // retrace count at presentation
};
VIHostFrame VIHostGetFrame();
// Called at every retrace wait, before the retrace hook, with the picture then on screen (the
// window and the frame capture present it).
void VIHostSetPresentHook(void (*hook)(const VIHostFrame& frame));

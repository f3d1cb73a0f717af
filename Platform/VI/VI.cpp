// The video stand-in: black-out, flush and retrace pacing.
#include "Platform/VI/VI.h"

#include "Platform/OS/OS.h"
#include "Platform/VI/VIHost.h"

namespace {
uint32_t g_Rate = 60;
bool g_Paced = false;
bool g_BlackPending = true;  // the picture stays black until the program first clears it
bool g_Black = true;
uint32_t g_RetraceCount = 0;
uint32_t g_TimeToDimming = 0;
OSTime g_NextRetrace = 0;
void (*g_RetraceHook)(uint32_t) = nullptr;
}  // namespace

void VIInit() { g_NextRetrace = 0; }

void VISetBlack(bool black) { g_BlackPending = black; }

void VIFlush() { g_Black = g_BlackPending; }

void VIWaitForRetrace() {
    if (g_Paced) {
        const OSTime period = OS_TIMER_CLOCK / g_Rate;
        OSTime now = OSGetTime();
        if (g_NextRetrace == 0 || now - g_NextRetrace > period) g_NextRetrace = now;  // late: resync
        while (now < g_NextRetrace) {
            OSSleepTicks(g_NextRetrace - now);
            now = OSGetTime();
        }
        g_NextRetrace += period;
    }
    ++g_RetraceCount;
    if (g_RetraceHook) g_RetraceHook(g_RetraceCount);
}

uint32_t VIGetRetraceCount() { return g_RetraceCount; }
void VISetTimeToDimming(uint32_t time) { g_TimeToDimming = time; }

void VIHostSetRate(uint32_t hz) { g_Rate = hz == 50 ? 50 : 60; }
uint32_t VIHostGetRate() { return g_Rate; }
void VIHostSetPaced(bool paced) {
    g_Paced = paced;
    g_NextRetrace = 0;
}
bool VIHostIsBlack() { return g_Black; }
uint32_t VIHostGetTimeToDimming() { return g_TimeToDimming; }
void VIHostSetRetraceHook(void (*hook)(uint32_t)) { g_RetraceHook = hook; }
void VIHostReset() {
    g_BlackPending = g_Black = true;
    g_RetraceCount = 0;
    g_TimeToDimming = 0;
    g_NextRetrace = 0;
    g_RetraceHook = nullptr;
}

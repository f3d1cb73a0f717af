// The stand-in's stage timers: the host calls of GXHost.h.
#include "Platform/GX/GXStageTimes.h"

namespace gx {
bool gStageTimers = false;
GXHostStageTimes gStageTimes = {};
}  // namespace gx

void GXHostSetStageTimers(bool on) {
    gx::gStageTimers = on;
    gx::gStageTimes = GXHostStageTimes{};
}

const GXHostStageTimes& GXHostGetStageTimes() { return gx::gStageTimes; }

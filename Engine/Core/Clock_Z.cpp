/*
 * Converts the console's running tick count to seconds; calibration has nothing to do.
 */
#include "Engine/Core/Clock_Z.h"

#include "Platform/OS/OS.h"

float GetAbsoluteTime() {
    const float ticksPerMs = static_cast<float>(OS_TIMER_CLOCK / 1000u);
    return static_cast<float>(OSGetTick()) / ticksPerMs / 1000.0f;
}

void CalibrateTimer() {}

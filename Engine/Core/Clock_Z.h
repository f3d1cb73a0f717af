// The absolute clock: seconds since the console's time base started.
//
// Computed in single precision from the 32-bit tick count, which wraps about every 70.7 s; the time
// then jumps back near 0 and the frame time absorbs the jump (it clamps a negative difference).
// Main thread and reading thread alike may call it. Game code never reads the host clock.
#pragma once

float GetAbsoluteTime();
// Does nothing on this console; called once before the first absolute time is taken.
void CalibrateTimer();

// PageTimeCount: the time trial's stopwatch and speedometer.
// (Least form: the time and speed the timed run writes, with their texts; the page's drawing comes
// with the timer pages.)
#pragma once

#include <cstdio>

#include "Game/Interface/InterfacePage.h"

class PageTimeCount : public InterfacePage {
public:
    bool NeedToBeDrawn() override { return false; }
    // The time (seconds) and the speed (km/h) shown.
    void SetTimeCount(f32 time, f32 speed) {
        Time = time, Speed = speed, ++Sets;
        const s32 hundredths = time > 0.0f ? static_cast<s32>(time * 100.0f) : 0;
        std::snprintf(TimeText, sizeof TimeText, "%d:%02d.%02d", static_cast<int>(hundredths / 6000),
                      static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100));
        std::snprintf(SpeedText, sizeof SpeedText, "%.1f km/h", static_cast<double>(speed));
    }
    f32 Time = 0.0f, Speed = 0.0f;
    char TimeText[32] = {}, SpeedText[32] = {};
    s32 Sets = 0;  // diagnostics (tests)
};

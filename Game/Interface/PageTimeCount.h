// PageTimeCount: the time trial's stopwatch and speedometer at the top right, shown while a
// TIMECOUNT mission is active; the mission writes its running time and the hero's speed every frame.
// Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageTimeCount : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    // The base reset, then both texts emptied.
    void ResetPage() override;
    bool NeedToBeDrawn() override;
    // The time (seconds, as minutes, seconds and hundredths) and the speed (km/h, one decimal);
    // each text is cut to its field.
    void SetTimeCount(f32 time, f32 speed);

    char TimeText[32] = {};
    char SpeedText[32] = {};
};

// PageDrawTimer: a player's countdown page (least form: switched on and off by the missions that
// race the clock, the remaining time they write; its drawing comes with the in-game pages).
// Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageDrawTimer : public InterfacePage {
public:
    void SetOn(bool on) { On = on; }
    // The seconds left, at least 0.
    void SetTime(f32 seconds) { Remaining = seconds > 0.0f ? seconds : 0.0f; }
    bool NeedToBeDrawn() override { return On; }
    // The drawn flag from NeedToBeDrawn, counted (the HUD's refresh).
    void Refresh() {
        NeedDraw = NeedToBeDrawn();
        ++Refreshes;
    }

    bool On = false;
    f32 Remaining = 0.0f;
    s32 Refreshes = 0;
};

// PageMGJauge: the gauge of the kitchen-boy, heist and remote games.
// (Least form: created, initialised, updated and reset with its HUD; it asks to be drawn never,
// until its own behaviour comes.) Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageMGJauge : public InterfacePage {
public:
    bool NeedToBeDrawn() override { return false; }
    // The fill the running mini-game sets each frame: elapsed / time limit (0 to 1).
    f32 Ratio = 0.0f;
};

// PageMGJauge: the gauge of the kitchen-boy, heist and remote games.
// (Least form: created, initialised, updated and reset with its HUD; it asks to be drawn never,
// until its own behaviour comes.) Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageMGJauge : public InterfacePage {
public:
    bool NeedToBeDrawn() override { return false; }

    // The elapsed share of the time, 0 to 1, written by the timed missions each frame.
    f32 Value = 0.0f;
};

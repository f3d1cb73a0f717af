// PageCuttingPotatoes: the page of the potato-cutting station.
// (Least form: created, initialised, updated and reset with its HUD; it asks to be drawn never,
// until its own behaviour comes.) Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageCuttingPotatoes : public InterfacePage {
public:
    bool NeedToBeDrawn() override { return false; }
};

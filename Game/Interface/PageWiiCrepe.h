// PageWiiCrepe: the page of the remote pancake game.
// (Least form: created, initialised, updated and reset with its HUD; it asks to be drawn never,
// until its own behaviour comes.) Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageWiiCrepe : public InterfacePage {
public:
    bool NeedToBeDrawn() override { return false; }
};

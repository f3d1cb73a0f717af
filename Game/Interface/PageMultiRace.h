// PageMultiRace: the page of a multiplayer race.
// (Least form: created, initialised, updated and reset with its HUD; it asks to be drawn never,
// until its own behaviour comes.) Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageMultiRace : public InterfacePage {
public:
    bool NeedToBeDrawn() override { return false; }
};

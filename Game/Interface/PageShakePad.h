// PageShakePad: the shake prompt of a single player held by a human (the creature states raise its need-to-be-drawn flag).
// (Least form: created, initialised, updated and reset with its HUD; it asks to be drawn never,
// until its own behaviour comes.) Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageShakePad : public InterfacePage {
public:
    bool NeedToBeDrawn() override { return false; }
};

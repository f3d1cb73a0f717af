// PageHeist: the page of a heist mission: it keeps the countdown's values that the heist writes
// every frame (remaining time, text scale and colour).
// (Least form otherwise: created, initialised, updated and reset with its HUD; it asks to be drawn
// never, until its own behaviour comes.) Main thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Game/Interface/InterfacePage.h"

class PageHeist : public InterfacePage {
public:
    bool NeedToBeDrawn() override { return false; }

    f32 RemainingTime = 0.0f;
    f32 Scale = 1.2f;
    Color Colour = Color(1.0f, 0.0f, 0.0f, 1.0f);
};

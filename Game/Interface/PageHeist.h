// PageHeist: the heist countdown's record on the per-player HUD. The HEIST mission keeps a pointer
// to it and writes, every frame, the time left and the scale and colour of its band; the page has
// no items of its own and answers NeedToBeDrawn while a HEIST mission is active. Main thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Game/Interface/InterfacePage.h"

class PageHeist : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override {}
    void UpdatePage(f32 dt) override { InterfacePage::UpdatePage(dt); }
    bool NeedToBeDrawn() override;
    // The mission's setter: the time left (at least 0), the scale and colour of its band.
    void SetCountdown(f32 remaining, f32 scale, const Color& colour) {
        Remaining = remaining > 0.0f ? remaining : 0.0f;
        Scale = scale;
        CountColor = colour;
    }

    f32 Remaining = 0.0f;
    f32 Scale = 1.2f;
    Color CountColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
};

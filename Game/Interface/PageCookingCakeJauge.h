// PageCookingCakeJauge: the cake station's vertical gauge at the right edge of the screen, filled
// with the cake's score through six segments, with its icon below. The shown value follows the
// score by at most 0.005 per drawn frame (it jumps there while the game has run less than 0.5 s);
// the cake game waits for it before it declares the win. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

constexpr f32 CAKE_GAUGE_STEP = 0.005f;

class PageCookingCakeJauge : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override {}
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;

    // One drawn frame's move of the shown value towards the score (elapsed: the game's running time).
    void Follow(f32 score, f32 elapsed);

    f32 ShownValue = 0.0f;
};

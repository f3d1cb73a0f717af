// PagePushButtonJauge: the push-button station's progress gauge: a vertical gauge of the station's
// six pieces with its icon on top. The shown progress follows the station's by at most 0.005 per
// drawn frame (it jumps there during the station's first half second); the station waits for it
// before it counts as won. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

constexpr f32 PUSHBUTTON_GAUGE_STEP = 0.005f;

class PagePushButtonJauge : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override {}
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;

    // One drawn frame's move of the shown progress towards target (elapsed: the station's time).
    void Follow(f32 target, f32 elapsed);

    f32 Displayed = 0.0f;
    // Written by the station every frame: its progress, its running time and its pictures (0 the
    // icon, 1 to 6 the gauge's pieces).
    f32 Target = 0.0f;
    f32 StationTime = 0.0f;
    Material_ZHdl Materials[7];
};

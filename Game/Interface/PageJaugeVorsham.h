// PageJaugeVorsham: the head chef's anger gauge, a vertical bar under his portrait. A new value
// flashes the bar for 1 s, alternating every 0.1 s between the old level in its own colour and the
// new level in the colour of the change (green up, red down); the portrait turns angry at once.
// The gauge is switched off: NeedToBeDrawn always answers false, though its value keeps being
// updated by the cake and shooting stations. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

constexpr f32 VORSHAM_NO_VALUE = -123456.0f;
constexpr f32 VORSHAM_CHANGE_TIME = 1.0f;
constexpr f32 VORSHAM_BLINK_PERIOD = 0.1f;

class PageJaugeVorsham : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override;
    // Draws the items, then lays them out for the next frame from the value and the previous one.
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override { return false; }
    // The first value sets both without a flash; a different one starts the flash.
    void SetInterfaceValue(f32 v);
    // The portrait's texture row at that value.
    static s32 PortraitAt(f32 v);

    f32 Value = 1.0f;
    f32 PreviousValue = VORSHAM_NO_VALUE;
    f32 ChangeTimer = 0.0f;
    f32 BlinkPeriod = 0.0f;
    f32 BlinkTimer = 0.0f;
    u8 BlinkPhase = 0;
};

// PageMGJauge: the round timer of the timed stations and bonus games at the lower right: a red pie
// fills clockwise from the top with the elapsed fraction the mission writes every frame, and in the
// last twelfth the pie's alpha and the page's scale throb, faster in the last twenty-fourth. Shown
// under FENWORTHMAKING, HEIST, WII_WASH, WII_CREPE and WII_FISH, never under SEMAPHORE (which
// raises the flag itself once loaded). Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageMGJauge : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override { InterfacePage::UpdatePage(dt); }
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;
    // The missions' setters: the elapsed fraction (0 to 1) and the soup's second value.
    void SetValue(f32 v) { Value = v; }
    void SetSecondValue(f32 v) { SecondValue = v; }
    // The pie's alpha and the page's appear scale at that (clamped) value.
    static void Throb(f32 value, f32& alpha, f32& scale);

    f32 Value = 0.0f;
    f32 SecondValue = 0.0f;
    f32 HomeX = 0.8f, HomeY = 0.8f, HomeW = 0.15f, HomeH = 0.15f;
};

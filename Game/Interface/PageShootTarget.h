// PageShootTarget: the shooting station's row of five target slots on a panel at the bottom, and
// the overlay picture the station places every frame (its cursor). Slots before the current target
// carry the done mark, the current one its frame, later ones are greyed out. Shown while a
// SHOOTTARGET mission is active. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

constexpr s32 SHOOTTARGET_NB_SLOTS = 5;

class PageShootTarget : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;
    // The station's setter: the overlay material and its rectangle (screen units, two corners).
    void SetOverlay(const Material_ZHdl& material, f32 x0, f32 y0, f32 x1, f32 y1) {
        Overlay = material;
        OverlayX0 = x0, OverlayY0 = y0, OverlayX1 = x1, OverlayY1 = y1;
    }

    Material_ZHdl Overlay;
    f32 OverlayX0 = 0.1f, OverlayY0 = 0.1f, OverlayX1 = 0.2f, OverlayY1 = 0.2f;
    // Kept for the station (not read by the page).
    u32 StationWords[3] = {0, 0, 0};
    f32 StationValues[2] = {0.0f, 0.0f};
    u8 StationFlag = 0;
    u32 StationWords2[2] = {0, 0};
    u8 StationBytes[3] = {0, 0, 0};
};

// PageLife: the health ring at the lower left. Eight segments around the hero's portrait, one per
// health unit of the maximum, the lost ones dark, an end cap after the last; a change of health
// flashes the units that changed (white up, red down) for 2 s, and at one unit left the last one
// pulses red until the health changes. It slides in from the left when touched (a change, the HUD
// action) and out after 7.5 s. Health and maximum come from the player's profile record.
// Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

constexpr s32 LIFE_NB_UNITS = 8;
constexpr f32 LIFE_FLASH_TIME = 2.0f;

class PageLife : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override {}
    void UpdatePage(f32 dt) override;
    // Nothing while a chase mission still loads its sequences.
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    // A single-player game with none of the station and mini-game missions running.
    bool NeedToBeDrawn() override;

    // The segment item of health unit u (1 to 8): units run counter-clockwise from the top.
    static s32 ItemOfUnit(s32 unit) { return 9 - unit; }
    // Colours the eight units from the health and maximum (a health above the maximum shows the
    // full ring of the maximum).
    void LayoutUnits(s32 health, s32 maximum);
    // Blends units first to last (clamped to 1..8) towards the target by factor k.
    void BlendUnits(s32 first, s32 last, const Color& target, f32 k);

    s32 LastHealth = -1;
    u8 FlashActive = 0;
    f32 FlashTimer = 0.0f;
    s32 FlashedHealth = 0;  // the health before the change, -1 for the low-health warning
};

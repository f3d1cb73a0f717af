// PageCookingFenworth: the timed stations game's page: per station slot i an icon (item 3 + i)
// in a ring gauge (item 6 + i) of its open time out of 35 s, and the score "wins / 5" (item 9).
// The game pushes its state each frame (SetGame); the page shows while a timed game with a
// volume is active and no station game is being played. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/InterfacePage.h"

// The rings: from pi/16 to 2 pi - pi/16 (background), the time ring over 2 pi - pi/8 of full.
constexpr f32 COOKING_RING_START = 0.19635f;
constexpr f32 COOKING_RING_BACK_END = 6.08684f;
constexpr f32 COOKING_RING_SPAN = 5.89049f;

class PageCookingFenworth : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;

    // The game's state: active (a timed game with a volume, no station game in play), its
    // stations' icons (material animations) and open-time ratios, and the wins.
    void SetGame(bool active, s32 stations, const BaseObject_Z* const* icons, const f32* ratios, s32 wins);
    // Ring part of station slot i over its gauge item: the background ring or the time ring.
    bool RingPart(s32 slot, bool background, CAKEPARTDRAW& out);

    bool Active = false;
    s32 Stations = 0;
    const BaseObject_Z* Icons[3] = {};
    f32 Ratios[3] = {};
    s32 Wins = 0;
    char Score[32] = {};
};

// PageWiiWash: the dish-washing game's page: two background boxes (items 2, 3) and ten plate
// slots in two columns, slot k with its empty-slot item (4 + k), washed item (14 + k) and
// current-slot item (24 + k); slots 0-4 stand in the right column, 5-9 in the left one, each
// column from the bottom row up. The game pushes its icons and count (SetGame) and its score text
// (SetText, kept without being drawn); the page shows while a washing game (kind 20) is active.
// The crepe game's page has the same layout (WiiSlotsLayOut, WiiSlotsDraw). Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Game/Interface/InterfacePage.h"

constexpr s32 WII_SLOTS = 10;
constexpr s32 WII_SLOT_EMPTY = 4, WII_SLOT_DONE = 14, WII_SLOT_CURRENT = 24;

// The slot page's items (the rectangle and transitions too).
void WiiSlotsLayOut(InterfacePage& page);
// The icons on their items and the visibility for the next draw from the count done.
void WiiSlotsDraw(InterfacePage& page, const BaseObject_ZHdl& slot, const BaseObject_ZHdl& done,
                  const BaseObject_ZHdl& current, s32 count);

class PageWiiWash : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override { InterfacePage::UpdatePage(dt); }
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    // True while a washing game (kind 20) is active.
    bool NeedToBeDrawn() override;

    void SetGame(const BaseObject_ZHdl& slot, const BaseObject_ZHdl& washed, const BaseObject_ZHdl& current, s32 washedCount);
    // The score text, cut at a character boundary within the buffer.
    void SetText(const char* text);
    // The icons and marks as the next draw shows them (DrawInterfacePage's second half).
    void LayOutSlots();

    char Text[32] = {};
    BaseObject_ZHdl SlotIcon, WashedIcon, CurrentIcon;
    s32 Washed = 0;
};

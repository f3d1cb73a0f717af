// PageCuttingPotatoes: the potato station's page: the current gesture's picture in its frame
// (items 2 and 3) and the eight potatoes in two columns (frames 6 and 7; slot i: item 8 + i the
// potato, 16 + i its done mark, 24 + i its current mark). Slots 0-3 stand in the right column,
// 4-7 in the left one, each column from the bottom row up. The station pushes its state each
// frame (SetStation); the page shows while a potato station is active. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Game/Interface/InterfacePage.h"

class PageCuttingPotatoes : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    // True while a potato station (kind 32) is active.
    bool NeedToBeDrawn() override;

    // The station's state: its five pictures (material animations: peeling, cutting, potato,
    // done mark, current mark), the potatoes done and the gesture picture of its stage.
    void SetStation(const BaseObject_ZHdl* pictures, s32 count, s32 potatoesDone, s32 stage);
    // The marks as drawn: the done and current marks' hidden flags of each slot follow the
    // potatoes done (tests read the items).
    void LayOutMarks();

    BaseObject_ZHdl Pictures[5];
    s32 PotatoesDone = 0;
    s32 Stage = 0;
};

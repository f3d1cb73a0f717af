// PageMultiRope: the lives of the two first players of the multiplayer rope game ("Name x3"), laid
// out as the ball game's page, on the first player's HUD while a MULTI_ROPE mission is active.
// Main thread only.
#pragma once

#include "Game/Interface/PageMultiBall.h"

class PageMultiRope : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    bool NeedToBeDrawn() override;

    s32 NbPlayers = 0;
    char Lines[4][MULTI_PAGE_LINE] = {};
};

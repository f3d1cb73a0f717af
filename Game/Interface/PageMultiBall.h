// PageMultiBall: the lives of the two first players of the multiplayer ball game ("Name x3"), on
// the first player's HUD while a MULTI_BALL mission is active. The mission writes the lines.
// PageMultiRope is the rope game's page of the same layout. Main thread only.
#pragma once

#include "Game/Interface/PageMultiRace.h"

class PageMultiBall : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    bool NeedToBeDrawn() override;

    s32 NbPlayers = 0;
    char Lines[4][MULTI_PAGE_LINE] = {};
};

// The lives pages' layout: at (0, 0), 0.3 x 0.15, the background and two text items showing the
// first two lines.
void MultiLivesPageInit(InterfacePage& page, char (*lines)[MULTI_PAGE_LINE]);

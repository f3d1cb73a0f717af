// PageWrongWay: a player's wrong-way page (least form: the flag the course missions set while the
// player faces backward; its drawing comes with the in-game pages). Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageWrongWay : public InterfacePage {
public:
    bool NeedToBeDrawn() override { return MustBeDrawn; }

    bool MustBeDrawn = false;
};

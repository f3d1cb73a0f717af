// PageColony: the counter of a colony mission, second down the left edge. Main thread only.
#pragma once

#include "Game/Interface/PageCollect.h"

class PageColony : public PageCollect {
public:
    bool NeedToBeDrawn() override;
    f32 GetPosPageY() override { return 0.25f; }
    bool TouchedWithPad() override { return true; }
};

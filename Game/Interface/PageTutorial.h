// PageTutorial: the collect counter of a tutorial mission; it never minimizes. Main thread only.
#pragma once

#include "Game/Interface/PageCollect.h"

class PageTutorial : public PageCollect {
public:
    bool NeedToBeDrawn() override;
    f32 GetMinimizeTime() override { return -1.0f; }
    bool TouchedWithPad() override { return true; }
};

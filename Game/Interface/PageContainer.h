// PageContainer: the counter of a container mission, third down the left edge; the HUD action
// touches it only while its counter is switched on. Main thread only.
#pragma once

#include "Game/Interface/PageCollect.h"

class PageContainer : public PageCollect {
public:
    bool NeedToBeDrawn() override;
    f32 GetPosPageY() override { return 0.45f; }
    bool CanBeTouched() override;
    bool TouchedWithPad() override { return true; }
};

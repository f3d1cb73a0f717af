// PageShakePad: the rocking remote that tells a single player to shake the remote while a human
// holds the hero (creature state CAUGHTBYHUMAN, whose start and end refresh the page's flag). Its
// two pictures alternate with the sign of sin(20 t); its timer is never reset, so the rocking goes
// on where it stopped last time. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageShakePad : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;

    f32 RockTimer = 0.0f;
};

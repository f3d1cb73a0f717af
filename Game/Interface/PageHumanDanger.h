// PageHumanDanger: the danger sign at the lower right, shown while a guard or enemy is near
// enough to be a danger to the single player. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageHumanDanger : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;
    void ChangeMaterial(const Material_ZHdl& material);

    f32 Timer = 0.0f;
};

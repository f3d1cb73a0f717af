// PageControlPanel: the control-panel station's row of eight switches (in pairs) on a panel at the
// top; while the station's panel is on, each of its switches shows its on or off picture, and the
// page writes the station's score into its score text. Shown while a CONTROLPANEL mission is
// active. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

constexpr s32 CONTROLPANEL_NB_SWITCHES = 8;

class PageControlPanel : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override { InterfacePage::UpdatePage(dt); }
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;
    // The x of switch item 2 + k.
    static f32 SwitchX(s32 k);

    u32 StationWord = 0;  // kept for the station
    char ScoreText[32] = {};
};

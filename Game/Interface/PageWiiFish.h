// PageWiiFish: the fishing game's page: the counter text "x <score>" (item 1) and the game's icon
// (item 3). The game pushes its counter (SetText) and icon (SetIcon); the page shows while a
// fishing game (kind 19) is active. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Game/Interface/InterfacePage.h"

class PageWiiFish : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override;
    bool NeedToBeDrawn() override;

    void SetText(const char* text);
    void SetIcon(const BaseObject_ZHdl& icon) { Icon = icon; }

    char Text[32] = "x 0";
    BaseObject_ZHdl Icon;
};

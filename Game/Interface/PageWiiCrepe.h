// PageWiiCrepe: the crepe game's page, laid out and drawn as the washing page (PageWiiWash.h)
// with the crepe game's slot, done and current icons and the crepes made. The game pushes its
// state (SetGame, SetText); the page shows while a crepe game (kind 21) is active. Main thread only.
#pragma once

#include "Game/Interface/PageWiiWash.h"

class PageWiiCrepe : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override { InterfacePage::UpdatePage(dt); }
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;

    void SetGame(const BaseObject_ZHdl& slot, const BaseObject_ZHdl& done, const BaseObject_ZHdl& current, s32 made);
    void SetText(const char* text);
    void LayOutSlots();

    char Text[32] = {};
    BaseObject_ZHdl SlotIcon, DoneIcon, CurrentIcon;
    s32 Made = 0;
};

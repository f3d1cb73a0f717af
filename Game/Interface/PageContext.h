// PageContext: a one-frame context text box at the top right. It shows on the frame after its
// context text is written and its need-to-be-drawn flag raised; its draw lowers the flag again.
// Nothing in play writes it, so it stays hidden. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

constexpr s32 PAGE_CONTEXT_TEXT = 64;

class PageContext : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override { InterfacePage::ResetPage(); }
    void UpdatePage(f32 dt) override { InterfacePage::UpdatePage(dt); }
    // The items, then the need-to-be-drawn flag lowered.
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    // Its own flag, unchanged.
    bool NeedToBeDrawn() override { return NeedDraw; }

    char ContextText[PAGE_CONTEXT_TEXT] = {};
};

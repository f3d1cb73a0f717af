// PageWrongWay: the wrong-way warning, a centred text that throbs between 1.0 and 1.6 of its size
// with a period of pi seconds of shown time. The warning is switched off: NeedToBeDrawn always
// answers false, so it never shows (the dream mission still raises the flag the page kept for it,
// MustBeDrawn, which nothing reads). Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

constexpr s32 WRONGWAY_TEXT_ID = 7500;

class PageWrongWay : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override {}
    void UpdatePage(f32 dt) override;
    bool NeedToBeDrawn() override { return false; }
    // The text scale at that shown time.
    static f32 ThrobScale(f32 shownTime);

    bool MustBeDrawn = false;
};

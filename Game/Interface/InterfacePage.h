// InterfacePage: the base of the HUD pages an overlay layer updates and draws (health, collectables,
// timers, ...). The layer holds pages it does not own; the derived overlay constructs them and
// adds them in its own Init. (Least form: the page calls the layer makes, the page state, the
// cached need-to-be-drawn flag and the touch counter the player agent drives; the pages' own
// contents come with the HUD.) Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class BaseInGameDatas_G;
class Viewport_Z;

// The page's state: 0 hidden (neither updated nor drawn), 1 updated but not drawn; any other
// state is updated and drawn.
using INTERFACEPAGE_STATE = s32;
constexpr INTERFACEPAGE_STATE IPS_HIDDEN = 0;
constexpr INTERFACEPAGE_STATE IPS_UPDATE_ONLY = 1;
constexpr INTERFACEPAGE_STATE IPS_SHOWN = 2;

class InterfacePage {
public:
    virtual ~InterfacePage() = default;
    // Called by the layer's Init, in list order.
    virtual void InitPage(BaseInGameDatas_G* owner) { Owner = owner; }
    // Called by the layer's Reset, in list order.
    virtual void ResetPage() {}
    virtual void UpdatePage(f32 dt) { (void)dt; }
    virtual void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* owner) { (void)vp, (void)owner; }
    virtual void ShutPage() {}
    // Whether the page has something to show now; the layer caches the answer in NeedDraw.
    virtual bool NeedToBeDrawn() { return false; }
    // Touching a page makes it show for a while.
    void TouchPage(bool quiet) {
        (void)quiet;
        ++Touches;
    }

    INTERFACEPAGE_STATE State = IPS_HIDDEN;
    bool NeedDraw = false;
    BaseInGameDatas_G* Owner = nullptr;
    s32 Touches = 0;
};

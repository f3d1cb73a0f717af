// PageMultiRaft: the bonus icons that ride on a player's raft in the multiplayer race (turbo,
// magnet, inverted controls), each shown while its time runs. The page follows the projected raft
// at every draw (its left edge 0.05 left of the raft, its top at it), during the fades too, and
// stays where it was while the raft lies behind the camera. Shown while a MULTI_RACE mission is
// active. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class PageMultiRaft : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override {}
    void UpdatePage(f32 dt) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;
};

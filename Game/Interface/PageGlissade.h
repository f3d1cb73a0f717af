// PageGlissade: the HUD page that shows the running time of a slide (or another timed mission)
// played from the mini-game menu or the championship: a grey box at the top right with the time
// in it. Each player's HUD holds one. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"
#include "Game/Services/MissionEnum_G.h"

class PageGlissade : public InterfacePage {
public:
    // Its rectangle (0.75, 0, 0.25, 0.15), appear and disappear 0.25 s, the box item 0 over the
    // whole page and the text item 1 (0.175, 0.2, 0.7, 0.6) at scale 0.9.
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override;
    // The time of the slide that runs (in the mini-game menu and the championship, of the first
    // running mission that is not the global one), and the page placed where that mission wants
    // its timer.
    void UpdatePage(f32 dt) override;
    bool NeedToBeDrawn() override;

    // The visibility rule: never in the story or with more than one player; while a slide runs;
    // otherwise only in the championship and the mini-game menu.
    static bool Visible(LAUNCHER origin, s32 players, bool slideRunning);

    char Text[32] = {};
};

// PageMultiRace: the standings of a multiplayer raft race on the first player's HUD: the race
// time on the first line, then one line a player by rank ("1 <name> <lap word> 2/3"). The race
// mission writes the laps, the players, the ranking, the current laps and the time. Shown while a
// MULTI_RACE mission is active, on player 0's HUD only. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

// The text between a player's name and its lap on the standings.
constexpr s32 MULTI_RACE_LAP_TEXT = 7603;
// A line of the multiplayer pages (terminator included).
constexpr s32 MULTI_PAGE_LINE = 64;

class PageMultiRace : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;
    // The time text: the race time as the HUD's clock shows it.
    void SetTimeCount(f32 seconds);
    // The lines the page draws after the time (line k for rank k; a missing player takes none);
    // answers their count.
    s32 BuildLines(char (*lines)[MULTI_PAGE_LINE], s32 max) const;

    s32 NbLaps = 0;
    s32 NbPlayers = 0;
    s32 Ranking[4] = {0, 1, 2, 3};
    s32 CurrentLap[4] = {0, 0, 0, 0};
    char TimeText[32] = {};
};

// What the multiplayer pages share: the background item of the page, the text colour (the
// average of white and blue), and whether the owner HUD belongs to a player above 0.
struct MultiPage_G {
    static void AddBackground(InterfacePage& page);
    static bool OnLaterPlayersHud(BaseInGameDatas_G* owner);
    // Draws the lines inside the page's rectangle shrunk by a tenth on each side, cut into count
    // lines of equal height.
    static void DrawLines(InterfacePage& page, const Viewport_Z* vp, BaseInGameDatas_G* layer, const char* const* lines,
                          s32 count);
};

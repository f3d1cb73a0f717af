// PageMultiCollect: the scores of a multiplayer collect duel on the first player's HUD: the match
// time, then one line a player in index order with its rounds won and the pick-ups of every round
// played ("Name: 2 -5535"). The mission writes its scores into it. Shown while a MULTI_COLLECT
// mission is active, on player 0's HUD only. Main thread only.
#pragma once

#include "Game/Interface/PageMultiRace.h"

// Rounds a match can run to: with four players, two won by each and the deciding one.
constexpr s32 MULTI_COLLECT_MAX_ROUNDS = 9;

class PageMultiCollect : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;
    void SetTimeCount(f32 seconds);
    // The lines after the time, one a player that exists; answers their count.
    s32 BuildLines(char (*lines)[MULTI_PAGE_LINE], s32 max) const;

    s32 RoundsPlayed = 0;
    s32 NbPlayers = 0;
    s32 RoundsWon[4] = {};
    // Pick-ups per player and round, player-major.
    s32 Collected[4][MULTI_COLLECT_MAX_ROUNDS] = {};
    char TimeText[32] = {};
};

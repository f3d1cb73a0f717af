// Dialog_SUCCESSMULTI: a round of a multiplayer game played from the extras menu ended: the round's
// finishing order (with the times of a game that has them), the points it adds to the session, the
// cumulative ranking after any round but the first, and the exits once the last round was played.
#include <cstdio>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Extras/MultiGameToBePlayed.h"
#include "Game/Extras/ResultDialogs.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/MiniGames/Mission_MultiTemplate_G.h"

// Shows a round in up to two passes of the same dialog, told apart by Phase. In phase 0
// BeforeDialog lists the finishing order and adds the round's points to the session; the valid key
// then leads through CumulRanking to phase 1, which shows the session's ranking. After the first
// round that second pass is skipped and the key restarts directly. On the last screen of a
// finished session the key does nothing and the two exit buttons lead on. BeforeDialog adds points
// whenever it runs in phase 0, so it must run once per round there.
Mission_MultiTemplate_G* Dialog_SUCCESSMULTI::MultiMission() {
    MissionTemplate_G* running = RunningMission(Mission);
    // The test is what makes the static_cast valid; a mission of another kind gives null.
    return running && running->IsMultiPlayerMission() ? static_cast<Mission_MultiTemplate_G*>(running) : nullptr;
}

void Dialog_SUCCESSMULTI::MenuActivated() { Phase = 0; }

s32 Dialog_SUCCESSMULTI::Players() const {
    const MultiGameToBePlayed* game = MultiSession();
    const s32 n = game ? game->GetNbPlayers() : 0;
    // Held between 0 and MULTI_MAX_PLAYERS because the callers use the count to index arrays of
    // that size.
    return n < 0 ? 0 : n > MULTI_MAX_PLAYERS ? MULTI_MAX_PLAYERS : n;
}

namespace {
const char* MultiPlayerName(const MultiGameToBePlayed* game, long player) {
    // The player number comes from the mission's ranking, so one outside the list of names gives
    // an empty name instead of a read past its end.
    return game && player >= 0 && player < game->GetNbPlayerNames() ? game->GetPlayerName(static_cast<s32>(player)).Get()
                                                                   : "";
}
}  // namespace

void Dialog_SUCCESSMULTI::SetRow(s32 row, const char* text) {
    Button_G* b = GetButton(FIRST_ROW + row);
    if (!b) return;
    b->SetHidden(false);
    b->SetTextId(-1, -1);
    b->SetAddText(text);
}

void Dialog_SUCCESSMULTI::BeforeDialog() {
    MenuToReopen = MenuManager_G::MENU_MINIGAMEMULTI;
    Mission = MenuMission();
    // All rows are hidden first and SetRow shows the ones it fills, so with 2 players the later
    // rows stay hidden.
    for (s32 i = 0; i < MULTI_MAX_PLAYERS; ++i) Show(FIRST_ROW + i, false);
    SetupTitleButton();
    MultiGameToBePlayed* game = MultiSession();
    const bool over = game && game->IsOver();
    const bool first = !game || game->IsFirstRound();
    // The exits belong to the last screen of a finished session: the total, or the round's own
    // ranking when the session ended with its first round. DispatchMessages repeats this test and
    // the two must stay in step.
    if (over && (Phase == 1 || first)) {
        Show(BACK_MAIN_BUTTON, true);
        Show(BACK_MINIGAME_BUTTON, true);
        SelectButton(BACK_MAIN_BUTTON);
        Show(TIME_LINE, false);
    } else {
        Show(BACK_MAIN_BUTTON, false);
        Show(BACK_MINIGAME_BUTTON, false);
        Show(TIME_LINE, true);
        if (Button_G* line = GetButton(TIME_LINE)) {
            const MissionTemplate_G* running = RunningMission(Mission);
            char time[32];
            BaseInGameDatas_G::GetTimeFromFloat(time, sizeof time, running ? running->GetMissionRunningTime() : 0.0f,
                                                false, true, false);
            char text[128];
            std::snprintf(text, sizeof text, "%s : %s", TT(TT_MULTI_TIME), time);
            line->SetTextId(-1, -1);
            line->SetAddText(text);
        }
    }
    Button_G* prompt = GetButton(PROMPT);
    if (Phase == 0) {
        // Player numbers by finishing place. This order stands when the running mission is not a
        // multiplayer one.
        long ranking[MULTI_MAX_PLAYERS] = {0, 1, 2, 3};
        Mission_MultiTemplate_G* multi = MultiMission();
        if (multi) multi->GetPlayersPosition(ranking);
        if (multi && multi->HasTimeInMission()) {
            float times[MULTI_MAX_PLAYERS] = {};
            multi->GetPlayersTime(times);
            EnlargeFrame();
            SetupIntermediateRankingTimed(ranking, times);
            // The rows already carry the times, so the separate time line shown above is hidden
            // again.
            Show(TIME_LINE, false);
        } else {
            ResetFrame();
            SetupIntermediateRanking(ranking);
        }
        // Done in phase 0 alone, so that opening the dialog again for the total does not count the
        // round twice.
        UpdateScores(ranking);
        // A first round with more to come announces the next round, a first round that ended the
        // session announces the end, and a later round leads to the total.
        if (prompt) prompt->SetTextId(first && !over ? TT_MULTI_NEXT_ROUND : first ? TT_MULTI_END : TT_MULTI_SEE_TOTAL, -1);
    } else {
        SetupFinalRanking();
        if (prompt) prompt->SetTextId(over ? TT_MULTI_END : TT_MULTI_NEXT_ROUND, -1);
        Show(TIME_LINE, false);
    }
}

void Dialog_SUCCESSMULTI::SetupTitleButton() {
    const MultiGameToBePlayed* game = MultiSession();
    char extra[32];
    const s32 total = game ? game->GetNbTotalRounds() : 0;
    // GetNbWins is used as the rounds left, this one included, and Restart takes one off: of 5
    // rounds, 5 left shows 1/5 and 3 left shows 3/5.
    std::snprintf(extra, sizeof extra, " %d/%d", static_cast<int>(total + 1 - (game ? game->GetNbWins() : 0)),
                  static_cast<int>(total));
    Button_G* title = GetButton(TITLE);
    if (!title) return;
    ButtonText text;
    Button_G::TTMINMAJ(text, Phase == 0 ? TT_MULTI_ROUND_TITLE : TT_MULTI_TOTAL_TITLE, 0);
    text.StrCat(extra);
    title->SetTextId(-1, -1);
    title->SetAddText(text.Get());
}

void Dialog_SUCCESSMULTI::SetupIntermediateRanking(const long* ranking) {
    const MultiGameToBePlayed* game = MultiSession();
    for (s32 i = 0; i < Players(); ++i) {
        char text[128];
        // The rank texts must have consecutive ids, as place i takes the i-th after the first.
        std::snprintf(text, sizeof text, "%s - %s", TT(TT_MULTI_FIRST_RANK + i), MultiPlayerName(game, ranking[i]));
        SetRow(i, text);
    }
}

void Dialog_SUCCESSMULTI::SetupIntermediateRankingTimed(const long* ranking, const float* times) {
    const MultiGameToBePlayed* game = MultiSession();
    for (s32 i = 0; i < Players(); ++i) {
        char text[160];
        // times[i] is read as the time of place i, like ranking[i], not of player i. A time of 0
        // or less leaves the row without one.
        if (times[i] > 0.0f) {
            char time[32];
            BaseInGameDatas_G::GetTimeFromFloat(time, sizeof time, times[i], false, true, false);
            std::snprintf(text, sizeof text, "%s - %s - %s", TT(TT_MULTI_FIRST_RANK + i), MultiPlayerName(game, ranking[i]),
                          time);
        } else {
            std::snprintf(text, sizeof text, "%s - %s", TT(TT_MULTI_FIRST_RANK + i), MultiPlayerName(game, ranking[i]));
        }
        SetRow(i, text);
    }
}

void Dialog_SUCCESSMULTI::UpdateScores(const long* ranking) {
    MultiGameToBePlayed* game = MultiSession();
    if (!game) return;
    const s32 n = Players();
    // The last place gets 0 and each place above it one more: with 4 players the places give 3, 2,
    // 1 and 0.
    for (s32 i = 0; i < n; ++i) game->AddPoints(static_cast<s32>(ranking[i]), n - 1 - i);
}

void Dialog_SUCCESSMULTI::SetupFinalRanking() {
    const MultiGameToBePlayed* game = MultiSession();
    if (!game) return;
    const s32 n = Players();
    s32 ranks[MULTI_MAX_PLAYERS] = {};
    game->SortPlayers(ranks, MULTI_MAX_PLAYERS);
    s32 row = 0;
    // Players who share a rank get a row each with the same rank text. Ranks 0, 1, 1, 3 fill four
    // rows, and rank 2 finds nobody.
    for (s32 rank = 0; rank < n && row < n; ++rank) {
        for (s32 p = 0; p < n; ++p) {
            if (ranks[p] != rank) continue;
            char text[128];
            std::snprintf(text, sizeof text, "%s - %s", TT(TT_MULTI_FIRST_RANK + rank), MultiPlayerName(game, p));
            SetRow(row++, text);
        }
    }
}

void Dialog_SUCCESSMULTI::EnlargeFrame() {
    // The wide and the normal frame have the same centre: 0.3 + 0.4 / 2 here and 0.34 + 0.32 / 2
    // in ResetFrame are both 0.5.
    if (Button_G* b = GetButton(FRAME_BUTTON)) b->SetPosAndSize(0.3f, 0.24f, 0.4f, 0.34f);
    if (Frame_G* f = GetFrame(RANKING_FRAME)) {
        f->SetPosAndSize(0.33f, 0.27f, 0.34f, 0.28f);
        // The buttons are laid out again because the frame has just changed its place and size.
        f->ButtonLayout();
    }
}

void Dialog_SUCCESSMULTI::ResetFrame() {
    if (Button_G* b = GetButton(FRAME_BUTTON)) b->SetPosAndSize(0.34f, 0.24f, 0.32f, 0.34f);
    if (Frame_G* f = GetFrame(RANKING_FRAME)) {
        f->SetPosAndSize(0.37f, 0.27f, 0.26f, 0.28f);
        f->ButtonLayout();
    }
}

void Dialog_SUCCESSMULTI::CumulRanking() {
    // Set before the change, since BeforeDialog of this same dialog reads it to choose the total.
    Phase = 1;
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_SUCCESSMULTI, false);
}

void Dialog_SUCCESSMULTI::DispatchMessages() {
    if (ClickedOn(BACK_MAIN_BUTTON)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_BackMain();
        return;
    }
    if (ClickedOn(BACK_MINIGAME_BUTTON)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_BackMiniGameMenu();
        return;
    }
    const MultiGameToBePlayed* game = MultiSession();
    const bool over = game && game->IsOver();
    const bool first = !game || game->IsFirstRound();
    // The exit buttons are on screen in this case, so the valid key must not restart a finished
    // session.
    if (over && (Phase == 1 || first)) return;
    if (!GetKey(MENU_KEY_VALID, false)) return;
    SoundKey(MENU_KEY_VALID);
    if (Phase == 0 && !first) CumulRanking();
    else CallBack_Restart();
}

void Dialog_SUCCESSMULTI::Restart() {
    if (MultiGameToBePlayed* game = MultiSession())
        if (game->GetNbWins() > 0) game->SetNbWins(game->GetNbWins() - 1);
    RestartMissionAfterMenu(Mission);
    FinishMenu();
}

// The dialogs shown when a mini-game played from the extras menu ends: a solo game won (40
// MINIGAMESUCCESS: the time, the best-times table, the record notice), a multiplayer round (37
// SUCCESSMULTI: the round's ranking, the points it adds, the cumulative ranking), and the hot-seat
// championship's screens (32 RESULT one player's result, 33 NEXTPLAYER whose turn, 34 NEXTROUND the
// round's times and the totals, 35 ENDCHAMPIONSHIP the winner). They read and advance the session
// the game manager holds (HVBGameMgr_G::GetIsToBePlayed), save the scores into the current profile
// through Dialog_MC_Base, and restart the mission, start the next game or leave to the front end.
//
// Word 0 of the menu parameters names the mission record. Files: Dialog_MINIGAMESUCCESS.cpp (the
// solo result, the three exits, the time line), Dialog_SUCCESSMULTI.cpp, DialogsChampionship.cpp
// (RESULT, NEXTPLAYER, NEXTROUND, ENDCHAMPIONSHIP), Game/Framework/ResultDialogsFramework_G.cpp
// (what they ask of the game: the pads, the logic agent's pause, the fade, the mission manager).
// Main thread only.
#pragma once

#include "Game/Menus/Dialog_MC_Base.h"

class ChampionshipToBePlayed;
class IsToBePlayed;
class MissionDef_G;
class MissionTemplate_G;
class Mission_MultiTemplate_G;
class MultiGameToBePlayed;

// Exit choices.
constexpr s32 RESULT_EXIT_MINIGAME_MENU = 0, RESULT_EXIT_MAIN = 1, RESULT_EXIT_RESTART = 2;
// The logic agent's message at the end of the fade that leaves the pause.
constexpr s32 RESULT_LEAVE_PAUSE_MESSAGE = 122;
// Texts.
constexpr s32 TT_RESULT_RECORD = 7530, TT_RESULT_NO_RECORD = 179;
constexpr s32 TT_MULTI_ROUND_TITLE = 206, TT_MULTI_TOTAL_TITLE = 215, TT_MULTI_FIRST_RANK = 207, TT_MULTI_TIME = 275;
constexpr s32 TT_MULTI_NEXT_ROUND = 7061, TT_MULTI_END = 258, TT_MULTI_SEE_TOTAL = 7060;
constexpr s32 TT_CHAMP_ROUND_OVER = 7548;

// Whole seconds (truncated) as "%02d:%02d" minutes and seconds; a negative time prints 00:00.
void FormatResultTime(char* out, s32 capacity, f32 seconds);

class Dialog_MINIGAMESUCCESS : public Dialog_MC_Base {
public:
    static constexpr s32 TIME_BUTTON = 490, FIRST_NAME = 491, FIRST_DECORATION = 494, FIRST_TIME = 497,
                         RECORD_NOTICE = 500, RESTART = 501, BACK_MINIGAME = 502, BACK_MAIN = 503;

    // 503 back to main, 501 restart, 502 back to the mini-game menu.
    void DispatchMessages() override;
    // The base's, save kind 3 (scores).
    void InitDialog() override;
    // Selects 501.
    void MenuActivated() override;
    // The time line, the time offered to the best times, the table, the record notice and its save.
    void BeforeDialog() override;
    void CallBack_RetryAfterMCChanged() override { SaveAll(); }
    void CallBack_CancelOverwrite() override {
        GoIdle();
        CallBack_ContinueAfterSave();
    }
    // The dialog stays with its buttons.
    void CallBack_ContinueAfterSave() override { GoIdle(); }

    // ---- this class's slots, in order ----
    virtual void CallBack_BackMain();
    virtual void CallBack_BackMiniGameMenu();
    virtual void CallBack_Restart();
    // The mission again after the menu, the menu closes.
    virtual void Restart();
    // As back to main, with the menu to reopen handed to the front end first.
    virtual void BackToMiniGameMenu();

    // ---- what it asks of the game (ResultDialogsFramework_G.cpp; tests record them) ----
    // The second pad released, the logic agent's pause armed to end on message 122, a fade to black
    // of 0 s sending it; with menu >= 0 the front end opens that menu type.
    virtual void LeaveToFrontEnd(s32 menu);
    virtual void RestartMissionAfterMenu(MissionDef_G* def);
    // The record of the menu parameters and its running mission (null when none).
    virtual MissionDef_G* MenuMission();
    virtual MissionTemplate_G* RunningMission(MissionDef_G* def);

    // The scores into the current profile (autosave on) or their image in memory (off).
    void SaveAll();
    // The session the game manager holds, as a multiplayer game or a championship (null otherwise).
    static IsToBePlayed* Session();
    static MultiGameToBePlayed* MultiSession();
    static ChampionshipToBePlayed* ChampionshipSession();

    s32 GetRecordRank() const { return RecordRank; }
    s32 GetExitChoice() const { return ExitChoice; }
    s32 GetMenuToReopen() const { return MenuToReopen; }

protected:
    // The button's own text (ordinary case) followed by extra, as its added text.
    void SetOwnTextPlus(s32 buttonId, const char* extra);
    // The button's own text used as a format with one text argument, as its added text.
    void SetOwnTextFormat(s32 buttonId, const char* arg);
    void Show(s32 buttonId, bool shown);

    s32 RecordRank = -1;
    s32 ExitChoice = RESULT_EXIT_MINIGAME_MENU;
    s32 MenuToReopen = 14;
    MissionDef_G* Mission = nullptr;
};

class Dialog_SUCCESSMULTI : public Dialog_MINIGAMESUCCESS {
public:
    static constexpr s32 BACK_MAIN_BUTTON = 455, PROMPT = 456, BACK_MINIGAME_BUTTON = 457, TITLE = 458, FRAME_BUTTON = 459,
                         FIRST_ROW = 460, TIME_LINE = 464, RANKING_FRAME = 14;

    void DispatchMessages() override;
    // Phase 0.
    void MenuActivated() override;
    // The round's ranking and points (phase 0) or the cumulative ranking (phase 1); the exits once
    // the game is over. The base's opening is not run.
    void BeforeDialog() override;
    // One round fewer while rounds are left, the mission again, the menu closes.
    void Restart() override;

    void SetupTitleButton();
    // Rows of the round's finishing order, without or with times (by rank).
    void SetupIntermediateRanking(const long* ranking);
    void SetupIntermediateRankingTimed(const long* ranking, const float* times);
    // The player at rank i gains players - 1 - i points.
    void UpdateScores(const long* ranking);
    // Rows by the dense ranks of the points: equal points share a rank text.
    void SetupFinalRanking();
    // Phase 1 and the dialog opens again on itself.
    void CumulRanking();
    // The ranking frame's two sizes.
    void EnlargeFrame();
    void ResetFrame();

    s32 GetPhase() const { return Phase; }
    void SetPhase(s32 phase) { Phase = phase; }

    // ---- what it asks of the game ----
    virtual Mission_MultiTemplate_G* MultiMission();

protected:
    s32 Players() const;
    void SetRow(s32 row, const char* text);

    s32 Phase = 0;
};

class Dialog_RESULT : public Dialog_MINIGAMESUCCESS {
public:
    static constexpr s32 TITLE = 388, RECORD_NOTICE_BUTTON = 389, PLAYER_TIME = 390, NEXT_STEP = 391;
    void DispatchMessages() override;
    void BeforeDialog() override;
    // Round over: the round screen; otherwise the next player's game.
    void CallBack_Valid();
};

class Dialog_NEXTPLAYER : public Dialog_G {
public:
    static constexpr s32 WHOSE_TURN = 395;
    void DispatchMessages() override;
    void BeforeDialog() override;
};

class Dialog_NEXTROUND : public Dialog_G {
public:
    static constexpr s32 TITLE = 401, FIRST_ROW = 402, FIRST_NAME = 406, FIRST_TIME = 410;
    void InitDialog() override { Phase = 0; }
    void DispatchMessages() override;
    void BeforeDialog() override;
    // The totals after a round other than the first; then the end screen or the next game.
    void EndDialog();
    s32 GetPhase() const { return Phase; }

protected:
    s32 Phase = 0;
};

class Dialog_ENDCHAMPIONSHIP : public Dialog_MINIGAMESUCCESS {
public:
    static constexpr s32 WINNER = 418, BACK_MAIN_BUTTON = 420, BACK_MINIGAME_BUTTON = 421, RESTART_BUTTON = 422;
    void DispatchMessages() override;
    void BeforeDialog() override;
    // The championship from its first game again.
    void Restart() override;
};

// The title of a championship screen: the current round's game name (ordinary case) and
// " round/rounds"; ownTextId >= 0 takes that text in place of the game's name.
void ChampionshipTitle(const ChampionshipToBePlayed& c, s32 ownTextId, char* out, s32 capacity);

// Puts the creators of the result, options and credits dialogs in the menu manager's table.
void InstallResultAndOptionsDialogs();

// Dialog_MINIGAMESUCCESS: a solo mini-game played from the extras menu was won: the running time,
// the best-times table with the new record's row styled, the record notice and its save, and the
// three exits shared by the other result dialogs (back to main, back to the mini-game menu, restart).
#include <cmath>
#include <cstdio>

#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Extras/ChampionshipToBePlayed.h"
#include "Game/Extras/MultiGameToBePlayed.h"
#include "Game/Extras/ResultDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Services/MissionDef_G.h"

// BeforeDialog reads the running time, enters it in the mission's best times, fills the three rows
// of the table and, when the time earned a rank, saves the scores at once. Clicks then go through
// DispatchMessages to one callback per exit, which notes the choice in ExitChoice and either
// leaves for the front end or restarts the mission. The exits use Mission and MenuToReopen, which
// BeforeDialog sets, so it has to run before them. Dialog_SUCCESSMULTI uses the same session
// look-ups, button helpers and exits.
void FormatResultTime(char* out, s32 capacity, f32 seconds) {
    if (!out || capacity <= 0) return;
    // Whole seconds, truncated: 59.99 s is 00:59. Out-of-range times are held.
    f32 t = std::floor(seconds);
    // The negated test also catches NaN, which fails every comparison, and turns it into 0 like a
    // negative time.
    if (!(t > 0.0f)) t = 0.0f;
    // The cap keeps the conversion to s32 in range and the text short: 5999999 s prints as
    // 99999:59.
    if (t > 5999999.0f) t = 5999999.0f;
    const s32 s = static_cast<s32>(t);
    // Minutes are not split into hours: 125 s gives 125 / 60 = 2 and 125 - 120 = 5, shown as
    // 02:05, and 3600 s is 60:00.
    std::snprintf(out, static_cast<size_t>(capacity), "%02d:%02d", static_cast<int>(s / 60),
                  static_cast<int>(s - 60 * (s / 60)));
}

IsToBePlayed* Dialog_MINIGAMESUCCESS::Session() {
    const HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
    return game ? game->GetIsToBePlayed() : nullptr;
}

// The cast gives null both without a session and for a session of another kind, so callers need
// one test for the two cases.
MultiGameToBePlayed* Dialog_MINIGAMESUCCESS::MultiSession() { return dynamic_cast<MultiGameToBePlayed*>(Session()); }

ChampionshipToBePlayed* Dialog_MINIGAMESUCCESS::ChampionshipSession() {
    return dynamic_cast<ChampionshipToBePlayed*>(Session());
}

void Dialog_MINIGAMESUCCESS::InitDialog() {
    Dialog_MC_Base::InitDialog();
    SaveKind = MC_KIND_SCORES;
}

void Dialog_MINIGAMESUCCESS::MenuActivated() { SelectButton(RESTART); }

void Dialog_MINIGAMESUCCESS::Show(s32 buttonId, bool shown) {
    if (Button_G* b = GetButton(buttonId)) b->SetHidden(!shown);
}

void Dialog_MINIGAMESUCCESS::SetOwnTextPlus(s32 buttonId, const char* extra) {
    Button_G* b = GetButton(buttonId);
    if (!b) return;
    ButtonText text;
    Button_G::TTMINMAJ(text, b->GetTextId(), 0);
    text.StrCat(extra ? extra : "");
    b->SetAddText(text.Get());
}

void Dialog_MINIGAMESUCCESS::SetOwnTextFormat(s32 buttonId, const char* arg) {
    Button_G* b = GetButton(buttonId);
    if (!b) return;
    ButtonText format;
    Button_G::TTMINMAJ(format, b->GetTextId(), 0);
    const VsprintfArg_Z a = VsprintfArg_Z::FromText(arg ? arg : "");
    // Room for the table text, a space and the name: the button keeps what fits.
    char text[2 * BUTTON_TEXT_SIZE + 2];
    // A table text that is no format of one name shows the name after it.
    if (Vsprintf(text, sizeof text, format.Get(), &a, 1) != 0) std::snprintf(text, sizeof text, "%s %s", format.Get(), arg ? arg : "");
    b->SetAddText(text);
}

void Dialog_MINIGAMESUCCESS::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    MenuToReopen = MenuManager_G::MENU_MINIGAMESOLO;
    Mission = MenuMission();
    const MissionTemplate_G* running = RunningMission(Mission);
    // Without a running mission the time counts as 0 and is shown as 00:00.
    const f32 t = running ? running->GetMissionRunningTime() : 0.0f;
    char time[16];
    FormatResultTime(time, sizeof time, t);
    char line[32];
    std::snprintf(line, sizeof line, ": %s", time);
    SetOwnTextPlus(TIME_BUTTON, line);

    const HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
    const char* holder = game ? const_cast<HVBGameMgr_G*>(game)->GetHeader().ProfileName.Get() : "";
    // The update comes before the rows are filled, so the table read below already holds the new
    // time. The result is the row of the new record, or -1 when there is none.
    RecordRank = Mission ? Mission->UpdateBestTimes(t, holder) : -1;

    const s32 record = Manager ? Manager->GetStyleTextIdByName(Name_Z("text_record")) : -1;
    const s32 small = Manager ? Manager->GetStyleTextIdByName(Name_Z("text_minigamesuccesssmall")) : -1;
    for (s32 i = 0; i < 3; ++i) {
        if (Button_G* name = GetButton(FIRST_NAME + i)) {
            name->SetTextId(-1, -1);
            name->SetAddText(Mission ? Mission->BestNames[i].Get() : "");
        }
        if (Button_G* bt = GetButton(FIRST_TIME + i)) {
            char shown[32];
            Time none;
            (Mission ? Mission->BestTimes[i] : none).Display(shown, sizeof shown);
            bt->SetTextId(-1, -1);
            bt->SetAddText(shown);
        }
        // A rank of -1 matches no row, so all three get the small style. The name, the decoration
        // and the time of a row change style together.
        const s32 style = i == RecordRank ? record : small;
        for (s32 id : {FIRST_NAME + i, FIRST_DECORATION + i, FIRST_TIME + i})
            if (Button_G* b = GetButton(id)) b->SetTextStyle(style);
    }
    Button_G* notice = GetButton(RECORD_NOTICE);
    if (RecordRank != -1) {
        // The record is saved as the dialog opens, so it does not depend on which exit the player
        // takes.
        SaveAll();
        if (notice) notice->SetTextId(TT_RESULT_RECORD, -1);
    } else if (notice) {
        notice->SetTextId(TT_RESULT_NO_RECORD, -1);
    }
}

void Dialog_MINIGAMESUCCESS::SaveAll() {
    if (AutosaveOn()) {
        // A slot manager found now replaces the one held; otherwise the old one stays. The rescan,
        // the timer and the kind are renewed before the update starts, so it does not depend on
        // what an earlier save left in them.
        McMgr = FindSlotManager() ? FindSlotManager() : McMgr;
        Rescan();
        ProgressTimer = 0.0f;
        SaveKind = MC_KIND_SCORES;
        CallBack_UpdateScores();
    } else {
        CallBack_FakeSave();
    }
}

void Dialog_MINIGAMESUCCESS::DispatchMessages() {
    if (ClickedOn(BACK_MAIN)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_BackMain();
    } else if (ClickedOn(RESTART)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_Restart();
    } else if (ClickedOn(BACK_MINIGAME)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_BackMiniGameMenu();
    }
}

void Dialog_MINIGAMESUCCESS::CallBack_BackMain() {
    ExitChoice = RESULT_EXIT_MAIN;
    // The -1 stands where BackToMiniGameMenu gives the menu to reopen: no menu is named for this
    // exit.
    LeaveToFrontEnd(-1);
}

void Dialog_MINIGAMESUCCESS::CallBack_BackMiniGameMenu() {
    ExitChoice = RESULT_EXIT_MINIGAME_MENU;
    BackToMiniGameMenu();
}

// The menu comes from a field because the result dialogs differ in it: Dialog_SUCCESSMULTI sets
// the multiplayer menu there.
void Dialog_MINIGAMESUCCESS::BackToMiniGameMenu() { LeaveToFrontEnd(MenuToReopen); }

void Dialog_MINIGAMESUCCESS::CallBack_Restart() {
    ExitChoice = RESULT_EXIT_RESTART;
    Restart();
}

void Dialog_MINIGAMESUCCESS::Restart() {
    RestartMissionAfterMenu(Mission);
    FinishMenu();
}

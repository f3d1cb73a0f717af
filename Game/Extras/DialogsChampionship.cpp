// The hot-seat championship's screens: one player's result (RESULT), whose turn it is
// (NEXTPLAYER), the end of a round with its times and then the totals (NEXTROUND), and the winner
// with the three exits (ENDCHAMPIONSHIP).
#include <cstdio>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Extras/Championship.h"
#include "Game/Extras/ChampionshipToBePlayed.h"
#include "Game/Extras/Purchase.h"
#include "Game/Extras/ResultDialogs.h"
#include "Game/Menus/MenuManager_G.h"

namespace {
// A missing championship or an index outside the stored names gives an empty string, so callers
// may pass a null pointer or -1, as Dialog_NEXTPLAYER does when there is no session.
const char* ChampionshipPlayerName(const ChampionshipToBePlayed* c, s32 player) {
    return c && player >= 0 && player < c->GetNbPlayerNames() ? c->GetPlayerName(player).Get() : "";
}

// A dialog whose layout lacks the button is left as it is.
void SetAdded(Dialog_G* d, s32 id, const char* text) {
    if (Button_G* b = d->GetButton(id)) b->SetAddText(text);
}
}  // namespace

// Writes a text followed by the round and the number of rounds. A negative ownTextId means the
// name of the game played in the current round. With GetCurrentRound() at 0 and GetNbWins() at 3,
// the result ends in "1/3". GetNbWins() is the round count here, since the first set-up step
// stores its rounds value there.
void ChampionshipTitle(const ChampionshipToBePlayed& c, s32 ownTextId, char* out, s32 capacity) {
    if (!out || capacity <= 0) return;
    s32 textId = ownTextId;
    if (textId < 0) {
        const Championship* record = c.GetChampionship();
        // GetRound() turns the round into an index in the championship's record, and GetPurchase()
        // turns that index into the game itself.
        const Purchase* game = record ? record->GetPurchase(c.GetRound(c.GetCurrentRound())) : nullptr;
        textId = game ? game->GetName() : -1;
    }
    ButtonText text;
    Button_G::TTMINMAJ(text, textId, 0);
    std::snprintf(out, static_cast<size_t>(capacity), "%s %d/%d", text.Get(), static_cast<int>(c.GetCurrentRound() + 1),
                  static_cast<int>(c.GetNbWins()));
}

// ---------------------------------------------------------------- one player done
void Dialog_RESULT::BeforeDialog() {
    Mission = MenuMission();
    const ChampionshipToBePlayed* c = ChampionshipSession();
    if (!c) return;
    char title[BUTTON_TEXT_SIZE];
    ChampionshipTitle(*c, -1, title, sizeof title);
    SetAdded(this, TITLE, title);
    // The current player is still the one who has just played: NextPlayer() is not called until
    // CallBack_Valid().
    const s32 player = c->GetCurrentPlayer();
    // The question marks stay when there is no time entry for this player.
    char time[32] = "???";
    if (player >= 0 && player < c->GetRoundTimes().GetSize()) c->GetRoundTimes()[player].Display(time, sizeof time);
    char line[96];
    std::snprintf(line, sizeof line, "%s %s", ChampionshipPlayerName(c, player), time);
    SetAdded(this, PLAYER_TIME, line);
    if (c->NeedToBeSaved()) {
        SaveAll();
        Show(RECORD_NOTICE_BUTTON, true);
    } else {
        // The notice is hidden explicitly, because an earlier opening of this dialog may have
        // shown it.
        Show(RECORD_NOTICE_BUTTON, false);
    }
    if (!c->IsRoundOver()) {
        // The turn wraps round: with 3 players, player 2 is followed by (2 + 1) % 3 = 0. A player
        // count of 0 is replaced by 1 so that the modulo has a valid divisor.
        SetOwnTextFormat(NEXT_STEP, ChampionshipPlayerName(c, (player + 1) % (c->GetNbPlayers() > 0 ? c->GetNbPlayers() : 1)));
    } else if (Button_G* next = GetButton(NEXT_STEP)) {
        next->SetTextId(TT_CHAMP_ROUND_OVER, -1);
        // The added text is emptied so that a name or text set before does not stay beside the
        // round-over message.
        next->SetAddText("");
    }
}

void Dialog_RESULT::DispatchMessages() {
    if (!GetKey(MENU_KEY_VALID, false)) return;
    SoundKey(MENU_KEY_VALID);
    CallBack_Valid();
}

// In the middle of a round this passes the turn and starts the next player's game. At the end of a
// round it hands over to Dialog_NEXTROUND.
void Dialog_RESULT::CallBack_Valid() {
    ChampionshipToBePlayed* c = ChampionshipSession();
    if (c && c->IsRoundOver()) {
        // The turn is not advanced on this path. Dialog_NEXTROUND::EndDialog() calls NextPlayer()
        // once the tables have been shown, so a call here would advance it twice.
        if (Manager) Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_NEXTROUND, false);
        return;
    }
    if (c) {
        // The turn has to move before Play(), or the same player would be up again.
        c->NextPlayer();
        c->Play();
    }
    FinishMenu();
}

// ---------------------------------------------------------------- whose turn
void Dialog_NEXTPLAYER::BeforeDialog() {
    Dialog_G::BeforeDialog();
    const ChampionshipToBePlayed* c = Dialog_MINIGAMESUCCESS::ChampionshipSession();
    Button_G* b = GetButton(WHOSE_TURN);
    if (!b) return;
    ButtonText format;
    // The button's own text serves as a format that takes the name as its single argument.
    Button_G::TTMINMAJ(format, b->GetTextId(), 0);
    const char* name = ChampionshipPlayerName(c, c ? c->GetCurrentPlayer() : -1);
    const VsprintfArg_Z a = VsprintfArg_Z::FromText(name);
    // Room for the table text, a space and the name: the button keeps what fits.
    char text[2 * BUTTON_TEXT_SIZE + 2];
    // A non-zero result means the format could not be used, and the text and the name are then
    // simply joined with a space.
    if (Vsprintf(text, sizeof text, format.Get(), &a, 1) != 0) std::snprintf(text, sizeof text, "%s %s", format.Get(), name);
    b->SetAddText(text);
}

void Dialog_NEXTPLAYER::DispatchMessages() {
    if (!GetKey(MENU_KEY_VALID, false)) return;
    SoundKey(MENU_KEY_VALID);
    FinishMenu();
}

// ---------------------------------------------------------------- end of a round
void Dialog_NEXTROUND::BeforeDialog() {
    // Runs once for each phase: phase 0 shows the times of the round, phase 1 the totals.
    // EndDialog() calls it again to move from one to the other.
    Dialog_G::BeforeDialog();
    ChampionshipToBePlayed* c = Dialog_MINIGAMESUCCESS::ChampionshipSession();
    if (!c) return;
    Button_G* title = GetButton(TITLE);
    char text[BUTTON_TEXT_SIZE];
    // Phase 0 passes -1, which puts the game's name in the title. Phase 1 passes the title
    // button's own text id, so the heading changes along with the table.
    ChampionshipTitle(*c, Phase == 0 ? -1 : (title ? title->GetTextId() : -1), text, sizeof text);
    if (title) title->SetAddText(text);
    // The ids of the four rows follow one another, so each array is counted up from its first id.
    // Renumbering these buttons in the menu has to keep them consecutive.
    static constexpr s32 kNames[4] = {FIRST_NAME, FIRST_NAME + 1, FIRST_NAME + 2, FIRST_NAME + 3};
    static constexpr s32 kTimes[4] = {FIRST_TIME, FIRST_TIME + 1, FIRST_TIME + 2, FIRST_TIME + 3};
    static constexpr s32 kRows[4] = {FIRST_ROW, FIRST_ROW + 1, FIRST_ROW + 2, FIRST_ROW + 3};
    c->SetScoresButtons(Phase == 0 ? TIMES_ROUND : TIMES_TOTAL, this, kNames, kTimes, kRows);
}

void Dialog_NEXTROUND::DispatchMessages() {
    if (!GetKey(MENU_KEY_VALID, false)) return;
    SoundKey(MENU_KEY_VALID);
    EndDialog();
}

// The first call in a round after the first switches to the totals and stays in the dialog. The
// next call leaves it. Round 0 has no totals phase and goes straight on.
void Dialog_NEXTROUND::EndDialog() {
    ChampionshipToBePlayed* c = Dialog_MINIGAMESUCCESS::ChampionshipSession();
    if (Phase == 0 && c && c->GetCurrentRound() != 0) {
        Phase = 1;
        BeforeDialog();
        return;
    }
    // The dialog object keeps its phase between openings, so it is put back to 0 for the times of
    // the next round.
    Phase = 0;
    if (c && c->IsOver()) {
        // This test comes before NextPlayer(), so a finished championship goes to the winner's
        // screen without starting another turn.
        if (Manager) Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_ENDCHAMPIONSHIP, false);
        return;
    }
    if (c) {
        c->NextPlayer();
        c->Play();
    }
    FinishMenu();
}

// ---------------------------------------------------------------- the end
void Dialog_ENDCHAMPIONSHIP::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    MenuToReopen = MenuManager_G::MENU_CHAMPIONSHIP;
    Mission = MenuMission();
    const ChampionshipToBePlayed* c = ChampionshipSession();
    // The winner's name is put into the button's own text, or an empty name when there is no
    // championship.
    SetOwnTextFormat(WINNER, c ? c->GetBestPlayer() : "");
    SelectButton(BACK_MAIN_BUTTON);
}

void Dialog_ENDCHAMPIONSHIP::DispatchMessages() {
    // The tests are chained, so at most one exit is taken per call.
    if (ClickedOn(BACK_MAIN_BUTTON)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_BackMain();
    } else if (ClickedOn(RESTART_BUTTON)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_Restart();
    } else if (ClickedOn(BACK_MINIGAME_BUTTON)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_BackMiniGameMenu();
    }
}

void Dialog_ENDCHAMPIONSHIP::Restart() {
    if (ChampionshipToBePlayed* c = ChampionshipSession()) {
        // Reset() comes before Play() so that the same championship object starts afresh. The menu
        // is closed even when there is no championship.
        c->Reset();
        c->Play();
    }
    FinishMenu();
}

// The name entry before a multiplayer game or a championship, and the cheat-code entry.
#include <cstring>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/MultiPlayerGameToBePlayed.h"
#include "Game/Extras/Shop.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HighScores_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Platform/OS/OS.h"

namespace {
f32 TuningValue(s32 index) {
    // The name keyboard's layout values are tuning parameters of the disc.
    return index >= 0 && index < PARAMETER_COUNT ? ParameterValues[index] : 0.0f;
}
}  // namespace

// ---- name entry
s32 Dialog_ENTERYOURNAME::NameDialogId() {
    return ExtrasLanguage() == EXTRAS_LANGUAGE_JAPANESE ? DIALOG_ID_ENTERYOURNAMEJPN : DIALOG_ID_ENTERYOURNAME;
}

MultiPlayerGameToBePlayed* Dialog_ENTERYOURNAME::GetSetUp() const {
    // The name entry works on the session that the game manager holds at that moment. A session of
    // another type, or none, gives null, and the callers test for it.
    HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
    return game ? dynamic_cast<MultiPlayerGameToBePlayed*>(game->GetIsToBePlayed()) : nullptr;
}

void Dialog_ENTERYOURNAME::InitDialog() {
    SetNbKeysPerLine(9);
    // The tuning indices run downwards, from 31 for the first dimension to 26 for the last. The
    // Japanese version has fixed values instead.
    SetDimensions(TuningValue(31), TuningValue(30), TuningValue(29), TuningValue(28), TuningValue(27), TuningValue(26));
    SetStyles("text_clavierShop", "box_inputStringKeyboard");
    SetTextButtons(246, 247, 248);
    SetCommandKeys(249, 252);
    SetInfo(244, TT_NAME_FIRST_INFO);
}

void Dialog_ENTERYOURNAMEJPN::InitDialog() {
    SetNbKeysPerLine(9);
    SetDimensions(0.535f, 0.25f, 0.05f, 0.05f, 0.005f, 0.005f);
    SetStyles("text_clavierShop", "box_inputStringKeyboard");
    SetTextButtons(261, 262, 263);
    SetCommandKeys(264, 269);
    SetInfo(259, TT_NAME_FIRST_INFO);
    SetKeyboardSetButtons(267, 268);
}

// Cuts a UTF-8 text to what a stored name can hold. The caller's buffer needs Name::SIZE bytes,
// the closing zero included. A null text gives an empty name.
void Dialog_ENTERYOURNAME::CutToNameEntry(const char* text, char* out) {
    // At most SIZE - 1 bytes, never in the middle of a character.
    s32 n = 0;
    const s32 limit = Name::SIZE - 1;
    while (text && text[n] && n < limit) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        // The lead byte tells the length of the character: 0x41 gives 1, 0xC3 gives 2 and 0xE3
        // gives 3. A byte that fits no pattern counts as 1, so the loop still moves on.
        const s32 len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        // A character that does not fit whole is dropped: with 2 bytes left, a 3-byte character
        // ends the name before it.
        if (n + len > limit) break;
        n += len;
    }
    if (text) std::memcpy(out, text, static_cast<size_t>(n));
    out[n] = 0;
}

void Dialog_ENTERYOURNAME::BeforeDialog() {
    // Switching the character set closes and reopens the dialog, and the text typed so far has to
    // survive that. Other openings start with an empty text.
    if (!IsReopeningForKeySet()) Reset();
    Dialog_INPUTSTRINGJPN::BeforeDialog();
    if (ReturnDialog == DIALOG_ID_SETUPMULTIGAME && Manager) {
        // The player who types holds the controller.
        const bool first = NbNames == 0;
        Manager->SetPlayerPadUsed(0, first);
        Manager->SetPlayerPadUsed(1, !first);
    }
    // With no name taken, the first player's text is shown. After one name the offset is 0, after
    // two it is 1, so the texts must follow one another in the table.
    const s32 info = NbNames == 0 ? TT_NAME_FIRST_INFO : TT_NAME_AFTER_FIRST + NbNames - 1;
    SetInfoText(info);
}

bool Dialog_ENTERYOURNAME::CheckPad2() {
    // A championship is played by turns on one controller.
    if (ReturnDialog == DIALOG_ID_SETUPCHAMPIONSHIP2) return true;
    return Dialog_G::CheckPad2();
}

// Returns the id of the text that explains the refusal, or 0 when the name is accepted.
s32 Dialog_ENTERYOURNAME::IsWordNotAllowed(const char* text) {
    if (!text || !text[0]) return TT_NAME_EMPTY;
    char cut[Name::SIZE];
    // The comparison uses the shortened form because that is what CallBack_Enter() stores. Two
    // long names that differ only beyond the cut count as the same name.
    CutToNameEntry(text, cut);
    const MultiPlayerGameToBePlayed* setup = GetSetUp();
    // The loop is also bounded by NbNames, so the comparison covers just the names counted as
    // entered in this run.
    if (setup)
        for (s32 i = 0; i < setup->GetNbPlayerNames() && i < NbNames; ++i)
            if (std::strcmp(setup->GetPlayerName(i).Text, cut) == 0) return TT_NAME_REPEATED;
    return 0;
}

void Dialog_ENTERYOURNAME::DispatchMessages() {
    if (!CheckPad2()) return;
    Dialog_INPUTSTRINGJPN::DispatchMessages();
}

void Dialog_ENTERYOURNAMEJPN::DispatchMessages() {
    if (!CheckPad2()) return;
    Button_G* clicked = GetButtonClicked();
    // The two buttons that switch the character set are handled here and do not reach the base
    // class, which handles the other input.
    if (clicked && (clicked->GetId() == SetButtons[0] || clicked->GetId() == SetButtons[1])) {
        SoundKey(MENU_KEY_VALID);
        SelectKeyboardSet(clicked->GetId() == SetButtons[0] ? 0 : 1);
        // The first dimension depends on the set, so it has to be changed before the dialog is
        // opened again.
        Dims[0] = KeyboardSet == 0 ? 0.535f : 0.485f;
        ChangeState(DIAL_CLOSING);
        return;
    }
    Dialog_INPUTSTRINGJPN::DispatchMessages();
}

// Takes one name per call. It reopens the keyboard until NbPlayers names are in, then starts the
// game. A refused name changes neither the count nor the session, and the typed text stays.
void Dialog_ENTERYOURNAME::CallBack_Enter() {
    const s32 refusal = IsWordNotAllowed(Text.Get());
    if (refusal != 0) {
        OSReport("Name entry: name %d refused with text %d\n", static_cast<int>(NbNames + 1), static_cast<int>(refusal));
        SetInfoText(refusal);
        return;
    }
    MultiPlayerGameToBePlayed* setup = GetSetUp();
    ++NbNames;
    OSReport("Name entry: name %d of %d taken: \"%s\"\n", static_cast<int>(NbNames), static_cast<int>(NbPlayers), Text.Get());
    // The offset stops at 3: the first name gives 0, the fourth gives 3, and a later one would
    // still give 3.
    SetInfoText(TT_NAME_AFTER_FIRST + (NbNames - 1 < 3 ? NbNames - 1 : 3));
    if (setup) {
        String_Z<256> name;
        char cut[Name::SIZE];
        CutToNameEntry(Text.Get(), cut);
        name.StrCpy(cut);
        setup->AddPlayerName(name);
    }
    if (NbNames < NbPlayers) {
        // The dialog changes to its own id, so BeforeDialog() runs again with an empty text and
        // the new count.
        if (Manager) Manager->ChangeDialog(this, NameDialogId(), false);
        return;
    }
    if (Manager) Manager->StopCurrentVoice();
    // The dialog object outlives the game, so the count goes back to 0 for the next name entry.
    NbNames = 0;
    if (setup) {
        // The names that were not typed are filled in before Play() starts the game.
        setup->FillIAPlayersNames();
        setup->Play();
    }
    FinishMenu();
}

void Dialog_ENTERYOURNAME::BackPressed() {
    StopAlert();
    if (NbNames > 0) {
        // The stored name and the count go down together. If one changed alone, the duplicate test
        // and the information text would no longer match the names in the session.
        if (MultiPlayerGameToBePlayed* setup = GetSetUp()) setup->PopPlayerName();
        --NbNames;
        if (Manager) Manager->ChangeDialog(this, NameDialogId(), true);
        return;
    }
    // With no name taken yet, going back leads to the set-up dialog that opened the name entry.
    if (Manager) Manager->ChangeDialog(this, ReturnDialog, true);
}

// ---- cheat-code entry
void Dialog_ENTERCHEATCODE::InitDialog() {
    SetNbKeysPerLine(12);
    SetDimensions(0.16f, 0.4f, 0.05f, 0.05f, 0.005f, 0.005f);
    SetStyles("text_clavier", "box_opaque");
    // One text button is enough here: UpdateEditButtons() writes the whole code into text button
    // 0.
    SetTextButtons(309);
    SetCommandKeys(310, 313);
    SetInfo(307, TT_CODE_INFO);
}

void Dialog_ENTERCHEATCODEJPN::InitDialog() {
    SetNbKeysPerLine(9);
    SetDimensions(0.66f, 0.4f, 0.05f, 0.05f, 0.005f, 0.005f);
    SetStyles("text_clavier", "box_opaque");
    SetTextButtons(322);
    SetCommandKeys(323, 328);
    SetInfo(320, TT_CODE_INFO);
    SetKeyboardSetButtons(324, 325);
}

void Dialog_ENTERCHEATCODE::BeforeDialog() {
    // The answer is read once, before the base class runs, and used again after it.
    const bool keep = IsReopeningForKeySet();
    if (!keep) Reset();
    Dialog_INPUTSTRINGJPN::BeforeDialog();
    if (!keep) SetInfoText(TT_CODE_INFO);
}

// Tells whether one more character may be added, and sets the information text to match. It is
// called before appending: with one place left the character is accepted, with none left it is
// refused.
bool Dialog_ENTERCHEATCODE::CheckStrLength() {
    if (GetNbCharacters() < CHEAT_CODE_MAX_CHARACTERS) {
        SetInfoText(TT_CODE_INFO);
        return true;
    }
    SetInfoText(TT_CODE_TOO_LONG);
    return false;
}

void Dialog_ENTERCHEATCODE::UpdateEditButtons() {
    if (Button_G* shown = GetButton(GetTextButton(0))) shown->SetAddText(Text.Get());
}

void Dialog_ENTERCHEATCODE::CallBack_ValidOn(Button_G* key) {
    // Enter and clear are excluded because their key texts would otherwise be appended to the
    // code.
    if (!key || key->GetId() == GetEnterKey() || key->GetId() == GetClearKey()) return;
    if (CheckStrLength()) AppendText(GetKeyText(key));
    UpdateEditButtons();
}

void Dialog_ENTERCHEATCODEJPN::CallBack_ValidOn(Button_G* key) {
    if (key && (key->GetId() == SetButtons[0] || key->GetId() == SetButtons[1])) {
        SelectKeyboardSet(key->GetId() == SetButtons[0] ? 0 : 1);
        // The start of the keyboard depends on the set, so the value is changed before the dialog
        // closes to be reopened.
        Dims[0] = KeyboardSet == 0 ? 0.66f : 0.51f;
        ChangeState(DIAL_CLOSING);
        return;
    }
    Dialog_ENTERCHEATCODE::CallBack_ValidOn(key);
}

void Dialog_ENTERCHEATCODE::CallBack_Clear() {
    Dialog_INPUTSTRINGJPN::CallBack_Clear();
    // Called for its side effect: once the text is cleared, the too-long message gives way to the
    // normal one. The result is not needed.
    CheckStrLength();
}

// Does nothing unless a cheat has been set. After a wrong code the typed text stays, so it can be
// corrected.
void Dialog_ENTERCHEATCODE::CallBack_Enter() {
    if (!Cheat) return;
    // The code is the cheat's name text in the current language, byte for byte.
    const char* code = TT(Cheat->GetName());
    if (!code || std::strcmp(code, Text.Get()) != 0) {
        OSReport("Cheat code for cheat %d refused\n", static_cast<int>(Cheat->GetId()));
        SetInfoText(TT_CODE_WRONG);
        return;
    }
    OSReport("Cheat code for cheat %d accepted\n", static_cast<int>(Cheat->GetId()));
    // The shop is marked for saving so that the newly owned cheat is not lost.
    if (Shop* shop = ExtrasShop()) shop->NeedToBeSaved(true);
    Cheat->SetOwned(true);
    // The typed code is removed and the shown text refreshed before the dialog is left.
    Reset();
    UpdateEditButtons();
    if (Manager) Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_CHEATPURCHASE, true);
}

void Dialog_ENTERCHEATCODE::BackPressed() {
    if (Manager) Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_CHEATPURCHASE, true);
}

// The menus' on-screen keyboards: the keys, the typed text, erase, the slots, the kana keyboards.
#include "Game/Menus/DialogInputString_G.h"

#include <cstring>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"

// ---- UTF-8
s32 Dialog_INPUTSTRING::CharBytesUTF8(const char* s) {
    // The 0 for a null pointer or the terminator is what ends the character loops of the other
    // UTF-8 helpers.
    if (!s || !*s) return 0;
    const unsigned char c = static_cast<unsigned char>(*s);
    // The high bits of the lead byte give the length: 0xE3 & 0xF0 is 0xE0, so 3 bytes. The check
    // that follows cannot run past the end of the string, because the terminator is not a
    // continuation byte and stops it.
    const s32 n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    // A cut or stray sequence counts its lead byte alone.
    for (s32 k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return 1;
    return n;
}

bool Dialog_INPUTSTRING::IsValidUTF8(const char* s) {
    if (!s) return false;
    while (*s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        // Differs from CharBytesUTF8 in giving 0, not 1, for a byte that cannot lead a character.
        // A cut sequence shows up as a mismatch: 0xE3 followed by 'A' wants 3 bytes, but
        // CharBytesUTF8 answers 1.
        const s32 want = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (want == 0 || CharBytesUTF8(s) != want) return false;
        s += want;
    }
    return true;
}

s32 Dialog_INPUTSTRING::StrLenUTF8(const char* s) {
    s32 n = 0;
    for (s32 len = CharBytesUTF8(s); len > 0; s += len, len = CharBytesUTF8(s)) ++n;
    return n;
}

// Adds up the bytes of the first n characters, stopping early at the end of the input, then copies
// them in one go. The caller's buffer needs room for up to four bytes per character, plus its own
// terminator.
void Dialog_INPUTSTRING::StrnCpyUTF8(char* out, const char* in, s32 n) {
    if (!out || !in) return;
    s32 bytes = 0;
    for (s32 i = 0; i < n; ++i) {
        const s32 len = CharBytesUTF8(in + bytes);
        if (len == 0) break;
        bytes += len;
    }
    std::memcpy(out, in, static_cast<size_t>(bytes));
}

void Dialog_INPUTSTRING::GetCharacterUTF8(char* out, const char* in, u32 i) {
    if (!out) return;
    out[0] = 0;
    if (!in) return;
    for (u32 k = 0; k < i; ++k) {
        const s32 len = CharBytesUTF8(in);
        // Stops at the terminator so that a large index cannot walk past the string; out is
        // already empty by then.
        if (len == 0) return;
        in += len;
    }
    const s32 len = CharBytesUTF8(in);
    std::memcpy(out, in, static_cast<size_t>(len));
    out[len] = 0;
}

void Dialog_INPUTSTRING::CopyBoundedUTF8(char* out, s32 size, const char* text) {
    if (!out || size <= 0) return;
    s32 n = 0;
    // One byte is held back for the terminator. With size 3, an 'a' followed by a two-byte
    // character gives just "a", since 1 + 2 exceeds 2. A null text has length 0 here and yields an
    // empty string.
    for (s32 len = CharBytesUTF8(text); len > 0 && n + len <= size - 1; len = CharBytesUTF8(text + n)) n += len;
    if (n > 0) std::memcpy(out, text, static_cast<size_t>(n));
    out[n] = 0;
}

// ---- set-up
void Dialog_INPUTSTRING::SetDimensions(f32 x, f32 y, f32 keyWidth, f32 keyHeight, f32 gapX, f32 gapY) {
    Dims[0] = x, Dims[1] = y, Dims[2] = keyWidth, Dims[3] = keyHeight, Dims[4] = gapX, Dims[5] = gapY;
}

void Dialog_INPUTSTRING::SetStyles(const char* textStyle, const char* boxStyle) {
    TextStyleId = Manager && textStyle ? Manager->GetStyleTextIdByName(Name_Z(textStyle)) : -1;
    BoxStyleId = Manager && boxStyle ? Manager->GetStyleBoxIdByName(Name_Z(boxStyle)) : -1;
}

void Dialog_INPUTSTRING::SetTextButtons(s32 a, s32 b, s32 c) {
    SlotButtons.Empty();
    for (s32 id : {a, b, c}) {
        // The first negative id ends the list, so ids 5, -1, 7 leave a single slot.
        if (id < 0) break;
        SlotButtons.Add(id);
    }
}

void Dialog_INPUTSTRING::SetInfo(s32 button, s32 textId) {
    CaptionButton = button;
    SetInfoText(textId);
}

void Dialog_INPUTSTRING::SetInfoText(s32 textId) {
    // Kept even when the caption button does not exist, because Reset shows this text again later.
    CaptionText = textId;
    if (Button_G* caption = GetButton(CaptionButton)) {
        caption->SetAddText("");
        caption->SetTextId(textId, -1);
    }
}

const char* Dialog_INPUTSTRING::GetKeyText(const Button_G* key) {
    return key && key->GetAddText() ? key->GetAddText() : "";
}

const char* Dialog_INPUTSTRING::GetKeyboardText(s32 textId) { return TT(textId); }

// ---- the text
void Dialog_INPUTSTRING::SetText(const char* text) {
    Text.Empty();
    // The old text is already gone at this point, so a null or malformed text leaves the field
    // empty.
    if (!text || !IsValidUTF8(text)) return;
    char cut[256];
    CopyBoundedUTF8(cut, sizeof cut, text);
    Text.StrCpy(cut);
}

bool Dialog_INPUTSTRING::AppendText(const char* keyText) {
    if (!keyText || !keyText[0] || !IsValidUTF8(keyText)) return false;
    // This limit is in bytes, while the slot limit in CallBack_ValidOn is in characters. A
    // three-byte character after 253 bytes would make 256 and is refused whole, never split.
    if (Text.StrLen() + static_cast<s32>(std::strlen(keyText)) > 255) return false;
    Text.StrCat(keyText);
    return true;
}

void Dialog_INPUTSTRING::Reset() {
    Text.Empty();
    UpdateEditButtons();
    if (Button_G* caption = GetButton(CaptionButton)) {
        caption->SetAddText("");
        caption->SetTextId(CaptionText, -1);
    }
    Counter = 0;
}

// ---- the keyboard
Button_G* Dialog_INPUTSTRING::PushKey(const char* c, f32 x, f32 y) {
    Button_G* key = PushButton();
    if (!key) return nullptr;
    key->SetSelectable(true);
    key->SetTextStyle(TextStyleId);
    key->SetBoxStyle(BoxStyleId);
    key->SetPosAndSize(x, y, Dims[2], Dims[3]);
    key->SetAddText(c);
    // The first and last ids mark the range that ResetKeyBoard removes, so FirstKeyId must be -1
    // before a new keyboard is built.
    if (FirstKeyId < 0) FirstKeyId = key->GetId();
    LastKeyId = key->GetId();
    return key;
}

void Dialog_INPUTSTRING::SetupUniversalAlphabet() {
    const char* keys = GetKeyboardText(TEXT_KEYBOARD);
    // BeforeDialog compares this with the current language to decide whether the letters must be
    // rebuilt.
    BuiltLanguage = GetLanguage(false);
    // No columns, no keyboard (the count of lines would divide by zero).
    if (KeysPerLine <= 0 || !keys) return;
    const s32 n = StrLenUTF8(keys);
    // Counts the full lines only. With 20 characters and 9 per line this is 2; it reaches 0 after
    // the second line, 2 characters remain, and with the default sizes they start (9 - 2) * 0.055
    // / 2 = 0.1925 further right. Blanks count as characters here.
    s32 lines = n / KeysPerLine;
    f32 x = Dims[0], y = Dims[1];
    const char* p = keys;
    for (s32 i = 0; i < n; ++i) {
        // Four bytes for the longest UTF-8 character and one for the terminator.
        char c[5];
        GetCharacterUTF8(c, p, 0);
        p += CharBytesUTF8(p);
        if (std::strcmp(c, " ") != 0) PushKey(c, x, y);
        if (i % KeysPerLine == KeysPerLine - 1) {
            --lines;
            y += Dims[3] + Dims[5];
            x = Dims[0];
            if (lines == 0) {
                // The last, shorter line is centred.
                const s32 remaining = n - i - 1;
                x = Dims[0] + static_cast<f32>(KeysPerLine - remaining) * (Dims[2] + Dims[4]) / 2.0f;
            }
        } else {
            x += Dims[2] + Dims[4];
        }
    }
}

void Dialog_INPUTSTRING::ResetKeyBoard() {
    if (FirstKeyId < 0 || LastKeyId < 0) return;
    s32 at = -1;
    for (s32 i = 0; i < Buttons.GetSize(); ++i)
        if (Buttons[i].GetId() == FirstKeyId) {
            at = i;
            break;
        }
    if (at >= 0 && at != Buttons.GetSize() - 1) {
        while (at < Buttons.GetSize()) {
            // Read before the removal, after which this index no longer refers to the same button.
            const bool last = Buttons[at].GetId() == LastKeyId;
            Buttons[at].Remove();
            // The index is not advanced: the loop relies on the next button moving into the freed
            // place.
            Buttons.Remove(at);
            if (last) break;
        }
    } else if (at >= 0) {
        // A keyboard of one key is that last element.
        Buttons[at].Remove();
        Buttons.Remove(at);
    }
    // Lets the next PushKey record a new first key, and makes a second call here do nothing.
    FirstKeyId = LastKeyId = -1;
}

// ---- slots
void Dialog_INPUTSTRING::Remove() {
    SlotButtons.Empty();
    Text.Empty();
}

void Dialog_INPUTSTRING::InitDialog() {
    Dialog_MC_Base::InitDialog();
    SetupUniversalAlphabet();
}

void Dialog_INPUTSTRING::MenuActivated() {
    if (DefaultButtonId == -1) return;
    SelectButton(DefaultButtonId);
    Reset();
}

void Dialog_INPUTSTRING::BeforeDialog() {
    // A subclass whose InitDialog did not run this class's gets its keyboard on first opening; a
    // language chosen since it was built (the boot's language choice) gets its own letters.
    if (FirstKeyId < 0 || BuiltLanguage != GetLanguage(false)) {
        ResetKeyBoard();
        SetupUniversalAlphabet();
    }
    Dialog_MC_Base::BeforeDialog();
    if (FirstKeyId >= 0) SelectButton(FirstKeyId);
    Reset();
}

void Dialog_INPUTSTRING::UpdateEditButtons() {
    const s32 n = StrLenUTF8(Text.Get());
    for (s32 i = 0; i < SlotButtons.GetSize(); ++i) {
        Button_G* slot = GetButton(static_cast<s32>(SlotButtons[i]));
        if (!slot) continue;
        // With three slots and the text "AB", slots 0 and 1 show their letters and slot 2 is
        // blanked, which also wipes a character erased just before.
        if (n > i) {
            char c[5];
            GetCharacterUTF8(c, Text.Get(), static_cast<u32>(i));
            slot->SetAddText(c);
        } else {
            slot->SetText(0, 1);
            slot->SetAddText("");
        }
    }
}

void Dialog_INPUTSTRING::CallBack_ValidOn(Button_G* key) {
    if (!key || key->GetId() == EnterButton || key->GetId() == EraseButton) return;
    // The slot count is the maximum length, so a dialog without slots accepts no typing. A clicked
    // button with no added text changes nothing, because AppendText refuses an empty string.
    if (StrLenUTF8(Text.Get()) < SlotButtons.GetSize()) AppendText(GetKeyText(key));
    UpdateEditButtons();
}

void Dialog_INPUTSTRING::CallBack_Clear() {
    // On the typed text itself: its first (characters - 1) characters, whatever their bytes.
    const s32 n = StrLenUTF8(Text.Get());
    if (n > 0) {
        // Zeroed because StrnCpyUTF8 writes no terminator. For two three-byte characters n is 2,
        // so 3 bytes are copied and the zero after them ends the string.
        char kept[256] = {};
        StrnCpyUTF8(kept, Text.Get(), n - 1);
        Text.StrCpy(kept);
    }
    UpdateEditButtons();
}

s32 Dialog_INPUTSTRING::IsWordNotAllowed() { return IsForbiddenWord(Text.Get()) ? TEXT_WORD_NOT_ALLOWED : 0; }

void Dialog_INPUTSTRING::DispatchMessages() {
    // Not part of the chain below: after an automatic validation the keys and clicks are still
    // examined in the same call.
    if (IsAutoCompletion()) CallBack_Enter();
    // At most one branch of this chain runs per call. The erase and enter buttons are tested
    // before the general click, which would otherwise take them for character keys; an id of -1
    // skips its test.
    if (GetKey(MENU_KEY_ERASE, false)) {
        SoundKey(MENU_KEY_ERASE);
        CallBack_Clear();
    } else if (EraseButton >= 0 && ClickedOn(EraseButton)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_Clear();
    } else if (EnterButton >= 0 && ClickedOn(EnterButton)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_Enter();
    } else if (Button_G* clicked = GetButtonClicked()) {
        SoundKey(MENU_KEY_VALID);
        CallBack_ValidOn(clicked);
    }
}

// ---- the kana keyboards
bool Dialog_INPUTSTRINGJPN::IsJapanese() {
    const HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
    // Without a current game manager the answer is false, so the dialog behaves as its base.
    return game && game->GetCurrentLanguage() == 0;
}

void Dialog_INPUTSTRINGJPN::InitDialog() {
    if (!IsJapanese()) {
        Dialog_INPUTSTRING::InitDialog();
        return;
    }
    RebuildPending = false;
    KanaMode = 0;
    KeyboardSet = 0;
    if (Button_G* first = GetButton(ModeButtons[0])) first->SetPushed(true);
    // No kana keys exist until BeforeDialog builds them.
    FirstKeyId = LastKeyId = -1;
}

// Fills each column downwards, then starts the next one to its left, so Dims[0] is the x of the
// rightmost column. With the default sizes, characters 0 to 4 stand at x 0.1 with y from 0.3 to
// 0.52, and character 5 at x 0.045, y 0.3. A hole still takes up its place.
void Dialog_INPUTSTRINGJPN::SetupKeyBoard() {
    if (KanaMode < 0 || KanaMode >= KANA_MODES) return;
    const char* keys = GetKeyboardText(TEXT_KEYBOARD + KanaMode);
    if (!keys) return;
    const s32 n = StrLenUTF8(keys);
    f32 x = Dims[0], y = Dims[1];
    const char* p = keys;
    for (s32 i = 0; i < n; ++i) {
        char c[5];
        GetCharacterUTF8(c, p, 0);
        p += CharBytesUTF8(p);
        // An ASCII blank or the ideographic space leaves a hole.
        if (std::strcmp(c, " ") != 0 && std::strcmp(c, "\xE3\x80\x80") != 0) PushKey(c, x, y);
        if (i % KANA_COLUMN == KANA_COLUMN - 1) {
            y = Dims[1];
            x -= Dims[2] + Dims[4];
        } else {
            y += Dims[3] + Dims[5];
        }
    }
}

void Dialog_INPUTSTRINGJPN::BeforeDialog() {
    // A reopening after a mode change keeps the typed text in every language.
    if (!IsJapanese() && !Reopening) {
        Dialog_INPUTSTRING::BeforeDialog();
        return;
    }
    // The old keys go first, since SetupKeyBoard only adds buttons and would otherwise leave two
    // keyboards.
    ResetKeyBoard();
    SetupKeyBoard();
    // The first kana takes the keys, as the Latin keyboard's first letter does; a first opening
    // starts with an empty name, a reopening for the other set keeps what was typed.
    if (!Reopening) Dialog_MC_Base::BeforeDialog();
    // Has to follow the rebuild, which replaces the key ids.
    if (FirstKeyId >= 0) SelectButton(FirstKeyId);
    if (Reopening)
        UpdateEditButtons();
    else
        Reset();
}

void Dialog_INPUTSTRINGJPN::AfterDialog() {
    RebuildPending = false;
    Dialog_INPUTSTRING::AfterDialog();
}

void Dialog_INPUTSTRINGJPN::UpdateEditButtons() { Dialog_INPUTSTRING::UpdateEditButtons(); }

void Dialog_INPUTSTRINGJPN::CallBack_Clear() { Dialog_INPUTSTRING::CallBack_Clear(); }

void Dialog_INPUTSTRINGJPN::SelectKanaMode(s32 mode) {
    if (mode < 0 || mode >= KANA_MODES) return;
    KanaMode = mode;
    // Mirrors the mode for the base class's GetKeyboardSet.
    KeyboardSet = mode;
    for (s32 m = 0; m < KANA_MODES; ++m)
        if (Button_G* b = GetButton(ModeButtons[m])) b->SetPushed(m == mode);
    // Only a request: Update acts on it once the dialog is hidden, so the keys are not replaced
    // while a click on them is being handled.
    RebuildPending = true;
}

void Dialog_INPUTSTRINGJPN::CallBack_ValidOn(Button_G* key) {
    if (!key || key->GetId() == EnterButton || key->GetId() == EraseButton) return;
    if (IsJapanese())
        for (s32 m = 0; m < KANA_MODES; ++m)
            if (ModeButtons[m] >= 0 && key->GetId() == ModeButtons[m]) {
                // Handled ahead of the base's version, which would treat the mode button as a
                // character key and try to type its added text.
                SelectKanaMode(m);
                ChangeState(DIAL_CLOSING);
                return;
            }
    Dialog_INPUTSTRING::CallBack_ValidOn(key);
}

void Dialog_INPUTSTRINGJPN::Update(f32 dt) {
    // AfterDialog (run as the closing ends, inside the update) clears the flag: the close that a
    // mode change started is remembered across it.
    const bool pending = RebuildPending;
    Dialog_G::Update(dt);
    // Uses the value saved before the base update, together with the hidden state, so an ordinary
    // close does not reopen the dialog.
    if (pending && State == DIAL_HIDDEN) {
        RebuildPending = false;
        ResetKeyBoard();
        // True only during the ChangeState call. A BeforeDialog run inside that call skips Reset
        // and just refreshes the slots, which is how the typed text survives the mode change.
        Reopening = true;
        ChangeState(DIAL_OPENING);
        Reopening = false;
    }
}

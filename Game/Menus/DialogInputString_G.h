// The menus' on-screen keyboards. Dialog_INPUTSTRING is the base of the dialogs in which the player
// types a short text with the remote (a profile name, a player name, a cheat code): it builds a
// keyboard of character buttons from the language text 7700 (pushed after the dialog's own
// buttons, so the key ids follow the script's highest id), keeps the typed text (whole UTF-8
// characters, at most 255 bytes), shows it one character per slot button, erases the last
// character and hands validation to the subclass (CallBack_Enter). Dialog_INPUTSTRINGJPN replaces
// the keyboard, when the game's language is Japanese (language 0), by kana keyboards in columns of
// five (texts 7700 + kana mode) with mode buttons that switch between them; in any other language it
// behaves as its base. Both derive from the save-memory dialog base: the profile-name entry goes on
// into a profile creation. Main thread only, inside the menu manager's update.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Game/Menus/Dialog_MC_Base.h"

// The keyboard texts: 7700 the Latin letters of the language (a blank leaves a hole), 7700 to 7703
// the four kana sets of the Japanese keyboards.
constexpr s32 TEXT_KEYBOARD = 7700;
constexpr s32 KANA_MODES = 4;
// What the word checks answer: an empty name, a forbidden word.
constexpr s32 TEXT_NAME_EMPTY = 7056;
constexpr s32 TEXT_WORD_NOT_ALLOWED = 7057;
// The menu key that erases the last character.
constexpr s32 MENU_KEY_ERASE = 8;

class Dialog_INPUTSTRING : public Dialog_MC_Base {
public:
    // Kept for the dialogs that made keys of their own ids: a key id at or above it is never a
    // button of the script (the script's ids end at 779).
    static constexpr s32 KEY_BUTTON_BASE = 1000;
    static constexpr s32 KANA_COLUMN = 5;

    // ---- Dialog_G's slots ----
    // Empties the slot list and the text (the buttons stay until the dialog is deleted).
    void Remove() override;
    void DispatchMessages() override;
    // Builds the keyboard (once per dialog object).
    void InitDialog() override;
    // The default button selected and Reset, when there is one.
    void MenuActivated() override;
    // The save-memory base's opening, the first key selected, Reset.
    void BeforeDialog() override;

    // ---- this class's slots, in order ----
    // Each slot shows its character, or text 0 centred when the text is shorter.
    virtual void UpdateEditButtons();
    // A key: its character appended while the text has fewer characters than slots.
    virtual void CallBack_ValidOn(Button_G* key);
    // The last character erased (on the typed text itself, whatever its length).
    virtual void CallBack_Clear();
    // The subclass validates the text.
    virtual void CallBack_Enter() = 0;
    // A text id that refuses the typed text, or 0: 7057 for a forbidden word.
    virtual s32 IsWordNotAllowed();
    // The whole text is one of the game's forbidden words, case ignored (the script manager's
    // table; Game/Framework/FrontEndFramework_G.cpp).
    static bool IsForbiddenWord(const char* text);

    // ---- set-up (the subclasses' InitDialog, before the base's) ----
    void SetKeyPerLine(s32 n) { KeysPerLine = n; }
    s32 GetKeyPerLine() const { return KeysPerLine; }
    void SetDimensions(f32 x, f32 y, f32 keyWidth, f32 keyHeight, f32 gapX, f32 gapY);
    f32 GetDimension(s32 i) const { return i >= 0 && i < 6 ? Dims[i] : 0.0f; }
    // Style ids of the menu manager's tables.
    void SetStyles(s32 textStyle, s32 boxStyle) { TextStyleId = textStyle, BoxStyleId = boxStyle; }
    // The same by name (an unknown name is no style).
    void SetStyles(const char* textStyle, const char* boxStyle);
    s32 GetTextStyleId() const { return TextStyleId; }
    s32 GetBoxStyleId() const { return BoxStyleId; }
    // The slot buttons, one per character: their number is the text's maximum length.
    void AddSlotButton(s32 id) { SlotButtons.Add(id); }
    void ClearSlotButtons() { SlotButtons.Empty(); }
    s32 GetNbSlots() const { return SlotButtons.GetSize(); }
    s32 GetSlotButton(s32 i) const { return i >= 0 && i < SlotButtons.GetSize() ? SlotButtons[i] : -1; }
    void SetEnterButton(s32 id) { EnterButton = id; }
    void SetEraseButton(s32 id) { EraseButton = id; }
    s32 GetEnterButton() const { return EnterButton; }
    s32 GetEraseButton() const { return EraseButton; }
    void SetCaption(s32 buttonId, s32 textId) { CaptionButton = buttonId, CaptionText = textId; }
    s32 GetCaptionButton() const { return CaptionButton; }
    s32 GetCaptionText() const { return CaptionText; }
    s32 GetCounter() const { return Counter; }
    s32 GetFirstKeyId() const { return FirstKeyId; }
    s32 GetLastKeyId() const { return LastKeyId; }

    // Empties the text, updates the slots, puts the caption text into the caption button, counter 0.
    void Reset();
    // The Latin keyboard of text 7700 (of GetKeyboardText when a test sets one).
    void SetupUniversalAlphabet();
    // Removes the keys built (first to last key id); the key ids become -1.
    void ResetKeyBoard();

    // ---- the text ----
    const char* GetText() const { return Text.Get(); }
    // Whole characters of valid UTF-8 only, cut to 255 bytes at a character boundary.
    void SetText(const char* text);
    s32 GetNbCharacters() const { return StrLenUTF8(Text.Get()); }
    // Appends one key's text when it is valid UTF-8 and fits within the 255 bytes.
    bool AppendText(const char* keyText);

    // ---- UTF-8 ----
    // The byte length of the character that starts at s (1 for a stray byte, 0 at the end).
    static s32 CharBytesUTF8(const char* s);
    // True when every character is whole and well formed.
    static bool IsValidUTF8(const char* s);
    static s32 StrLenUTF8(const char* s);
    // The first n characters of in (no terminator written: the caller clears out first).
    static void StrnCpyUTF8(char* out, const char* in, s32 n);
    // Character i (from 0) of in, terminated (empty beyond the end); out holds at least 5 bytes.
    static void GetCharacterUTF8(char* out, const char* in, u32 i);
    // At most size - 1 bytes of text into out, cut before a character that would not fit.
    static void CopyBoundedUTF8(char* out, s32 size, const char* text);

    // ---- the least interface the extras' keyboards were written against ----
    void SetNbKeysPerLine(s32 n) { SetKeyPerLine(n); }
    s32 GetNbKeysPerLine() const { return KeysPerLine; }
    void SetTextButtons(s32 a, s32 b = -1, s32 c = -1);
    s32 GetTextButton(s32 i) const { return GetSlotButton(i); }
    void SetCommandKeys(s32 enter, s32 clear) { EnterButton = enter, EraseButton = clear; }
    s32 GetEnterKey() const { return EnterButton; }
    s32 GetClearKey() const { return EraseButton; }
    // The caption button with a text shown at once (added text emptied, second text -1).
    void SetInfo(s32 button, s32 textId);
    void SetInfoText(s32 textId);
    s32 GetInfoButton() const { return CaptionButton; }
    s32 GetInfoText() const { return CaptionText; }
    // The text a key types (its added text).
    static const char* GetKeyText(const Button_G* key);
    s32 GetKeyboardSet() const { return KeyboardSet; }

protected:
    // The keyboard's characters for a text id (the language table; tests replace it).
    virtual const char* GetKeyboardText(s32 textId);
    // Builds one key at (x, y): pushed, selectable, styled, typing c.
    Button_G* PushKey(const char* c, f32 x, f32 y);

    // Fields, in this order.
    s32 KeysPerLine = 9;
    s32 BoxStyleId = -1;
    s32 TextStyleId = -1;
    f32 Dims[6] = {0.1f, 0.3f, 0.05f, 0.05f, 0.005f, 0.005f};
    s32 CaptionText = -1;
    s32 CaptionButton = -1;
    s32 Counter = 0;
    DynArray_Z<long, 2, 1, 1, 4> SlotButtons;
    String_Z<256> Text;
    s32 EnterButton = -1;
    s32 EraseButton = -1;
    s32 FirstKeyId = -1;
    s32 LastKeyId = -1;
    // The kana set shown (the Japanese keyboards; 0 otherwise).
    s32 KeyboardSet = 0;
    // The language whose text 7700 the Latin keyboard was built from (-1: none built).
    s32 BuiltLanguage = -1;
    // The dialog opens again after a kana-mode change.
    bool Reopening = false;
};

// The Japanese keyboards: kana in columns of five, running leftwards, one set per kana mode.
class Dialog_INPUTSTRINGJPN : public Dialog_INPUTSTRING {
public:
    void Update(f32 dt) override;
    // Japanese: no keyboard yet, the first mode button pushed, mode 0 (the save-memory base's
    // InitDialog is not run). Otherwise the base's.
    void InitDialog() override;
    // Japanese: the keyboard of the current mode built afresh; the typed text stays.
    void BeforeDialog() override;
    void AfterDialog() override;
    void UpdateEditButtons() override;
    // Japanese: a mode button selects its mode, closes the dialog and asks for a rebuild.
    void CallBack_ValidOn(Button_G* key) override;
    void CallBack_Clear() override;

    // The kana keyboard of the current mode (none for a mode outside 0 to 3).
    void SetupKeyBoard();
    // The mode buttons (the dialogs of this program define the first two).
    void SetModeButton(s32 mode, s32 id) {
        if (mode >= 0 && mode < KANA_MODES) ModeButtons[mode] = id;
    }
    s32 GetModeButton(s32 mode) const { return mode >= 0 && mode < KANA_MODES ? ModeButtons[mode] : -1; }
    s32 GetKanaMode() const { return KanaMode; }
    bool IsRebuildPending() const { return RebuildPending; }
    // The game's language is Japanese (language 0); tests force it.
    virtual bool IsJapanese();

    // Mode m: its button pushed, the others released, a rebuild once the dialog is hidden (the
    // caller closes the dialog).
    void SelectKanaMode(s32 mode);

    // ---- the least interface the extras' keyboards were written against ----
    void SetKeyboardSetButtons(s32 set0, s32 set1) { ModeButtons[0] = set0, ModeButtons[1] = set1; }
    s32 GetKeyboardSetButton(s32 set) const { return set == 0 || set == 1 ? ModeButtons[set] : -1; }
    void SelectKeyboardSet(s32 set) {
        if (set == 0 || set == 1) SelectKanaMode(set);
    }
    // The dialog opens again after a mode change (the typed text is kept).
    bool IsReopeningForKeySet() const { return Reopening; }

protected:
    // SetButtons[0..1] are the first two mode buttons (the extras' keyboards name them so).
    s32 KanaMode = 0;
    s32 ModeButtons[KANA_MODES] = {-1, -1, -1, -1};
    s32* SetButtons = ModeButtons;
    bool RebuildPending = false;
};

// The on-screen keyboards of the menus: Dialog_INPUTSTRING owns a grid of key buttons it makes
// when it opens, the edited text (UTF-8, at most 255 bytes), the buttons that show it, an info
// button and two command keys it handles itself (validate and clear); Dialog_INPUTSTRINGJPN adds a
// second key set. The dialogs that collect a text derive from them and answer the call-backs.
// (Least form: one key set of capitals and digits, the Japanese second set of the same keys; the
// profile-name dialogs that also use it come with the profile screens.) Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Game/Menus/Dialog_G.h"

class Dialog_INPUTSTRING : public Dialog_G {
public:
    // The first id of the generated key buttons (key k has id KEY_BUTTON_BASE + k).
    static constexpr s32 KEY_BUTTON_BASE = 1000;
    static constexpr s32 MAX_TEXT_BUTTONS = 3;

    // A click on a command key runs its call-back; on any other key, CallBack_ValidOn.
    void DispatchMessages() override;
    // The keys are made afresh, the text buttons show the text.
    void BeforeDialog() override;

    // ---- set-up (the deriving dialogs' InitDialog) ----
    void SetNbKeysPerLine(s32 n) { KeysPerLine = n > 0 ? n : 1; }
    s32 GetNbKeysPerLine() const { return KeysPerLine; }
    // The key grid: first key's x and y, key width and height, gaps across and down.
    void SetDimensions(f32 x, f32 y, f32 w, f32 h, f32 gapX, f32 gapY);
    f32 GetDimension(s32 i) const { return i >= 0 && i < 6 ? Dims[i] : 0.0f; }
    void SetStyles(const char* textStyle, const char* boxStyle);
    const Name_Z& GetKeyTextStyle() const { return KeyTextStyle; }
    const Name_Z& GetKeyBoxStyle() const { return KeyBoxStyle; }
    // Up to three buttons that show the edited text (ids < 0 end the list).
    void SetTextButtons(s32 a, s32 b = -1, s32 c = -1);
    s32 GetTextButton(s32 i) const { return i >= 0 && i < MAX_TEXT_BUTTONS ? TextButtons[i] : -1; }
    void SetCommandKeys(s32 enter, s32 clear) { EnterKey = enter, ClearKey = clear; }
    s32 GetEnterKey() const { return EnterKey; }
    s32 GetClearKey() const { return ClearKey; }
    // The info button and the text id it shows (its extra text cleared).
    void SetInfo(s32 button, s32 textId);
    void SetInfoText(s32 textId);
    s32 GetInfoButton() const { return InfoButton; }
    s32 GetInfoText() const { return InfoText; }

    // ---- the text ----
    void Reset() { Text.Empty(); }
    const char* GetText() const { return Text.Get(); }
    void SetText(const char* text) { Text.StrCpy(text); }
    // Appends a key's text when it fits within the 255 bytes.
    bool AppendText(const char* keyText);
    // The number of UTF-8 characters of the text.
    s32 GetNbCharacters() const;
    static s32 CountCharacters(const char* utf8);

    // ---- the call-backs ----
    virtual void CallBack_Enter() {}
    // A key other than the command keys: its text appended, the text buttons refreshed.
    virtual void CallBack_ValidOn(Button_G* key);
    virtual void CallBack_Clear() {
        Reset();
        UpdateEditButtons();
    }
    // The text buttons show the edited text.
    virtual void UpdateEditButtons();
    // The text a key types (its extra text).
    static const char* GetKeyText(const Button_G* key);
    // The key set the grid shows (0; the Japanese keyboards also 1).
    s32 GetKeyboardSet() const { return KeyboardSet; }

protected:
    // Removes the generated keys and makes those of the current set.
    virtual void BuildKeys();
    // The characters of set n, one key each.
    virtual const char* GetKeySetCharacters(s32 set) const;

    String_Z<256> Text;
    s32 KeysPerLine = 9;
    f32 Dims[6] = {0.1f, 0.3f, 0.05f, 0.05f, 0.005f, 0.005f};
    Name_Z KeyTextStyle;
    Name_Z KeyBoxStyle;
    s32 TextButtons[MAX_TEXT_BUTTONS] = {-1, -1, -1};
    s32 EnterKey = -1;
    s32 ClearKey = -1;
    s32 InfoButton = -1;
    s32 InfoText = -1;
    s32 KeyboardSet = 0;
};

// The Japanese keyboard: two key sets, each chosen by a button of the dialog.
class Dialog_INPUTSTRINGJPN : public Dialog_INPUTSTRING {
public:
    void SetKeyboardSetButtons(s32 set0, s32 set1) { SetButtons[0] = set0, SetButtons[1] = set1; }
    s32 GetKeyboardSetButton(s32 set) const { return set == 0 || set == 1 ? SetButtons[set] : -1; }
    // Set 0 or 1: its button pushed, the other released; the keys are made again when the dialog
    // reopens (the caller starts the closing transition).
    void SelectKeyboardSet(s32 set);
    // The dialog hidden after a set change opens again with the new keys.
    void Update(f32 dt) override;
    // The dialog opens again after a key-set change (the edited text is kept).
    bool IsReopeningForKeySet() const { return Reopening; }

protected:
    const char* GetKeySetCharacters(s32 set) const override;
    s32 SetButtons[2] = {-1, -1};
    bool SetChangePending = false;
    bool Reopening = false;
};

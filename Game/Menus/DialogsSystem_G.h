// The dialogs that serve every other: the message box (dialog 69) with up to three answers that
// call the opener's handlers, its twin for the shop (70), the alert (71) shown while a remote is
// missing, and the base of dialogs that show pictures of a material library of the current level
// (the library is loaded before they open and freed when they close). Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Game/Menus/Dialog_G.h"

// The shared message box: the opener's parameter block, the opener (the last one that opened it)
// and its four buttons.
class Dialog_MSGBOX : public Dialog_G {
public:
    // Button ids of MSGBOX.
    static constexpr s32 TEXT_BUTTON = 767, YES_BUTTON = 768, NO_BUTTON = 769, CONTINUE_BUTTON = 770;

    void InitDialog() override;
    // The buttons, texts and selection of the box's type; the pointer shown; the keys start afresh.
    void BeforeDialog() override;
    // The pointer hidden again when the box had shown it.
    void AfterDialog() override;
    // The answer of the frame (at most one).
    void DispatchMessages() override;
    // While focused, the opener's per-frame handler runs.
    void UpdateFocusedDialog(f32 dt) override;

    // The opener focused, the box closing, then the opener's handler of that answer.
    void CallBack_Yes();
    void CallBack_No();
    void CallBack_Continue();

    void SetParam(const MsgBoxParam& param) { Param = param; }
    const MsgBoxParam& GetParam() const { return Param; }
    void SetOpener(Dialog_G* opener) { Opener = opener; }
    Dialog_G* GetOpener() const { return Opener; }
    s32 GetTextButtonId() const { return TextButton; }
    s32 GetYesButtonId() const { return YesButton; }
    s32 GetNoButtonId() const { return NoButton; }
    s32 GetContinueButtonId() const { return ContinueButton; }

protected:
    s32 TextButton = TEXT_BUTTON, YesButton = YES_BUTTON, NoButton = NO_BUTTON, ContinueButton = CONTINUE_BUTTON;
    bool PointerWasVisible = true;
    Dialog_G* Opener = nullptr;
    MsgBoxParam Param;

private:
    void Answer(DialogCallback MsgBoxParam::*which, void (Dialog_G::*store)(DialogCallback),
                void (Dialog_G::*call)());
};

// The shop's message box: its own buttons, and it fades without sliding.
class Dialog_SHOPMSGBOX : public Dialog_MSGBOX {
public:
    static constexpr s32 TEXT_BUTTON = 773, YES_BUTTON = 774, NO_BUTTON = 775, CONTINUE_BUTTON = 776;
    void InitDialog() override;
    void BeforeDialog() override;
};

// The alert over every dialog; it takes no input and closes only through StopAlert.
class Dialog_ALERT : public Dialog_G {
public:
    static constexpr s32 TEXT_BUTTON = 779;
    void DispatchMessages() override {}
    void InitDialog() override {}
    // The pointer hidden while the alert is up (shown again after when it was shown).
    void BeforeDialog() override;
    void AfterDialog() override;
    void SetTextId(s32 textId) {
        TextId = textId;
        if (Button_G* text = GetButton(TEXT_BUTTON)) text->SetTextId(textId, -1);
    }
    s32 GetTextId() const { return TextId; }

protected:
    s32 TextId = -1;
    bool PointerHiddenByAlert = false;
};

// The base of dialogs that show pictures of a material library of the current level.
class Dialog_LoadMaterialLib : public Dialog_G {
public:
    void DispatchMessages() override {}
    // The library is asked for when it is not in memory.
    virtual void LoadBeforeDialog();
    // True once the dialog may close: the library freed (nothing to free for no library).
    virtual bool FinishDialog();
    // The library is in memory (or there is none to wait for).
    bool IsLibraryLoaded();
    void SetLibraryName(const Name_Z& name) { LibraryName = name; }
    const Name_Z& GetLibraryName() const { return LibraryName; }
    bool IsLoaded() const { return Loaded; }

protected:
    Name_Z LibraryName;
    bool Loaded = false;
};

// The message box, its shop twin and the alert: the answer buttons of each kind of box, its
// answers (the opener focused and the box closed before the opener's handler runs, so the handler
// may open the next box at once), the pointer shown during a box and hidden during an alert.
#include "Game/Menus/DialogsSystem_G.h"

#include "Game/Menus/MenuManager_G.h"

namespace {
// Which answer buttons a kind of box shows and which is selected at opening.
struct MsgBoxLook_G {
    bool Yes, No, Continue;
    s32 Selected;  // 0 yes, 1 no, 2 continue, 3 yes or no by the default, -1 none
};
constexpr MsgBoxLook_G kMsgBoxLooks[9] = {
    {true, false, false, 0},   // 0 YES
    {true, true, false, 3},    // 1 YES, NO
    {false, false, true, 2},   // 2 CONTINUE with the yes text
    {true, true, false, 3},    // 3
    {true, true, false, 3},    // 4
    {true, true, false, 3},    // 5
    {false, false, false, -1}, // 6 waits for StopMsgBox
    {false, false, false, -1}, // 7 validate and back answer
    {true, true, true, 1},     // 8 YES, NO, CONTINUE
};
// The box slides in and out; the shop's box fades.
constexpr u32 kSlide = 2;
constexpr u32 kFade = 1;

void ShowButton(Dialog_G& d, s32 id, bool shown, s32 textId) {
    Button_G* b = d.GetButton(id);
    if (!b) return;
    b->SetHidden(!shown);
    if (shown) b->SetTextId(textId, -1);
}
}  // namespace

void Dialog_MSGBOX::InitDialog() {
    TextButton = TEXT_BUTTON, YesButton = YES_BUTTON, NoButton = NO_BUTTON, ContinueButton = CONTINUE_BUTTON;
}

void Dialog_MSGBOX::BeforeDialog() {
    PointerWasVisible = true;
    if (Manager) {
        if (Manager->IsHideMouse()) {
            Manager->UnHideMouse();
            PointerWasVisible = false;
        }
        Manager->ResetKeys();
    }
    SetTransitionFlags(kSlide);
    SetMsgBoxYes(Param.Yes);
    SetMsgBoxNo(Param.No);
    SetMsgBoxContinue(Param.Continue);
    SetMsgBoxUpdate(Param.Update);
    if (Button_G* text = GetButton(TextButton)) {
        text->SetAddText(Param.Text.Get()[0] ? Param.Text.Get() : nullptr);
        text->SetTextId(Param.MessageTextId, -1);
    }
    for (s32 id : {ContinueButton, YesButton, NoButton})
        if (Button_G* b = GetButton(id)) b->SetHidden(true);
    const s32 type = Param.Type;
    // A kind outside 0 to 8 shows no answer: nothing stays selected, so no hidden button answers
    // and only StopMsgBox closes the box.
    if (type < 0 || type > 8) {
        SelectButton(static_cast<Button_G*>(nullptr));
        return;
    }
    const MsgBoxLook_G& look = kMsgBoxLooks[type];
    ShowButton(*this, YesButton, look.Yes, Param.TTYes);
    ShowButton(*this, NoButton, look.No, Param.TTNo);
    ShowButton(*this, ContinueButton, look.Continue, type == MSGBOX_CONTINUE ? Param.TTYes : Param.TTContinue);
    switch (look.Selected) {
    case 0: SelectButton(YesButton); break;
    case 1: SelectButton(NoButton); break;
    case 2: SelectButton(ContinueButton); break;
    case 3: SelectButton(Param.DefaultOnYes ? YesButton : NoButton); break;
    default: SelectButton(static_cast<Button_G*>(nullptr)); break;
    }
}

void Dialog_MSGBOX::AfterDialog() {
    if (!PointerWasVisible) {
        if (Manager) Manager->HideMouse();
        PointerWasVisible = true;
    }
}

void Dialog_MSGBOX::Answer(DialogCallback MsgBoxParam::*which, void (Dialog_G::*store)(DialogCallback),
                           void (Dialog_G::*call)()) {
    Dialog_G* opener = Opener;
    if (opener) opener->ChangeState(DIAL_FOCUSED);
    ChangeState(DIAL_CLOSING);
    const DialogCallback cb = Param.*which;
    if (!cb || !opener) return;
    (opener->*store)(cb);
    (opener->*call)();
}

void Dialog_MSGBOX::CallBack_Yes() { Answer(&MsgBoxParam::Yes, &Dialog_G::SetMsgBoxYes, &Dialog_G::CallMsgBoxYes); }

void Dialog_MSGBOX::CallBack_No() { Answer(&MsgBoxParam::No, &Dialog_G::SetMsgBoxNo, &Dialog_G::CallMsgBoxNo); }

void Dialog_MSGBOX::CallBack_Continue() {
    Answer(&MsgBoxParam::Continue, &Dialog_G::SetMsgBoxContinue, &Dialog_G::CallMsgBoxContinue);
}

void Dialog_MSGBOX::DispatchMessages() {
    const s32 type = Param.Type;
    if (type == MSGBOX_KEYS) {
        if (GetKey(MENU_KEY_VALID, false)) {
            SoundKey(MENU_KEY_VALID);
            CallBack_Yes();
        } else if (GetKey(MENU_KEY_BACK, false)) {
            SoundKey(MENU_KEY_BACK);
            CallBack_No();
        }
        return;
    }
    if (ClickedOn(ContinueButton)) {
        SoundKey(MENU_KEY_VALID);
        if (type == MSGBOX_YESNOCONTINUE) CallBack_Continue();
        else CallBack_Yes();
        return;
    }
    if (ClickedOn(YesButton)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_Yes();
    } else if (ClickedOn(NoButton)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_No();
    }
}

void Dialog_MSGBOX::UpdateFocusedDialog(f32 dt) {
    Dialog_G::UpdateFocusedDialog(dt);
    if (!Param.Update || !Opener) return;
    Opener->SetMsgBoxUpdate(Param.Update);
    Opener->CallMsgBoxUpdate(dt);
}

void Dialog_SHOPMSGBOX::InitDialog() {
    TextButton = TEXT_BUTTON, YesButton = YES_BUTTON, NoButton = NO_BUTTON, ContinueButton = CONTINUE_BUTTON;
}

void Dialog_SHOPMSGBOX::BeforeDialog() {
    Dialog_MSGBOX::BeforeDialog();
    SetTransitionFlags(kFade);
}

void Dialog_ALERT::BeforeDialog() {
    PointerHiddenByAlert = false;
    if (Manager && !Manager->IsHideMouse()) {
        Manager->HideMouse();
        PointerHiddenByAlert = true;
    }
}

void Dialog_ALERT::AfterDialog() {
    if (PointerHiddenByAlert && Manager) Manager->UnHideMouse();
    PointerHiddenByAlert = false;
}


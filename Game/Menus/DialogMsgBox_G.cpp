// A dialog's message boxes and alert (the manager's shared dialogs 69, 70 and 71 opened over it), the
// handlers a box calls back, the check for a second controller, and the dialog's random voices.
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Platform/OS/OS.h"


// Moves control between a dialog and a box drawn over it. Opening a box gives it the parameters
// and its opener, then drops the opener to DIAL_SHOWN, where the base update reads no input;
// StopMsgBox closes the box and puts the opener back to DIAL_FOCUSED. The CallMsgBox functions run
// the handler stored in the dialog, if one is set. The alert has no such exchange: the dialog that
// starts it keeps its own state.
void MsgBoxParam::SetType(MSBBOX_TYPE type) {
    Type = type;
    switch (type) {
    case MSGBOX_YES: TTYes = 324; break;
    case MSGBOX_YESNO: TTYes = 324, TTNo = 325; break;
    case MSGBOX_CONTINUE: TTYes = 261; break;
    case MSGBOX_YESNO_2: TTYes = 261, TTNo = 262; break;
    case MSGBOX_YESNO_3: TTYes = 753, TTNo = 752; break;
    // This case reads MessageTextId, so the message must be set before SetType is called: 306
    // gives 383 and 382, any other id 381 and 380.
    case MSGBOX_YESNO_4:
        if (MessageTextId == 306) TTYes = 383, TTNo = 382;
        else TTYes = 381, TTNo = 380;
        break;
    case MSGBOX_YESNOCONTINUE: TTYes = 324, TTNo = 753, TTContinue = 752; break;
    default: break;
    }
}

void Dialog_G::OpenMsgBox(s32 boxId, MsgBoxParam& param) {
    // The cast also gives null when the id belongs to a dialog of another class; the opener then
    // keeps its focus.
    Dialog_MSGBOX* box = Manager ? dynamic_cast<Dialog_MSGBOX*>(Manager->GetDialog(boxId)) : nullptr;
    if (!box) return;
    box->SetParam(param);
    box->SetOpener(this);
    box->ChangeState(DIAL_OPENING);
    ChangeState(DIAL_SHOWN);
    // For whoever reads the log: the box and its message (a text of its own has no id).
    OSReport("Dialog %d: message box %d, text %d\n", static_cast<int>(Id), static_cast<int>(boxId),
             static_cast<int>(param.MessageTextId));
}

void Dialog_G::StartMsgBox(MsgBoxParam& param) { OpenMsgBox(DIALOG_ID_MSGBOX, param); }

void Dialog_G::StartShopMsgBox(MsgBoxParam& param) { OpenMsgBox(DIALOG_ID_SHOPMSGBOX, param); }

void Dialog_G::StopMsgBox() {
    Dialog_MSGBOX* box = Manager ? dynamic_cast<Dialog_MSGBOX*>(Manager->GetDialog(DIALOG_ID_MSGBOX)) : nullptr;
    // A box already closing is left alone, because ChangeState zeroes the state timer and would
    // start the closing over.
    if (!box || box->GetState() == DIAL_HIDDEN || box->GetState() == DIAL_CLOSING) return;
    box->ChangeState(DIAL_CLOSING);
    if (Dialog_G* opener = box->GetOpener()) opener->ChangeState(DIAL_FOCUSED);
}

void Dialog_G::StartAlert(s32 textId, bool immediate) {
    Dialog_ALERT* alert = Manager ? dynamic_cast<Dialog_ALERT*>(Manager->GetDialog(DIALOG_ID_ALERT)) : nullptr;
    if (!alert) return;
    alert->SetTextId(textId);
    // The base update never moves a dialog on from DIAL_SHOWN, so an immediate alert skips the
    // opening transition and does not take the focus that ends it.
    alert->ChangeState(immediate ? DIAL_SHOWN : DIAL_OPENING);
    OSReport("Dialog %d: alert, text %d\n", static_cast<int>(Id), static_cast<int>(textId));
}

void Dialog_G::StopAlert() {
    Dialog_G* alert = Manager ? Manager->GetDialog(DIALOG_ID_ALERT) : nullptr;
    if (!alert || alert->GetState() == DIAL_HIDDEN || alert->GetState() == DIAL_CLOSING) return;
    alert->ChangeState(DIAL_CLOSING);
}

void Dialog_G::CallMsgBoxYes() {
    if (YesCallback) (this->*YesCallback)();
}

void Dialog_G::CallMsgBoxNo() {
    if (NoCallback) (this->*NoCallback)();
}

void Dialog_G::CallMsgBoxContinue() {
    if (ContinueCallback) (this->*ContinueCallback)();
}

void Dialog_G::CallMsgBoxUpdate(f32 dt) {
    if (UpdateCallback) (this->*UpdateCallback)(dt);
}

bool Dialog_G::CheckPad2() {
    if (GetNbPadConnected() >= 2 || GetSecondPlayerPad() != -1) return true;
    MsgBoxParam param;
    param.SetType(MSGBOX_WAIT);
    param.MessageTextId = GetFirstPlayerPadKind() == 5 ? TEXT_SECOND_PAD_NO_NUNCHUK : TEXT_SECOND_PAD;
    param.Update = &Dialog_G::UpdatePad2;
    StartMsgBox(param);
    // The caller stops its dispatch: the dialog waits under the box without input.
    return false;
}

void Dialog_G::UpdatePad2(f32 dt) {
    (void)dt;
    // Runs on the dialog that opened the box, so StopMsgBox hands the focus back to it once a
    // second player's pad is known.
    if (GetSecondPlayerPad() != -1) StopMsgBox();
}

// ---- voices ----

void Dialog_G::PlayRandomSound(f32 dt) {
    (void)dt;
    if (State != DIAL_FOCUSED || RandomVoices.GetSize() == 0 || !Manager) return;
    // The upper bound is the last index, so three entries ask for 0 to 2. An entry of -1 is a
    // silent draw, and repeating it makes voices rarer.
    const s32 value = RandomVoices[Alea(0, RandomVoices.GetSize() - 1)];
    if (value == -1) return;
    const char* name = Manager->GetMenuVoiceName(value);
    if (!name) return;
    VoiceTrack = Manager->PlayVoiceStream(name);
    Manager->SetVoiceCountdown(Manager->GetVoiceDuration(VoiceTrack));
    Manager->SetVoiceTrack(VoiceTrack);
    Manager->SetCurrentVoice(value);
    Manager->SetTimeSinceVoice(0.0f);
}

void Dialog_G::StopCurrentSound() {
    SoundManager_Z* sounds = gData.SoundMgr;
    if (!sounds || VoiceTrack < 0) return;
    if (sounds->IsStreamPlaying(VoiceTrack)) sounds->StopStreamSound(VoiceTrack, 0.0f);
    // Forgetting the track makes a second call return early instead of stopping a stream that may
    // have reused the number.
    VoiceTrack = -1;
}

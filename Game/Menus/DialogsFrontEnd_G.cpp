// The boot dialogs: the start-language choice, the legal notice, the title screen.
#include "Game/Menus/DialogsFrontEnd_G.h"

#include <cstdio>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Menus/FrontEndServices_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"

namespace {

HVBGameMgr_G* BootGame() { return HVBGameMgr_G::GetCurrent(); }

s32 CurrentLanguageId() {
    const HVBGameMgr_G* game = BootGame();
    // With no game the answer is -1, which is not language 0, so NameEntryDialog then picks the
    // ordinary name entry.
    return game ? game->GetCurrentLanguage() : -1;
}

}  // namespace

// ---- STARTLANG
bool Dialog_STARTLANG::SingleLanguage() const { return Manager && Manager->IsSingleLanguage(); }

void Dialog_STARTLANG::InitDialog() {
    Dialog_MC_Base::InitDialog();
    Phase = STARTLANG_WAITFADE;
    PhaseTimer = 0.0f;
    FrontEndServices_G& fe = FrontEnd();
    // With a single language there is nothing to ask: the manager is told so and the language is
    // set here, without a button.
    if (fe.GetNbLanguages() == 1) {
        fe.SetDrawLoadingText();
        if (Manager) Manager->SetSingleLanguage(true);
        FrontEndLanguage_G only;
        if (fe.GetLanguage(0, only))
            if (HVBGameMgr_G* game = BootGame()) game->SetCurrentLanguage(only.LanguageId);
    }
    // Read back from the manager, so BeforeDialog and DispatchMessages follow the same flag. No
    // language buttons are made in this case.
    if (SingleLanguage()) {
        if (Button_G* b = GetButton(FOND_LANGUAGE)) b->SetHidden(true);
        if (Button_G* b = GetButton(VALIDOK)) b->SetHidden(true);
        return;
    }
    if (Button_G* b = GetButton(FOND_LANGUAGE)) b->SetHidden(false);
    if (Button_G* b = GetButton(VALIDOK)) b->SetHidden(false);
    const s32 textStyle = Manager ? Manager->GetStyleTextIdByName(Name_Z("text_startlang")) : -1;
    for (s32 i = 0; i < fe.GetNbLanguages(); ++i) {
        FrontEndLanguage_G lang;
        if (!fe.GetLanguage(i, lang)) continue;
        Button_G* b = PushButton();
        if (!b) break;
        // Tied to entry 0, so if that entry cannot be read no default is set here; BeforeDialog
        // checks the id before selecting it.
        if (i == 0) SetDefaultButtonId(b->GetId());
        b->SetTextId(lang.TextId, -1);
        b->SetCyclicAnimated(true);
        b->SetSelectable(true);
        b->SetTextStyle(textStyle);
        // Placed by the entry's index, not by the buttons made: entry 2 sits at y = 0.4, and an
        // entry that could not be read leaves its row empty.
        b->SetPosAndSize(0.3f, 0.2f + 0.1f * static_cast<f32>(i), 0.4f, 0.09f);
        // CallBack_Valid reads the language back from user value 1.
        b->SetUserValue1(lang.LanguageId);
        b->SetUserValue2(lang.Third);
    }
}

void Dialog_STARTLANG::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    FrontEnd().ReadSaveDirectory(false);
    FrontEnd().ResetPadIdleTimer();
    if (!Manager) return;
    if (!SingleLanguage()) {
        // The pointer is needed just when there is a list to choose from; AfterDialog hides it
        // again.
        Manager->UnHideMouse();
        if (DefaultButtonId >= 0) SelectButton(DefaultButtonId);
    } else {
        Manager->HideMouse();
    }
}

void Dialog_STARTLANG::AfterDialog() {
    FrontEnd().SetDrawLoadingText();
    if (Manager) Manager->HideMouse();
}

void Dialog_STARTLANG::UpdateFocusedDialog(f32 dt) {
    Dialog_MC_Base::UpdateFocusedDialog(dt);
    PhaseTimer += dt;
}

s32 Dialog_STARTLANG::PadAlertText() {
    if (FrontEnd().GetControllerKind() == CONTROLLER_KIND_NUNCHUK) return TEXT_PAD_ALERT_NUNCHUK;
    // Text 470 uses the "player" variable, so it must be set before the id is handed to the alert.
    FrontEnd().AddTextVariable("player", "1");
    return TEXT_PAD_ALERT;
}

void Dialog_STARTLANG::ChangeStartLangState(s32 state) {
    // Entering a phase through here restarts its timer and runs its entry action. CallBack_Valid
    // and the end of the single-language exit write Phase directly and so skip both.
    Phase = state;
    PhaseTimer = 0.0f;
    if (state == STARTLANG_CHECKMEMORY) {
        StopAlert();
        StartAlert(TEXT_CHECKING_MEMORY, true);
    } else if (state == STARTLANG_CHOOSING) {
        // Takes down the controller alert that may still be up from the wait for a pad.
        StopAlert();
    }
}

void Dialog_STARTLANG::DispatchMessages() {
    FrontEndServices_G& fe = FrontEnd();
    // The usual path is fade, pad check, wait for a pad if none is connected, choice, done. A call
    // handles one phase, so a change made here takes effect at the next call.
    switch (Phase) {
    case STARTLANG_WAITFADE: {
        // Without a shared HUD no fade runs.
        GlobalInGameDatas_G* hud = Manager ? Manager->GetSharedHud() : nullptr;
        if (!hud || hud->GetFadeState() == 0) ChangeStartLangState(STARTLANG_CHECKPAD);
        break;
    }
    case STARTLANG_CHECKPAD:
        if (fe.GetNbPadConnected() == 0) {
            StartAlert(PadAlertText(), false);
            fe.SetPlayerNeedStart(0);
            // CHOOSING also ends the loading picture, but it cannot be reached before a pad is
            // connected, so it is ended here for the alert.
            fe.EndLoadingPicture();
            ChangeStartLangState(STARTLANG_WAITPAD);
        } else {
            ChangeStartLangState(STARTLANG_CHOOSING);
        }
        break;
    case STARTLANG_WAITPAD:
        if (fe.GetNbPadConnected() == 0) {
            // The text is set again on each call while waiting, because the controller kind, and
            // with it the right alert, can change. The cast guards against the id naming another
            // type of dialog.
            if (Manager)
                if (auto* alert = dynamic_cast<Dialog_ALERT*>(Manager->GetDialog(DIALOG_ID_ALERT)))
                    alert->SetTextId(PadAlertText());
        } else {
            ChangeStartLangState(STARTLANG_CHOOSING);
        }
        break;
    case STARTLANG_CHECKMEMORY:
        break;
    case STARTLANG_CHOOSING:
        // Pad checking is switched on from this phase on, once the dialog's own wait for a pad is
        // over.
        if (Manager) Manager->SetMustCkeckPad(true);
        fe.EndLoadingPicture();
        // A single language or automatic play goes on without a click; in automatic play the
        // current language stays.
        if (SingleLanguage() || IsAutoCompletion()) {
            ChangeStartLangState(STARTLANG_DONE);
            break;
        }
        if (Button_G* clicked = GetButtonClicked()) {
            SoundKey(MENU_KEY_VALID);
            CallBack_Valid(clicked);
        }
        break;
    case STARTLANG_DONE:
        if (!Manager) break;
        if (!SingleLanguage()) {
            Manager->ChangeDialog(this, DIALOG_ID_LEGALTEXT, kLeaveBack);
        } else {
            // No choice was shown: LEGALTEXT opens without the scenery's page turn.
            ChangeState(DIAL_CLOSING);
            // This branch does the change by hand: this dialog closes, LEGALTEXT is named as the
            // next one and opened, and the manager is set running.
            Manager->SetNextDialog(DIALOG_ID_LEGALTEXT);
            if (Dialog_G* legal = Manager->GetDialog(DIALOG_ID_LEGALTEXT)) legal->ChangeState(DIAL_OPENING);
            Manager->ChangeState(MenuManager_G::MENUSTATE_RUNNING);
            // Once only.
            Phase = STARTLANG_DONE + 1;
        }
        break;
    default:
        // The single-language exit leaves Phase one past STARTLANG_DONE, which lands here, so its
        // steps are not repeated.
        break;
    }
}

void Dialog_STARTLANG::CallBack_Valid(Button_G* button) {
    if (!button) return;
    // A negative id leaves the language as it is, but the dialog moves on all the same.
    if (button->GetUserValue1() >= 0)
        if (HVBGameMgr_G* game = BootGame()) game->SetCurrentLanguage(button->GetUserValue1());
    Phase = STARTLANG_DONE;
}

void Dialog_STARTLANG::CallBack_ContinueWithoutSaving() {
    Dialog_MC_Base::CallBack_ContinueWithoutSaving();
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_LEGALTEXT, kLeaveBack);
}

// ---- LEGALTEXT
void Dialog_LEGALTEXT::BeforeDialog() {
    Dialog_LoadMaterialLib::BeforeDialog();
    char name[16];
    // Each language has its own library: language 2 gives "LEG_2_L". The name must be ready before
    // LoadBeforeDialog is called.
    std::snprintf(name, sizeof name, "LEG_%d_L", GetLanguage(false));
    LibraryName = Name_Z(name);
    Shown = false;
    DisplayTimer = 0.0f;
    LoadBeforeDialog();
    if (Manager) Manager->HideMouse();
    // Hidden until the library has loaded; UpdateFocusedDialog shows it again with the picture.
    if (Button_G* image = GetButton(IMAGE)) image->SetHidden(true);
}

void Dialog_LEGALTEXT::UpdateFocusedDialog(f32 dt) {
    Dialog_LoadMaterialLib::UpdateFocusedDialog(dt);
    if (!Shown) {
        // The clock starts once the picture is up, so a slow load does not shorten the time the
        // notice can be read.
        if (!IsLibraryLoaded()) return;
        Shown = true;
        DisplayTimer = 0.0f;
        styleBitmap style;
        style.SetAll(Name_Z("LOADING_BITMAP"), 0.0f, 0.0f, 1.0f, 1.0f);
        style.SetMaterials();
        if (Button_G* image = GetButton(IMAGE)) {
            image->SetSpecificBitmap(style);
            image->SetHidden(false);
        }
        // The frame that shows the picture is not counted; its dt had passed before the notice was
        // visible.
        return;
    }
    // The order of the test below matters: FinishDialog, which frees the library, is not asked
    // before the six seconds are over, so the picture keeps its material until then.
    DisplayTimer += dt;
    // FinishDialog is asked every frame until it agrees (the library freed).
    if (DisplayTimer >= FRONTEND_LEGAL_TIME && FinishDialog() && Manager)
        Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_PRESSSTART, false);
}

// ---- PRESSSTART
s32 Dialog_PRESSSTART::NameEntryDialog() const {
    return CurrentLanguageId() == 0 ? DIALOG_ID_ENTERPROFILENAMEJPN : DIALOG_ID_ENTERPROFILENAME;
}

void Dialog_PRESSSTART::ShowButton(s32 id, bool shown) {
    if (Button_G* b = GetButton(id)) b->SetHidden(!shown);
}

void Dialog_PRESSSTART::InitDialog() {
    Dialog_MC_Base::InitDialog();
    Phase = PRESSSTART_WAITSTART;
    PhaseTimer = 0.0f;
}

void Dialog_PRESSSTART::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    FrontEnd().ReadSaveDirectory(true);
    Dialog_G::BeforeDialog();
    if (Button_G* logo = GetButton(LOGO)) {
        char name[16];
        // The logo depends on the language: language 2 gives "TAM_LOGO_2".
        std::snprintf(name, sizeof name, "TAM_LOGO_%d", GetLanguage(false));
        const Name_Z n(name);
        logo->SetBitmapNames(n, n, n, n, n);
        logo->SetBitmapsMaterial();
    }
    if (Manager) {
        Manager->HideMouse();
        Manager->SetBackgroundColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
    ShowButton(PRESS, true);
    ShowButton(LOGO, true);
    // The skip prompt, the backdrop and the warning start hidden; ChangePressStartState shows them
    // when their phases begin.
    ShowButton(PRESSX, false);
    ShowButton(FOND, false);
    ShowButton(AUTOSAVEWARNING, false);
    // Stays on while the title waits for start; CallBack_PressStart turns it off.
    if (Manager) Manager->SetSelfRunning(true);
    // Cleared on each opening, otherwise a second visit would stop in the last phase and never ask
    // for the next dialog.
    Leaving = false;
    ChangePressStartState(PRESSSTART_WAITSTART);
}

void Dialog_PRESSSTART::AfterDialog() {
    if (!Manager) return;
    // Pad checking is also switched on when the skippable warning begins, but the debug shortcut
    // goes round that phase, so leaving the dialog makes sure of it.
    Manager->SetMustCkeckPad(true);
    Manager->UnHideMouse();
}

void Dialog_PRESSSTART::UpdateFocusedDialog(f32 dt) {
    Dialog_MC_Base::UpdateFocusedDialog(dt);
    PhaseTimer += dt;
}

void Dialog_PRESSSTART::ChangePressStartState(s32 state) {
    // Phase and timer change before the entry action. The waiting and memory-ready phases have no
    // entry action, so for them this is all that happens.
    Phase = state;
    PhaseTimer = 0.0f;
    if (state == PRESSSTART_READMEMORY) {
        StopAlert();
        StartAlert(TEXT_CHECKING_MEMORY, true);
    } else if (state == PRESSSTART_WARNING) {
        StopAlert();
        // The backdrop and the warning stay up through the skippable phase, until
        // CallBack_SkipAutosaveWarning hides them.
        ShowButton(FOND, true);
        ShowButton(AUTOSAVEWARNING, true);
    } else if (state == PRESSSTART_WARNINGSKIPPABLE) {
        if (Manager) Manager->SetMustCkeckPad(true);
        ShowButton(PRESSX, true);
    }
}

void Dialog_PRESSSTART::CallBack_PressStart() {
    SoundKey(MENU_KEY_VALID);
    if (Manager) Manager->SetSelfRunning(false);
    ShowButton(PRESS, false);
    ShowButton(LOGO, false);
    ChangePressStartState(PRESSSTART_WARNING);
}

void Dialog_PRESSSTART::CallBack_SkipAutosaveWarning() {
    PhaseTimer = 0.0f;
    // Puts up the memory-check alert and restarts the timer, so the check's delay counts from the
    // moment of the skip.
    ChangePressStartState(PRESSSTART_READMEMORY);
    ShowButton(FOND, false);
    ShowButton(AUTOSAVEWARNING, false);
    ShowButton(PRESSX, false);
}

void Dialog_PRESSSTART::DispatchMessages() {
    switch (Phase) {
    case PRESSSTART_WAITSTART:
        if (IsAutoCompletion()) {
            CallBack_PressStart();
        } else if (GetKey(MENU_KEY_START, false)) {
            SoundKey(MENU_KEY_START);
            CallBack_PressStart();
        }
        break;
    case PRESSSTART_WARNING:
        // Until the time has passed the validate key is not read, so the warning cannot be
        // skipped; after it the prompt appears and the next phase waits for that key.
        if (PhaseTimer > FRONTEND_WARNING_TIME) {
            ShowButton(PRESSX, true);
            // With the debug tools on, the start key skips the warning at once, without the wait.
            ChangePressStartState(PRESSSTART_WARNINGSKIPPABLE);
        } else if (Manager && Manager->AreDebugToolsOn() && GetKey(MENU_KEY_START, false)) {
            SoundKey(MENU_KEY_START);
            CallBack_SkipAutosaveWarning();
        }
        break;
    case PRESSSTART_READMEMORY:
        // The alert stays up for a second before the check runs. Then it is taken down and the
        // pointer returned, since the check may open boxes the player must answer.
        if (PhaseTimer >= FRONTEND_CHECK_DELAY) {
            StopAlert();
            if (Manager) Manager->UnHideMouse();
            // Once per entry into the phase: the boxes it may open call back.
            PhaseTimer = -1.0e9f;
            // When this is false the phase stays here with its timer far below zero, so the check
            // does not run again by itself. CallBack_RetryDetectMC enters the phase anew with the
            // timer at 0, and the check follows after another second.
            if (CheckMCAtBoot()) ChangePressStartState(PRESSSTART_MEMORYREADY);
        }
        break;
    case PRESSSTART_WARNINGSKIPPABLE:
        if (GetKey(MENU_KEY_VALID, false)) {
            SoundKey(MENU_KEY_VALID);
            CallBack_SkipAutosaveWarning();
        }
        break;
    default:
        // PRESSSTART_MEMORYREADY ends up here. The flag stops a second request while the dialog
        // change is still under way.
        if (Leaving) break;
        // Autosave is switched on here, after the warning about it and the memory check.
        if (HVBGameMgr_G* game = BootGame()) game->AutoSave = true;
        if (!Manager) break;
        // With no slot saved so far the player must first enter a name; otherwise the profile list
        // opens.
        if (LastSavedSlot() == -1)
            Manager->ChangeDialog(this, NameEntryDialog(), false);
        else
            Manager->ChangeDialogAndStartAnim(this, DIALOG_ID_PROFILES, false);
        // Once: the dialog is leaving.
        Leaving = true;
        break;
    }
}

void Dialog_PRESSSTART::CallBack_RetryDetectMC() { ChangePressStartState(PRESSSTART_READMEMORY); }

void Dialog_PRESSSTART::CallBack_ContinueAfterSave() {
    // Goes straight to the name entry, without passing through the memory-ready phase.
    if (Manager) Manager->ChangeDialog(this, NameEntryDialog(), false);
}

void Dialog_PRESSSTART::CallBack_ContinueWithoutSaving() { Dialog_MC_Base::CallBack_ContinueWithoutSaving(); }

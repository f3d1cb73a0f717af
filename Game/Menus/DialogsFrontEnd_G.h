// The dialogs a player meets between switching on and playing: the start-language choice
// (STARTLANG, 3), the legal notice (LEGALTEXT, 4), the title screen with its autosave warning and
// the first check of the save memory (PRESSSTART, 5), the main menu (MAINMENUFIRST, 7) and the two
// debug lists it reaches, a video chooser (CHOOSEMPEG, 8) and a level chooser (CHANGELEVELDEMO, 9).
// The menu script gives them their buttons; the menu manager opens and closes them. Files:
// DialogsFrontEnd_G.cpp (STARTLANG, LEGALTEXT, PRESSSTART), DialogsMainMenu_G.cpp (MAINMENUFIRST and
// the two lists). Main thread only, inside the menu manager's update.
#pragma once

#include "Game/Menus/Dialog_MC_Base.h"
#include "Game/Menus/DialogsSystem_G.h"

// Dialog ids the front end names.
constexpr s32 DIALOG_ID_PROFILES = 0, DIALOG_ID_ENTERPROFILENAME = 1, DIALOG_ID_ENTERPROFILENAMEJPN = 2,
              DIALOG_ID_STARTLANG = 3, DIALOG_ID_LEGALTEXT = 4, DIALOG_ID_PRESSSTART = 5, DIALOG_ID_AUTOSAVE = 6,
              DIALOG_ID_MAINMENUFIRST = 7, DIALOG_ID_CHOOSEMPEG = 8, DIALOG_ID_CHANGELEVELDEMO = 9,
              DIALOG_ID_CHANGELEVEL = 42, DIALOG_ID_OPTIONSMAIN = 48, DIALOG_ID_LOAD = 54, DIALOG_ID_SAVE = 55,
              DIALOG_ID_SAVEINGAME = 56, DIALOG_ID_DELETE = 58, DIALOG_ID_CREATE = 59, DIALOG_ID_ENABLEAUTOSAVE = 60,
              DIALOG_ID_COMMANDS = 66;
// The menu key of start (the validate key is MENU_KEY_VALID).
constexpr s32 MENU_KEY_START = 10;
// Texts of the front end: the controller alerts (469 with the nunchuk kind 5, 470 otherwise), the
// save-memory check's alert, the quit question and its answers.
constexpr s32 TEXT_PAD_ALERT_NUNCHUK = 469, TEXT_PAD_ALERT = 470, TEXT_CHECKING_MEMORY = 337, TEXT_QUIT_QUESTION = 7036,
              TEXT_YES = 324, TEXT_NO = 325;
// The controller kind whose alert is 469.
constexpr s32 CONTROLLER_KIND_NUNCHUK = 5;
// Seconds: the legal notice and the autosave warning are shown at least this long; the memory check
// starts this long after its alert.
constexpr f32 FRONTEND_LEGAL_TIME = 6.0f, FRONTEND_WARNING_TIME = 6.0f, FRONTEND_CHECK_DELAY = 1.0f;

enum STARTLANG_STATE : s32 {
    STARTLANG_WAITFADE = 0,
    STARTLANG_CHECKPAD = 1,
    STARTLANG_WAITPAD = 2,
    STARTLANG_CHECKMEMORY = 3,  // never entered: its entry shows alert 337
    STARTLANG_CHOOSING = 4,
    STARTLANG_DONE = 5,
};

enum PRESSSTART_STATE : s32 {
    PRESSSTART_WAITSTART = 0,
    PRESSSTART_WARNING = 1,
    PRESSSTART_READMEMORY = 2,
    PRESSSTART_MEMORYREADY = 3,
    PRESSSTART_WARNINGSKIPPABLE = 4,
};

class Dialog_STARTLANG : public Dialog_MC_Base {
public:
    // Button ids of the script.
    static constexpr s32 FOND_LANGUAGE = 40, VALIDOK = 41;

    void DispatchMessages() override;
    void UpdateFocusedDialog(f32 dt) override;
    void InitDialog() override;
    void BeforeDialog() override;
    void AfterDialog() override;
    void CallBack_ContinueWithoutSaving() override;

    void ChangeStartLangState(s32 state);
    // A language button: its language (user value 1, when not negative) and the dialog leaves.
    void CallBack_Valid(Button_G* button);
    s32 GetPhase() const { return Phase; }
    f32 GetPhaseTimer() const { return PhaseTimer; }
    // The direction of the page turn on leaving (forward: LEGALTEXT remembers STARTLANG).
    static constexpr bool kLeaveBack = false;

protected:
    // The controller alert's text for the current controller kind ("player" set for 470).
    s32 PadAlertText();
    bool SingleLanguage() const;

    f32 PhaseTimer = 0.0f;
    s32 Phase = STARTLANG_WAITFADE;
};

class Dialog_LEGALTEXT : public Dialog_LoadMaterialLib {
public:
    static constexpr s32 IMAGE = 42;

    void DispatchMessages() override {}
    void UpdateFocusedDialog(f32 dt) override;
    void BeforeDialog() override;
    void AfterDialog() override {}
    f32 GetDisplayTimer() const { return DisplayTimer; }

protected:
    f32 DisplayTimer = 0.0f;
    // The picture was put on IMAGE.
    bool Shown = false;
};

class Dialog_PRESSSTART : public Dialog_MC_Base {
public:
    static constexpr s32 PRESS = 43, LOGO = 44, FOND = 45, AUTOSAVEWARNING = 46, PRESSX = 47;

    void DispatchMessages() override;
    void UpdateFocusedDialog(f32 dt) override;
    void InitDialog() override;
    void BeforeDialog() override;
    void AfterDialog() override;
    void BackPressed() override {}
    void CallBack_ContinueWithoutSaving() override;
    void CallBack_RetryDetectMC() override;
    void CallBack_ContinueAfterSave() override;

    void CallBack_PressStart();
    void CallBack_SkipAutosaveWarning();
    void ChangePressStartState(s32 state);
    s32 GetPhase() const { return Phase; }
    f32 GetPhaseTimer() const { return PhaseTimer; }

protected:
    // The name entry of the current language (its Japanese form for language 0).
    s32 NameEntryDialog() const;
    void ShowButton(s32 id, bool shown);

    f32 PhaseTimer = 0.0f;
    s32 Phase = PRESSSTART_WAITSTART;
    // The next dialog was asked for.
    bool Leaving = false;
};

class Dialog_MAINMENUFIRST : public Dialog_MC_Base {
public:
    static constexpr s32 START = 56, REPLAYTUTO = 59, CONTINUE = 60, OPTIONS = 62, INFOS = 63, EXTRAS = 64, QUIT = 65,
                         QUITPS2DEMO = 66;

    void DispatchMessages() override;
    void InitDialog() override;
    void MenuActivated() override;
    void BeforeDialog() override;
    void BackPressed() override {}

    void CallBack_Start() {}
    void CallBack_Continue();
    void CallBack_Options();
    void CallBack_Extras();
    void CallBack_Commands();
    void CallBack_ReplayTutorial();
    void CallBack_Quit();
    void Quit();
    void CallBack_QuitPs2Demo();
};

class Dialog_CHOOSEMPEG : public Dialog_G {
public:
    static constexpr s32 FIRST_BUTTON = 100;

    void DispatchMessages() override;
    void InitDialog() override;
    void MenuActivated() override;
    void BackPressed() override;
    void CallBack_ValidOn(Button_G* button);
};

class Dialog_CHANGELEVELDEMO : public Dialog_G {
public:
    static constexpr s32 FIRST_BUTTON = 100;

    void DispatchMessages() override;
    void InitDialog() override;
    void MenuActivated() override;
    void BackPressed() override;
    void CallBack_ValidOn(Button_G* button);
};

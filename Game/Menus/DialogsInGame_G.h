// The in-game message dialogs the game opens over play, each through its own menu type, ending by
// closing the menu or by queuing a console line: a mission's tutorial pages (47 TUTORIAL, menu 10),
// a paged text box (46 TEXTBOX, menu 7), the game-over screen (44 GAMEOVER, menu 6), the question
// before a level change or a mission of another level (61 CHANGELEVELYESNO, menu 9), the closing
// splash screens (67 SPLASHSCREEN, menu 20) and the escape key's quit question (57 ESCTOMAIN,
// menu 22).
//
// While the automatic play-through runs, TUTORIAL, TEXTBOX and CHANGELEVELYESNO act as validated
// once they have been open more than 1.0 s (AutoAdvance), every frame while it lasts.
//
// Console lines carry no address: "LaunchMission %d" names the mission volume by its registry id,
// and "PlayLevel %s" is formed only for a declared level whose name is one word of letters, digits
// and '_' (Game/Services/ConsoleLines_G.h); another is reported and nothing is queued.
//
// Files: Dialog_TUTORIAL.cpp (with TEXTBOX), Dialog_CHANGELEVELYESNO.cpp (with GAMEOVER and
// ESCTOMAIN), Dialog_SPLASHSCREEN.cpp, Game/Framework/DialogsInGameFramework_G.cpp (what they ask of
// the level agent, the script manager's levels, the main player, the companion and the logic
// agent; the install of their creators). Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Game/Menus/Dialog_G.h"

class LevelData_G;
class MissionTemplate_G;

// Seconds a dialog waits before the play-through validates it.
constexpr f32 DIALOG_AUTO_ADVANCE_TIME = 1.0f;
// The text box's pages, the characters one shown page keeps, and its texts.
constexpr s32 TEXTBOX_MAX_PAGES = 8;
constexpr s32 TEXTBOX_PAGE_ARRAY = 16;
constexpr s32 TEXTBOX_PAGE_BUFFER = 1024;
constexpr s32 TEXTBOX_KEYINFO_TEXT = 711;
// The change-level question's text and its variable's default.
constexpr s32 CHANGELEVEL_QUESTION_TEXT = 5110;
constexpr const char* CHANGELEVEL_UNKNOWN_LEVEL = "unknown level";
// The quit question's message, and the script message its yes sends with the fade.
constexpr s32 ESCTOMAIN_QUESTION_TEXT = 263;
constexpr s32 ESCTOMAIN_END_MESSAGE = 122;
// Seconds each splash picture shows once its library is loaded.
constexpr f32 SPLASH_PICTURE_TIME = 10.0f;
// Seconds of the fades before a level change.
constexpr f32 INGAME_DIALOG_FADE_TIME = 0.2f;

// What the dialogs ask of the game above the menus (Game/Framework/DialogsInGameFramework_G.cpp).
namespace InGameDialogServices {
// The play-through runs.
bool AutoPlayOn();
// The level agent's after-menu command (buffer 0; run when the menu has closed).
void SetAfterMenuCommand(const char* line);
const char* GetAfterMenuCommand();
// The level agent's text variable.
void SetTextVariable(const char* name, const char* value);
// The script manager's level data at that index / of that name / the menu level's; null none.
LevelData_G* LevelDataAt(s32 index);
LevelData_G* LevelDataNamed(const char* name);
LevelData_G* MenuLevelData();
// The main player's mover plays the level dialogue group of that name (nothing without one).
void MainPlayerGroupDialog(const char* name);
// The companion's mover starts vanishing; false without one.
bool CompanionVanish();
// The menu's logic agent ends its pause behaviour; its handle (null none).
BaseObject_ZHdl EndPauseOfMenuLogic(MenuManager_G* menus);
// The current language's number (0 English).
s32 CurrentLanguage();
}  // namespace InGameDialogServices

// The base of the dialogs that advance by themselves in the play-through.
class Dialog_InGameMessage : public Dialog_G {
public:
    // The play-through runs and the dialog has been in its state more than 1.0 s.
    bool AutoAdvance() const;
    // Validate pressed this frame, or AutoAdvance.
    bool ValidOrAuto();

protected:
    // Hides the pointer when it is shown, remembering that this dialog hid it; shows it again.
    void HidePointer();
    void RestorePointer();
    u8 PointerHidden = 0;
};

class Dialog_TUTORIAL : public Dialog_InGameMessage {
public:
    static constexpr s32 TEXT_BUTTON = 528;
    static constexpr s32 IMAGE_BUTTON = 529;
    void DispatchMessages() override;
    // Page 0, the mission of word 0 (a mission object's registry id), its page count, the pointer
    // hidden, the first page.
    void BeforeDialog() override;
    void AfterDialog() override { RestorePointer(); }
    void ChangePage(s32 page);

    // The mission's pages (its template's GetNbTutorial and GetTutorial; tests give their own).
    virtual s32 TutorialPageCount();
    virtual void TutorialPage(s32 page, s32& textId, Name_Z& picture);

    s32 Page = 0;
    s32 NbPages = 0;
    MissionTemplate_G* Mission = nullptr;
};

class Dialog_TEXTBOX : public Dialog_InGameMessage {
public:
    static constexpr s32 TITLE_BUTTON = 523;
    static constexpr s32 TEXT_BUTTON = 524;
    static constexpr s32 KEYINFO_BUTTON = 525;
    void DispatchMessages() override;
    void UpdateFocusedDialog(f32 dt) override { Dialog_G::UpdateFocusedDialog(dt); }
    // Title word 1, text word 2, the text cut into pages at "*", key text 711, page 0, and the main
    // player's "AFTER_TEXTBOX" dialogue group.
    void BeforeDialog() override;
    void AfterDialog() override { RestorePointer(); }
    // The page's characters (at most 1,023) into TEXT's added text.
    void PreparePage(s32 page);
    // The split of a text into pages at each "*" (at most 8, the eighth keeping the rest).
    void SplitPages(const char* text);

    s32 Page = 0;
    s32 NbPages = 0;
    const char* PageStarts[TEXTBOX_PAGE_ARRAY] = {};
    s32 PageLengths[TEXTBOX_PAGE_ARRAY] = {};
};

class Dialog_GAMEOVER : public Dialog_G {
public:
    void DispatchMessages() override;
    // "PlayLevel <menu level>" for after the menu, a 0.2 s fade to black, the menu closes.
    void KeyPressed(s32 key);
};

class Dialog_CHANGELEVELYESNO : public Dialog_InGameMessage {
public:
    static constexpr s32 TEXT_BUTTON = 692;
    static constexpr s32 YES_BUTTON = 693;
    static constexpr s32 NO_BUTTON = 694;
    void DispatchMessages() override;
    void MenuActivated() override { SelectButton(NO_BUTTON); }
    // Mode word 2; text 5110 with the "level" variable from the target level's name text.
    void BeforeDialog() override;
    // Mode 0: the volume readies the next level, "PlayLevel <packed file>"; mode 1: "LaunchMission
    // <volume id>"; each with a 0.2 s fade to black, the story launcher and the menu's end.
    void ChangeLevel();

    s32 Mode = 0;
};

class Dialog_SPLASHSCREEN : public Dialog_G {
public:
    static constexpr s32 IMAGE_BUTTON = 763;
    static constexpr s32 END_BUTTON = 6;
    void DispatchMessages() override;
    // The picture once its library is loaded, then 10 s, then the next screen or "exit".
    void UpdateFocusedDialog(f32 dt) override;
    // The level data "MK".
    void InitDialog() override;
    // The alert stopped, no pad check, a black background, the screen's library asked for.
    void BeforeDialog() override;
    // True for a library the level does not list; false while a packed file is read; else whether
    // the library's material object exists (also kept in the level data).
    bool IsMaterialLibLoaded();
    // Frees the loaded library; false when it was not loaded.
    bool FreeLibrary();
    // The library freed when loaded and, only then, "exit".
    void EndDialog();

    LevelData_G* Level = nullptr;
    Name_Z LibraryName;
    u8 PictureShown = 0;
    s32 Screen = 0;
    f32 Timer = 0.0f;
};

class Dialog_ESCTOMAIN : public Dialog_G {
public:
    void DispatchMessages() override;
    void BeforeDialog() override {
        Dialog_G::BeforeDialog();
        Asked = 0;
    }
    // The logic agent's pause behaviour ends; a fade to black of no duration sends it message 122.
    void BackToMain();
    void BackToGame() { FinishMenu(); }

    u8 Asked = 0;
};

// The real dialogs' creators put into the menu manager's table.
void InstallInGameDialogs();

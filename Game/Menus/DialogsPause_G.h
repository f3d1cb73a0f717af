// The pause menu that the game opens with menu type 2 (MENU_PAUSE) when the player presses the
// pause key during play: its main page with the level's progress (36 PAUSEMAIN), the status page
// (62 STATUSINFOS), the objectives (43 OBJECTIVES), the controls (66 COMMANDS) and the level chooser
// used for testing (42 CHANGELEVEL). They all derive from Dialog_PAUSE, itself a Dialog_MC_Base so
// that every pause page can run the save-memory chains (the options pages derive from it too).
//
// The pages keep the level's mission briefing loaded while the menu is open; whatever leaves the
// menu frees it first, and is refused for the frame while the briefing still loads (the player
// tries again). The menu ends by going back to the game (FinishMenu), by quitting to the main menu
// through the game's logic agent (its pause behaviour ended, a fade to black with message 122), or
// by queuing a level change into the level agent's after-menu commands.
//
// Files: Dialog_PAUSE.cpp (the base: briefing release, pads, back to the game), Dialog_PAUSEMAIN.cpp,
// Dialog_STATUSINFOS.cpp (with COMMANDS), Dialog_OBJECTIVES.cpp, Dialog_CHANGELEVEL.cpp,
// Game/Framework/DialogsPauseFramework_G.cpp (what the pages ask of the game above the menus:
// PauseServices). Main thread only, inside the menu manager's update.
#pragma once

#include "Game/Menus/Dialog_MC_Base.h"

class LevelData_G;

class LevelData_G;
class MissionDef_G;
class MissionManager_G;
class UnLockEvents_G;

// What the pause pages ask of the game above the menus (Game/Framework/DialogsPauseFramework_G.cpp).
namespace PauseServices {
// The script manager's current level data; null without one.
LevelData_G* CurrentLevelData();
// The missions' launcher: 0 story, 1 mini-game or multiplayer, 2 championship, 3 tutorial replay.
s32 Launcher();
// The mission manager; null without one.
MissionManager_G* Missions();
// There is a current logic level.
bool HasCurrentLogicLevel();
// The story completion, 0 to 1, or -1.0 when there is none.
f32 LogicAdvancement();
// The level agent's after-menu command buffer i (0 to 3) becomes line (cut to its size).
void SetAfterMenuCommand(s32 buffer, const char* line);
// The logic agent of the menu's game ends its pause behaviour on script message 122: armed, then a
// fade to black of duration 0 on the shared HUD that delivers 122 to it.
void QuitToMainMenu(MenuManager_G* menus);
// The text id and picture of the first valid brief; false when none.
bool FirstValidBrief(s32& textId, Name_Z& picture);
// The level menu list ("AddLevelMenu"): its size, an entry's display text, mission and play line.
s32 NbLevelMenus();
const char* LevelMenuLabel(s32 index);
MissionDef_G* LevelMenuMission(s32 index);
bool LevelMenuCommand(s32 index, char* out, s32 capacity);
// The story progress reset; the unlock rules applied.
void ResetAdvancement();
// The unlock rules of the script manager; null without one.
UnLockEvents_G* Unlocks();
void CheckUnlock(bool clearJust);
// The main player's collect or colony page's picture; null without one.
Material_ZHdl CollectPageMaterial(bool colony);
}  // namespace PauseServices

// Button ids of the pause pages.
constexpr s32 PAUSE_BACKGAME = 426, PAUSE_STATUSINFOS = 427, PAUSE_CHANGELEVEL = 428, PAUSE_OPTIONS = 429,
              PAUSE_BACKMAIN = 430, PAUSE_QUITPS2DEMO = 431, PAUSE_LEVELSTATUS = 432, PAUSE_COMPLETION = 435,
              PAUSE_TIME = 438, PAUSE_RONDCOLONY = 440, PAUSE_COLONY = 442, PAUSE_COLONYBITMAP = 443,
              PAUSE_RONDSTARS = 444, PAUSE_STARS = 446, PAUSE_STARSBITMAP = 447, PAUSE_POINTS = 449;
constexpr s32 STATUS_LEVELSTATUS = 696, STATUS_OBJECTIVES = 697, STATUS_COMMANDS = 698;
constexpr s32 OBJECTIVES_BITMAP = 515, OBJECTIVES_TEXT = 517;
// The quit question: in the story, elsewhere.
constexpr s32 PAUSE_QUIT_TEXT_STORY = 263, PAUSE_QUIT_TEXT_OTHER = 838;
// The script message the logic agent leaves the level for the main menu on.
constexpr s32 PAUSE_MSG_TO_MAIN_MENU = 122;
// The menu keys the pause pages read.
constexpr s32 PAUSE_KEY_START = 10, PAUSE_KEY_SELECT = 11;

class Dialog_PAUSE : public Dialog_MC_Base {
public:
    // In the pause menu, start (key 10) goes back to the game (CallBack_BACKGAME). Every pause
    // page runs this first in its own dispatch.
    void DispatchMessages() override;
    // Dialog_MC_Base's.
    void InitDialog() override;
    // The pads the menu listens to (SetPauseMenuPads), then Dialog_MC_Base::BeforeDialog.
    void BeforeDialog() override;

    // ---- this class's slot, after Dialog_MC_Base's ----
    // In the pause menu and once the briefing is released: the validate sound and FinishMenu.
    virtual void CallBack_BACKGAME();

    // The briefing release before leaving the menu: true without current level data; true when
    // the level's mission briefing is loaded (it is freed); false while it still loads (the
    // action is refused this frame).
    bool FinishPauseDialog();
    // The running missions need two pads: only pad 1 when the menu parameters' fourth word is 1
    // (the second player paused), else only pad 0; one pad: only pad 0; otherwise unchanged.
    void SetPauseMenuPads();
    // The menu manager's menu type is the pause menu.
    bool InPauseMenu() const;
    // The number of pads the running missions need (1 without a pad checker); tests override it.
    virtual s32 PadsRequired() const;
};

class Dialog_PAUSEMAIN : public Dialog_PAUSE {
public:
    // Start in the pause menu; BACKGAME, STATUSINFOS, OPTIONS, QUITPS2DEMO; else BACKMAIN's question,
    // then the debug key sequences.
    void DispatchMessages() override;
    // BACKGAME (426) selected.
    void MenuActivated() override;
    // The pads, the base, the briefing loaded when it is not, then HandleMultiPlayerPause (launcher
    // not 0) or SetupLevelStatus.
    void BeforeDialog() override;
    void BackPressed() override { CallBack_BACKGAME(); }

    void CallBack_CHANGELEVEL();
    void CallBack_OPTIONS();
    void CallBack_STATUSINFOS();
    // Once the briefing is released: the menu closes to the splash screen (menu state 10).
    void CallBack_QuitPs2Demo();
    // Yes to quitting: once the briefing is released, the logic agent leaves for the main menu.
    void CallBack_BACKMAIN();
    // Mini-game or multiplayer: the progress group hidden; STATUSINFOS available only with one pad.
    void HandleMultiPlayerPause();
    // The story's progress texts, the colony and collect counters.
    void SetupLevelStatus();

    // The completion shown for an advancement: 0 for -1.0, else floor(100 a + 0.5).
    static s32 CompletionPercent(f32 advancement);
    // "%02d:%02d" of the whole hours and the whole minutes of the seconds within the hour.
    static void PlayTimeText(f32 hours, f32 seconds, char* out, u32 size);

protected:
    // The button's own text used as a format with the arguments, then suffix, as its added text
    // (1,024 characters at most).
    void SetFormattedText(s32 buttonId, const VsprintfArg_Z* args, s32 nbArgs, const char* suffix);
    // A counter group (round, back, text, picture) shown or hidden, the picture given a bitmap
    // style of that name with the page's material.
    void SetupCounter(s32 first, bool shown, const char* bitmapName, bool colony);
    // The selection the debug output last named.
    s32 LastSelected = -1;
};

class Dialog_STATUSINFOS : public Dialog_PAUSE {
public:
    // Start in the pause menu; LEVELSTATUS, OBJECTIVES (once the briefing has loaded), COMMANDS.
    void DispatchMessages() override;
    // Which of the three entries are available and which is selected.
    void MenuActivated() override;
    // The pause base's, then the debug output names the selected entry.
    void BeforeDialog() override;
    void BackPressed() override;

    void CallBack_LEVELSTATUS();
    void CallBack_COMMANDS();
    void CallBack_OBJECTIVES();

    // Something for the objectives page: a running mission with an objective, an unhidden
    // condition object named "BRIEFING", or a valid brief.
    static bool HasObjectiveToShow();
};

class Dialog_OBJECTIVES : public Dialog_PAUSE {
public:
    // Start in the pause menu; in the objectives menu (type 12) select closes the menu.
    void DispatchMessages() override;
    // Once the briefing has loaded, the text and the picture filled once from the first source.
    void UpdateFocusedDialog(f32 dt) override;
    // Objective shown cleared.
    void MenuActivated() override { ObjectiveShown = 0; }
    void BeforeDialog() override {}
    void BackPressed() override;

    // Once the briefing is released: FinishMenu.
    void CallBack_BackGame();

    bool IsObjectiveShown() const { return ObjectiveShown != 0; }

    // The objective's text id and picture from the first source that has one (the running
    // mission's objective, the first valid brief, the condition object's "OBJTT" and
    // "OBJTEXTURE"); false when none.
    static bool FindObjective(s32& textId, Name_Z& picture);

protected:
    u8 ObjectiveShown = 0;
    styleBitmap Picture;
};

class Dialog_COMMANDS : public Dialog_PAUSE {
public:
    // Start in the pause menu goes back to the game.
    void DispatchMessages() override { Dialog_PAUSE::DispatchMessages(); }
    void InitDialog() override { Dialog_PAUSE::InitDialog(); }
    void BackPressed() override;
};

class Dialog_CHANGELEVEL : public Dialog_PAUSE {
public:
    void DispatchMessages() override;
    // The base; one button per level-menu entry, laid out in rows of four after the script's.
    void InitDialog() override;
    // The default button selected when there is one.
    void MenuActivated() override;
    void BackPressed() override;

    // Once the briefing is released, for an entry: progress reset, its mission unlocked, the
    // unlock rules applied, its play line queued after the menu, a 0.2 s fade, story launcher,
    // FinishMenu.
    void CallBack_ValidOn(Button_G* button);
};

// The pause pages, the level status and the unlock page made by the menu manager for their ids
// (SetMenuDialogCreator); the game's start-up calls it.
void InstallPauseDialogs();

// The menu definition script's 42 console commands ("Resrce.vsc") and the parser state they share.
// The script is data of the disc: it names the 72 dialogs, gives them their rectangles, buttons,
// frames and texts, and defines the named styles the buttons use. The menu manager stores itself in
// `currentMenuManager` and runs the script at each activation; the commands fill that manager's
// dialogs and style tables (every step that needs a manager is skipped while there is none, for
// example when the script runs from the console before any menu exists).
//
// Handler protocol: no argument, the words from the console (word 0 is the command); true when the
// line did its work or was skipped, false for a wrong word count (nothing changed) and the few
// failures each command names. Lines whose names match nothing are reported (file and line, and
// through the assertion channel) and the pass goes on.
//
// Files: MenuScriptCommands.cpp (the manager-wide commands, the platforms, registration, the parser
// state and reports), MenuScriptDialogs.cpp (dialogs, buttons, frames), MenuStyleCommands.cpp (the
// twelve style commands, colour and box words), Game/Framework/MenuScriptCommandsFramework_G.cpp
// (the pass start and its packed copy). Main thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/Types_Z.h"

class Button_G;
class Dialog_G;
class Frame_G;

// The platform bit of the running program (0x10) from the first pass on, and the mask of the
// platforms the following lines are for (every one after each pass start).
extern s32 currentPlafeforme;
extern s32 menuPlafeforme;
constexpr s32 MENU_PLATFORM_REVO = 0x10;
constexpr s32 MENU_PLATFORM_ALL = 0xFFF;
// The button id no row has: a description button that names nothing.
constexpr s32 MENU_NO_BUTTON_ID = 780;

// The colour word of the style commands: the lower-case letters r, g, b and a each followed by a
// number (r200g180b40a255); r, g and b over 512, a over 255. A letter the word lacks keeps the
// white's component (0.5, alpha 1.0).
void GetColorFromText(Color& colour, const char* word);
// The index of the box kind a word names (the overlay's 34 box kinds); 0 (NONE) for any other.
s32 GetBoxFromtText(const char* word);

namespace MenuScript {
// ---- the manager as a whole ----
// Keeps the packed copy of the script being read (the first pass), every platform, the text and
// box styles emptied (Game/Framework/MenuScriptCommandsFramework_G.cpp).
bool StartMENUDefinition();
// The pass is over: the voices are set up and the manager opens its first dialog.
bool EndMENURessourceParsing();
bool RemoveAllDialogs();
// The script again from the disc, applied to the dialogs that exist.
bool MENUUpdate();
bool MENUDEBug();
bool MENUPlatform();

// ---- dialogs, buttons, frames (MenuScriptDialogs.cpp) ----
bool MENUDialog();
bool EndMENUDialog();
bool MENUButton();
bool MENUGhostButton();
bool MENUButtonSelectable();
bool MENUButtonSelectableWithMouse();
bool MENUButtonHidden();
bool MENUButtonNotAvailable();
bool MENUButtonBLink();
bool MENUButtonFullScreen();
bool MENUButtonStableY();
bool MENUButtonAnimateCyclicTRUE();
bool MENUBoxAutoShrink();
bool MENUButtonAlignVert();
bool MENUButtonText();
bool MenuButtonMAJ();
bool MENUButtonDesc();
bool MENUButtonPictDesc();
bool MENUButtonBITmap();
bool MENUButtonBox();
bool MENUButtonSurroundingBitmaps();
bool MENUStateAnimation();
bool MENUFrame();
bool EndMENUFrame();

// ---- styles (MenuStyleCommands.cpp) ----
bool MENUStyleText();
bool MENUStyleTextScroll();
bool MENUSTyleTextStruct();
bool MENUSTyleTextStructDim();
bool MENUStyleTextEqual();
bool MENUStyleBox();
bool MENUStyleBoxCoinScale();
bool MENUStyleBITmapColor();
bool MENUStyleBITMAP();
bool MENUStyleBitmapDim();
bool MENUSurroundingBitMaps();
bool MENUStyleCyclicAnimation();

// ---- the parser state ----
// The dialog, button and frame being defined (null when none). The button and the frame are held
// as their dialog and their place in its arrays, so they survive the arrays moving.
Dialog_G* GetCurrentDialog();
Button_G* GetCurrentButton();
Frame_G* GetCurrentFrame();
// A dialog is about to be freed: every part of the state that points into it is cleared.
void ForgetDialog(const Dialog_G* dialog);
// The state back to the program's start (tests, a restarted session).
void ResetParser();
// The reports since the start (unknown names, wrong word counts) and the last one's text.
s32 GetNbReports();
const char* GetLastReport();
// A pass starts: its end counts the reports from here.
void BeginPass();
}  // namespace MenuScript

// The 8 menu commands registered ahead of the game's table, each with "No Comment". The other 34
// (from NB_MENU_OWN_COMMANDS on, in this order) are rows of the game's table, which reads them from
// here (GetMenuCommandName/Handler), so the names and handlers are listed once.
void RegisterMenuCommand();
constexpr s32 NB_MENU_OWN_COMMANDS = 8;
constexpr s32 NB_MENU_TABLE_COMMANDS = 34;
constexpr s32 NB_MENU_SCRIPT_COMMANDS = NB_MENU_OWN_COMMANDS + NB_MENU_TABLE_COMMANDS;
// The name of menu command i (0 to 41: the 8 of RegisterMenuCommand first) and its handler; null
// out of range.
const char* GetMenuCommandName(s32 i);
bool (*GetMenuCommandHandler(s32 i))();

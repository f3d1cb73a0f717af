// The menu definition script's commands that drive the menu manager as a whole: a pass's start and
// end, the removal of the dialogs, the update mode and the debug display. Each skips its work while
// no menu manager is current (`currentMenuManager`), for example when the script runs from the
// console before any menu exists. (The commands that build dialogs, buttons, frames and styles come
// with the menu script.) Console handlers: main thread, no words read.
#pragma once

#include "Engine/Includes/Types_Z.h"

// The platform bit of the running program (0x10) from the first pass on, and the mask of the
// platforms the following lines are for (every one after each pass start).
extern s32 currentPlafeforme;
extern s32 menuPlafeforme;
constexpr s32 MENU_PLATFORM_REVO = 0x10;
constexpr s32 MENU_PLATFORM_ALL = 0xFFF;

namespace MenuScript {
// Keeps the packed copy of the script being read (the first pass), every platform, the text and
// box styles emptied (Game/Framework/MenuScriptCommandsFramework_G.cpp).
bool StartMENUDefinition();
// The pass is over: the voices are set up and the manager opens its first dialog.
bool EndMENURessourceParsing();
bool RemoveAllDialogs();
// The script again from the disc, applied to the dialogs that exist.
bool MENUUpdate();
bool MENUDEBug();
}  // namespace MenuScript

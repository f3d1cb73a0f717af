// The menu system's fixed name tables. Dialogs, frames and buttons are known in code by fixed ids
// (72 dialogs, 24 frames, 780 buttons); the menu definition script names them. Entry i of a table is
// the name of id i: `DialogNames` the dialogs; `DialogFrameNames` and `FrameNames` the dialog and the
// name of each frame; `DialogButtonNames` and `ButtonNames` the dialog and the name of each button.
// A button or frame name recurs in many dialogs, each time with its own id; within one dialog no
// name occurs twice. The rows of a dialog are consecutive and the dialogs follow in id order
// (SAVEINGAME and ESCTOMAIN have no buttons).
//
// The tables are constant data, set at compile time; names compare without regard to case.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"

constexpr s32 NB_MENU_DIALOGS = 72;
constexpr s32 NB_MENU_FRAMES = 24;
constexpr s32 NB_MENU_BUTTONS = 780;

extern const Name_Z DialogNames[NB_MENU_DIALOGS];
extern const Name_Z DialogFrameNames[NB_MENU_FRAMES];
extern const Name_Z FrameNames[NB_MENU_FRAMES];
extern const Name_Z DialogButtonNames[NB_MENU_BUTTONS];
extern const Name_Z ButtonNames[NB_MENU_BUTTONS];

// The script's look-ups: the first id whose row matches, -1 when none.
s32 FindDialogId(const Name_Z& name);
// The button of that name among the rows of that dialog.
s32 FindButtonId(const Name_Z& dialog, const Name_Z& button);
// The frame of that name among the rows of that dialog.
s32 FindFrameId(const Name_Z& dialog, const Name_Z& frame);

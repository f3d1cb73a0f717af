// The 72 menu dialogs, one class per dialog id, named `Dialog_` followed by the dialog's name, and
// the table that makes the dialog of each id. (Least forms: each dialog reacts to nothing yet; their
// screens come with the front-end, profile, save, pause and in-game dialogs.)
#pragma once

#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/DialogsInGame_G.h"
#include "Game/Menus/DialogsLevelStatus_G.h"
#include "Game/Menus/DialogsMissionEnd_G.h"
#include "Game/Menus/DialogsPause_G.h"
#include "Game/Menus/DialogsProfiles_G.h"
#include "Game/Menus/DialogsSystem_G.h"
#include "Game/Menus/MenuNames.h"

// Ids 10 to 31 (the extras) until the game installs their dialogs (InstallExtrasDialogs).
class Dialog_Placeholder : public Dialog_G {
public:
    void DispatchMessages() override {}
};
// The creation function of each dialog id (a new object on the engine heap; null when it is full).
using DialogCreator_G = Dialog_G* (*)();
extern const DialogCreator_G DialogCreators[NB_MENU_DIALOGS];
// The dialog of that id made afresh (by its installed creator when one is set); null for an id
// outside 0 to 71 or when the heap is full.
Dialog_G* NewMenuDialog(s32 id);
// A creator of a layer above the menus replaces the table's for that id (null: the table's again).
void SetMenuDialogCreator(s32 id, DialogCreator_G creator);

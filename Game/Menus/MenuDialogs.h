// The 72 menu dialogs, one class per dialog id, named `Dialog_` followed by the dialog's name, and
// the table that makes the dialog of each id. (Least forms: each dialog reacts to nothing yet; their
// screens come with the front-end, profile, save, pause and in-game dialogs.)
#pragma once

#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/DialogsInGame_G.h"
#include "Game/Menus/DialogsMissionEnd_G.h"
#include "Game/Menus/DialogsProfiles_G.h"
#include "Game/Menus/DialogsSystem_G.h"
#include "Game/Menus/MenuNames.h"

class Dialog_AUTOSAVE : public Dialog_G {
public:
    void DispatchMessages() override {}
};
// Ids 10 to 31 (the extras) until the game installs their dialogs (InstallExtrasDialogs).
class Dialog_Placeholder : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_RESULT : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_NEXTPLAYER : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_NEXTROUND : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_ENDCHAMPIONSHIP : public Dialog_G {
public:
    void DispatchMessages() override {}
};
// The pause menu's main page. (Least form: start or back returns to the game.)
class Dialog_PAUSEMAIN : public Dialog_G {
public:
    // BACKGAME (426) is the entry selected when the menu opens.
    void MenuActivated() override;
    void DispatchMessages() override;
    void BackPressed() override { CallBack_BACKGAME(); }
    // In the pause menu: the validate sound and the menu closes.
    virtual void CallBack_BACKGAME();
};
class Dialog_SUCCESSMULTI : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_MINIGAMESUCCESS : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_CHANGELEVEL : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_OBJECTIVES : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_UNLOCK : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_OPTIONSMAIN : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_OPTIONSSOUND : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_OPTIONSVIDEO : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_OPTIONSGAME : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_DIFFICULTY : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_LANGUAGES : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_STATUSINFOS : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_LEVELSTATUS : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_COMMANDS : public Dialog_G {
public:
    void DispatchMessages() override {}
};
class Dialog_CREDITS : public Dialog_G {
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

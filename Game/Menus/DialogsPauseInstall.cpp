// The pause pages registered as the dialogs of their ids.
#include "Game/Menus/MenuDialogs.h"

namespace {
// Each instantiation is a plain function without arguments that returns the base pointer, so
// dialogs of different classes can be registered through the same call.
template <class T>
Dialog_G* MakePauseDialog() {
    return NEW_Z("Dialog_G") T;
}
}  // namespace

// Only the creator functions are handed over here; a page is allocated when its creator is called.
void InstallPauseDialogs() {
    SetMenuDialogCreator(DIALOG_ID_PAUSEMAIN, &MakePauseDialog<Dialog_PAUSEMAIN>);
    SetMenuDialogCreator(DIALOG_ID_CHANGELEVEL, &MakePauseDialog<Dialog_CHANGELEVEL>);
    SetMenuDialogCreator(DIALOG_ID_OBJECTIVES, &MakePauseDialog<Dialog_OBJECTIVES>);
    SetMenuDialogCreator(DIALOG_ID_STATUSINFOS, &MakePauseDialog<Dialog_STATUSINFOS>);
    SetMenuDialogCreator(DIALOG_ID_COMMANDS, &MakePauseDialog<Dialog_COMMANDS>);
    SetMenuDialogCreator(DIALOG_ID_LEVELSTATUS, &MakePauseDialog<Dialog_LEVELSTATUS>);
    SetMenuDialogCreator(DIALOG_ID_UNLOCK, &MakePauseDialog<Dialog_UNLOCK>);
}

// The creators of the result, options and credits dialogs in the menu manager's table.
#include "Game/Extras/Dialog_CREDITS.h"
#include "Game/Extras/ResultDialogs.h"
#include "Game/Menus/MenuDialogs.h"

namespace {
template <class T>
Dialog_G* MakeResultOrOptionsDialog() {
    return NEW_Z("Dialog_G") T;
}
}  // namespace

void InstallResultAndOptionsDialogs() {
    SetMenuDialogCreator(DIALOG_ID_RESULT, &MakeResultOrOptionsDialog<Dialog_RESULT>);
    SetMenuDialogCreator(DIALOG_ID_NEXTPLAYER, &MakeResultOrOptionsDialog<Dialog_NEXTPLAYER>);
    SetMenuDialogCreator(DIALOG_ID_NEXTROUND, &MakeResultOrOptionsDialog<Dialog_NEXTROUND>);
    SetMenuDialogCreator(DIALOG_ID_ENDCHAMPIONSHIP, &MakeResultOrOptionsDialog<Dialog_ENDCHAMPIONSHIP>);
    SetMenuDialogCreator(DIALOG_ID_SUCCESSMULTI, &MakeResultOrOptionsDialog<Dialog_SUCCESSMULTI>);
    SetMenuDialogCreator(DIALOG_ID_MINIGAMESUCCESS, &MakeResultOrOptionsDialog<Dialog_MINIGAMESUCCESS>);
    SetMenuDialogCreator(DIALOG_ID_CREDITS, &MakeResultOrOptionsDialog<Dialog_CREDITS>);
}

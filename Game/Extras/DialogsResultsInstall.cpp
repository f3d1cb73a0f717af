// The creators of the result, options and credits dialogs in the menu manager's table.
#include "Game/Extras/Dialog_CREDITS.h"
#include "Game/Extras/OptionsDialogs.h"
#include "Game/Extras/ResultDialogs.h"
#include "Game/Menus/MenuDialogs.h"

namespace {
// Gives each dialog type its own creator with one common signature, as the table expects. The new
// object is returned as a Dialog_G pointer, so T must derive from that class and need no
// constructor arguments.
template <class T>
Dialog_G* MakeResultOrOptionsDialog() {
    return NEW_Z("Dialog_G") T;
}
}  // namespace

// Registers creators without building a dialog. Since the creators share one signature, an id
// paired with the wrong type still compiles. A page added to the options needs its line here as
// well as its class, or this function gives the table no way to make it.
void InstallResultAndOptionsDialogs() {
    SetMenuDialogCreator(DIALOG_ID_RESULT, &MakeResultOrOptionsDialog<Dialog_RESULT>);
    SetMenuDialogCreator(DIALOG_ID_NEXTPLAYER, &MakeResultOrOptionsDialog<Dialog_NEXTPLAYER>);
    SetMenuDialogCreator(DIALOG_ID_NEXTROUND, &MakeResultOrOptionsDialog<Dialog_NEXTROUND>);
    SetMenuDialogCreator(DIALOG_ID_ENDCHAMPIONSHIP, &MakeResultOrOptionsDialog<Dialog_ENDCHAMPIONSHIP>);
    SetMenuDialogCreator(DIALOG_ID_SUCCESSMULTI, &MakeResultOrOptionsDialog<Dialog_SUCCESSMULTI>);
    SetMenuDialogCreator(DIALOG_ID_MINIGAMESUCCESS, &MakeResultOrOptionsDialog<Dialog_MINIGAMESUCCESS>);
    SetMenuDialogCreator(DIALOG_ID_CREDITS, &MakeResultOrOptionsDialog<Dialog_CREDITS>);
    SetMenuDialogCreator(DIALOG_ID_AUTOSAVE, &MakeResultOrOptionsDialog<Dialog_AUTOSAVE>);
    SetMenuDialogCreator(DIALOG_ID_OPTIONSMAIN, &MakeResultOrOptionsDialog<Dialog_OPTIONSMAIN>);
    SetMenuDialogCreator(DIALOG_ID_OPTIONSSOUND, &MakeResultOrOptionsDialog<Dialog_OPTIONSSOUND>);
    SetMenuDialogCreator(DIALOG_ID_OPTIONSVIDEO, &MakeResultOrOptionsDialog<Dialog_OPTIONSVIDEO>);
    SetMenuDialogCreator(DIALOG_ID_OPTIONSGAME, &MakeResultOrOptionsDialog<Dialog_OPTIONSGAME>);
    SetMenuDialogCreator(DIALOG_ID_DIFFICULTY, &MakeResultOrOptionsDialog<Dialog_DIFFICULTY>);
    SetMenuDialogCreator(DIALOG_ID_LANGUAGES, &MakeResultOrOptionsDialog<Dialog_LANGUAGES>);
}

// The table that makes the dialog of each id.
#include "Game/Menus/MenuDialogs.h"

namespace {
// One function is made per dialog class, so that a plain function pointer can stand in the table.
// T needs a default constructor and must derive from Dialog_G, otherwise the return does not
// compile.
template <class T>
Dialog_G* MakeMenuDialog() {
    return NEW_Z("Dialog_G") T;
}
}  // namespace

// The position in the list is the dialog id, so a line added or removed in the middle shifts every
// id after it. STARTLANG, for example, is the fourth entry and so has id 3, and ALERT is the last
// with id 71. An id without a dialog of its own keeps a Dialog_Placeholder, which holds its place
// and leaves no null pointer to call.
const DialogCreator_G DialogCreators[NB_MENU_DIALOGS] = {
    &MakeMenuDialog<Dialog_PROFILES>,
    &MakeMenuDialog<Dialog_ENTERPROFILENAME>,
    &MakeMenuDialog<Dialog_ENTERPROFILENAMEJPN>,
    &MakeMenuDialog<Dialog_STARTLANG>,
    &MakeMenuDialog<Dialog_LEGALTEXT>,
    &MakeMenuDialog<Dialog_PRESSSTART>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_MAINMENUFIRST>,
    &MakeMenuDialog<Dialog_CHOOSEMPEG>,
    &MakeMenuDialog<Dialog_CHANGELEVELDEMO>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_PAUSEMAIN>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_MISSIONSUCCESS>,
    &MakeMenuDialog<Dialog_MISSIONCOLLECT>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_MISSIONFAILED>,
    &MakeMenuDialog<Dialog_CHANGELEVEL>,
    &MakeMenuDialog<Dialog_OBJECTIVES>,
    &MakeMenuDialog<Dialog_GAMEOVER>,
    &MakeMenuDialog<Dialog_UNLOCK>,
    &MakeMenuDialog<Dialog_TEXTBOX>,
    &MakeMenuDialog<Dialog_TUTORIAL>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_LOAD>,
    &MakeMenuDialog<Dialog_SAVE>,
    &MakeMenuDialog<Dialog_SAVEINGAME>,
    &MakeMenuDialog<Dialog_ESCTOMAIN>,
    &MakeMenuDialog<Dialog_DELETE>,
    &MakeMenuDialog<Dialog_CREATE>,
    &MakeMenuDialog<Dialog_ENABLEAUTOSAVE>,
    &MakeMenuDialog<Dialog_CHANGELEVELYESNO>,
    &MakeMenuDialog<Dialog_STATUSINFOS>,
    &MakeMenuDialog<Dialog_LEVELSTATUS>,
    &MakeMenuDialog<Dialog_LEVELSUCCESS>,
    &MakeMenuDialog<Dialog_LIFEUPGRADE>,
    &MakeMenuDialog<Dialog_COMMANDS>,
    &MakeMenuDialog<Dialog_SPLASHSCREEN>,
    &MakeMenuDialog<Dialog_Placeholder>,
    &MakeMenuDialog<Dialog_MSGBOX>,
    &MakeMenuDialog<Dialog_SHOPMSGBOX>,
    &MakeMenuDialog<Dialog_ALERT>,
};

namespace {
// Replacements are kept apart from the constant table, so putting null back in a slot is enough to
// return to the table's creator. Static storage starts as all null, so no id is replaced at first.
DialogCreator_G InstalledCreators[NB_MENU_DIALOGS] = {};
}  // namespace

// Ids outside the table are ignored without a word. A new creator counts only for later calls of
// NewMenuDialog, and a dialog already made stays as it is.
void SetMenuDialogCreator(s32 id, DialogCreator_G creator) {
    if (id >= 0 && id < NB_MENU_DIALOGS) InstalledCreators[id] = creator;
}

Dialog_G* NewMenuDialog(s32 id) {
    if (id < 0 || id >= NB_MENU_DIALOGS) return nullptr;
    // The installed creator wins over the table. The range test above covers both arrays, which
    // have the same size.
    return InstalledCreators[id] ? InstalledCreators[id]() : DialogCreators[id]();
}

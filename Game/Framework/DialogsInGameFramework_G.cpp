// What the in-game message dialogs ask of the game: the play-through's state, the level agent's
// after-menu command and text variables, the script manager's levels, the main player's dialogue
// group, the companion's vanishing and the menu's logic agent; and their creators' install.
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/QivraneMove.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/Dialog_MC_Base.h"
#include "Game/Menus/DialogsInGame_G.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
// Serves the in-game message dialogs with free functions, so that they need not know the script
// manager, the level agent or the player. Each function looks its object up afresh at every call
// and falls back to null, false, an empty text or no action. InstallInGameDialogs ties dialog ids
// to the functions that construct these dialogs.
LevelAgent_G* InGameLevelAgent() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? static_cast<LevelAgent_G*>(s->GetLevelAgent().GetPtr()) : nullptr;
}

// One function per dialog type, all with the same signature, so that their addresses can be given
// to SetMenuDialogCreator. The caller receives a newly allocated dialog.
template <class T>
Dialog_G* MakeInGameDialog() {
    return NEW_Z("Dialog_G") T;
}
}  // namespace

namespace InGameDialogServices {

bool AutoPlayOn() { return Dialog_MC_Base::IsAutoCompletion(); }

void SetAfterMenuCommand(const char* line) {
    LevelAgent_G* level = InGameLevelAgent();
    char* buffer = level ? level->GetAfterMenuBuffer(0) : nullptr;
    // The copy is bounded by CommandSize. A null line leaves the command set earlier in place.
    if (buffer && line) StrCopyBounded_Z(buffer, LevelAgent_G::CommandSize, line);
}

const char* GetAfterMenuCommand() {
    LevelAgent_G* level = InGameLevelAgent();
    const char* buffer = level ? level->GetAfterMenuBuffer(0) : nullptr;
    // The text is the level agent's own buffer and not a copy, so a later SetAfterMenuCommand
    // changes what the pointer shows.
    return buffer ? buffer : "";
}

void SetTextVariable(const char* name, const char* value) {
    // A null value is stored as an empty text, so the variable is still added.
    if (LevelAgent_G* level = InGameLevelAgent()) level->AddTextVariable(name, value ? value : "");
}

LevelData_G* LevelDataAt(s32 index) {
    ScriptManager_G* s = ScriptManager_G::Get();
    // Any index outside 0 to count - 1 gives null before the manager is asked; with 10 levels, 9
    // is the last accepted.
    if (!s || index < 0 || index >= s->GetNbLevelData()) return nullptr;
    return static_cast<LevelData_G*>(s->GetLevelData(index).GetPtr());
}

LevelData_G* LevelDataNamed(const char* name) {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s && name ? static_cast<LevelData_G*>(s->GetLevelData(name).GetPtr()) : nullptr;
}

LevelData_G* MenuLevelData() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? static_cast<LevelData_G*>(s->GetMenuLevelData(0).GetPtr()) : nullptr;
}

void MainPlayerGroupDialog(const char* name) {
    ScriptManager_G* s = ScriptManager_G::Get();
    Player_G* main = s ? s->GetMainPlayer(0) : nullptr;
    if (CreaturesMove_G* move = main ? main->GetCreatureMove() : nullptr) move->WantGroupDialog(name);
}

// Returns true only when the fade was started, so the caller can tell that there is no companion
// move to fade.
bool CompanionVanish() {
    ScriptManager_G* s = ScriptManager_G::Get();
    QivraneMove* move = s ? dynamic_cast<QivraneMove*>(s->GetQivraneMove().GetPtr()) : nullptr;
    if (!move) return false;
    move->StartFade();
    return true;
}

// Ends the pause when the menus' game is run by a GameLogicAgent_G. Another kind of logic agent is
// left alone, but its handle is returned all the same; the handle is empty without a script
// manager or menus.
BaseObject_ZHdl EndPauseOfMenuLogic(MenuManager_G* menus) {
    ScriptManager_G* s = ScriptManager_G::Get();
    if (!s || !menus) return BaseObject_ZHdl();
    const LogicAgent_GHdl logic = s->GetLogicAgent(*menus->GetGame());
    if (auto* agent = dynamic_cast<GameLogicAgent_G*>(logic.GetPtr())) agent->StopPauseGameBhv(behavior_state_type(0), nullptr);
    return BaseObject_ZHdl(logic);
}

s32 CurrentLanguage() { return GetLanguage(false); }

}  // namespace InGameDialogServices

// Passes functions and not dialogs. An id must stay paired with its type, as the id alone selects
// what gets constructed.
void InstallInGameDialogs() {
    SetMenuDialogCreator(44, &MakeInGameDialog<Dialog_GAMEOVER>);
    SetMenuDialogCreator(46, &MakeInGameDialog<Dialog_TEXTBOX>);
    SetMenuDialogCreator(47, &MakeInGameDialog<Dialog_TUTORIAL>);
    SetMenuDialogCreator(57, &MakeInGameDialog<Dialog_ESCTOMAIN>);
    SetMenuDialogCreator(61, &MakeInGameDialog<Dialog_CHANGELEVELYESNO>);
    SetMenuDialogCreator(DIALOG_ID_SPLASHSCREEN, &MakeInGameDialog<Dialog_SPLASHSCREEN>);
}

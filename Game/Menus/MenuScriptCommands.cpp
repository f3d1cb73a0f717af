// The menu script's commands on the menu manager as a whole.
#include "Game/Menus/MenuScriptCommands.h"

#include "Game/Menus/MenuManager_G.h"

s32 currentPlafeforme = 0;
s32 menuPlafeforme = 0;

namespace MenuScript {
bool EndMENURessourceParsing() {
    if (MenuManager_G* menus = currentMenuManager) {
        menus->InitVoices();
        menus->SetRessourcesParsed(true);
    }
    return true;
}

bool RemoveAllDialogs() {
    if (MenuManager_G* menus = currentMenuManager) menus->RemoveAllDialogs();
    return true;
}

bool MENUUpdate() {
    if (MenuManager_G* menus = currentMenuManager) menus->UpdateFromTSC();
    return true;
}

bool MENUDEBug() {
    if (MenuManager_G* menus = currentMenuManager) menus->SetDebug(!menus->IsDebug());
    return true;
}
}  // namespace MenuScript

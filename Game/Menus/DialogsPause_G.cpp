// The pause menu's main page: start or back returns to the game. (Least form: its other buttons
// and pages come with the pause menu.)
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"

void Dialog_PAUSEMAIN::DispatchMessages() {
    if (GetKey(10, false)) CallBack_BACKGAME();
}

void Dialog_PAUSEMAIN::CallBack_BACKGAME() {
    if (!Manager || Manager->GetCurrentMenu() != MenuManager_G::MENU_PAUSE) return;
    SoundKey(MENU_KEY_VALID);
    FinishMenu();
}

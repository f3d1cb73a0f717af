// The pause menu's main page: BACKGAME selected when the menu opens, the keys and the pointer move
// between its entries, and start, back or BACKGAME validated return to the game. (Least form: its
// other buttons and pages come with the pause menu.)
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"

namespace {
constexpr s32 kPauseBackGame = 426;
}  // namespace

void Dialog_PAUSEMAIN::MenuActivated() { SelectButton(kPauseBackGame); }

void Dialog_PAUSEMAIN::DispatchMessages() {
    if (GetKey(10, false)) {
        CallBack_BACKGAME();
        return;
    }
    if (ClickedOn(kPauseBackGame)) CallBack_BACKGAME();
}

void Dialog_PAUSEMAIN::CallBack_BACKGAME() {
    if (!Manager || Manager->GetCurrentMenu() != MenuManager_G::MENU_PAUSE) return;
    SoundKey(MENU_KEY_VALID);
    FinishMenu();
}

// The pause pages' base: the briefing released before the menu is left, the pads the menu listens
// to, and start going back to the game.
#include "Game/Menus/DialogsPause_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/PaddleChecker_G.h"

// Gives the pause pages their shared way in and out: the pads are chosen before the base setup
// runs, and the briefing is released before the menu closes. Leaving is refused while the briefing
// is still loading.
bool Dialog_PAUSE::InPauseMenu() const { return Manager && Manager->GetCurrentMenu() == MenuManager_G::MENU_PAUSE; }

void Dialog_PAUSE::DispatchMessages() {
    if (InPauseMenu() && GetKey(PAUSE_KEY_START, false)) CallBack_BACKGAME();
}

void Dialog_PAUSE::InitDialog() { Dialog_MC_Base::InitDialog(); }

s32 Dialog_PAUSE::PadsRequired() const {
    const PaddleChecker_G* pads = Manager ? Manager->GetPadChecker() : nullptr;
    return pads ? pads->NbOfPadRequired() : 1;
}

void Dialog_PAUSE::SetPauseMenuPads() {
    if (!Manager) return;
    const s32 needed = PadsRequired();
    if (needed == 2) {
        // With two pads only one drives the menu: slot 1 when the parameter word is 1, otherwise
        // slot 0. Counts other than one or two leave the pads unchanged.
        const bool second = Manager->GetMenuParams()->Words[3] == 1;
        for (s32 slot = 0; slot < 4; ++slot) Manager->SetPlayerPadUsed(slot, slot == (second ? 1 : 0));
    } else if (needed == 1) {
        for (s32 slot = 0; slot < 4; ++slot) Manager->SetPlayerPadUsed(slot, slot == 0);
    }
}

void Dialog_PAUSE::BeforeDialog() {
    SetPauseMenuPads();
    Dialog_MC_Base::BeforeDialog();
}

bool Dialog_PAUSE::FinishPauseDialog() {
    LevelData_G* level = PauseServices::CurrentLevelData();
    // Without a level there is no briefing to wait for, so leaving is allowed.
    if (!level) return true;
    if (!level->IsMissionBriefingLoaded()) return false;
    level->FreeMissionBriefing();
    return true;
}

void Dialog_PAUSE::CallBack_BACKGAME() {
    if (!InPauseMenu() || !FinishPauseDialog()) return;
    SoundKey(MENU_KEY_VALID);
    FinishMenu();
}

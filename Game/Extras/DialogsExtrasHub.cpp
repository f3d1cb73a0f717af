// The extras hub, the solo menu and grids, the championship and multiplayer choices.
#include "Game/Extras/ChampionshipToBePlayed.h"
#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/Shop.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/PaddleChecker_G.h"

// ---- the hub
void Dialog_EXTRAS::CheckMultiAvailable() {
    // Called on opening and again on each focused update, so the button follows controllers being
    // plugged in or removed while the hub is open.
    Button_G* multi = GetButton(MULTI);
    if (!multi) return;
    const bool two = GetNbPadConnected() >= 2;
    multi->SetAvailable(two);
    multi->SetSelectable(two);
    // If the second controller goes away while MULTI is selected, the selection moves to SECRETS
    // instead of resting on a button that can no longer be selected.
    if (!two && multi->IsSelected()) SelectButton(SECRETS);
}

void Dialog_EXTRAS::BeforeDialog() {
    SetDefaultButtonId(SECRETS);
    Dialog_G::BeforeDialog();
    CheckMultiAvailable();
}

void Dialog_EXTRAS::UpdateFocusedDialog(f32 dt) {
    // Done before the base update, which then works with the current state of the button.
    CheckMultiAvailable();
    Dialog_G::UpdateFocusedDialog(dt);
}

void Dialog_EXTRAS::DispatchMessages() {
    Button_G* clicked = GetButtonClicked();
    if (!clicked || !Manager) return;
    s32 to = -1;
    switch (clicked->GetId()) {
    // The controllers are counted again at the moment of the click. With fewer than two, the
    // target stays -1 and the click does nothing, not even a sound.
    case MULTI: to = GetNbPadConnected() >= 2 ? DIALOG_ID_MINIGAMEMULTI : -1; break;
    case SOLO: to = DIALOG_ID_MINIGAMESOLOMENU; break;
    case CHAMPIONSHIP: to = DIALOG_ID_CHAMPIONSHIP; break;
    case SECRETS: to = DIALOG_ID_SECRETS; break;
    default: break;
    }
    if (to < 0) return;
    SoundKey(MENU_KEY_VALID);
    Manager->ChangeDialog(this, to, false);
}

void Dialog_EXTRAS::BackPressed() {
    // The hub has no parent dialog to change to. It closes itself and leaves the rest to the
    // manager, which is told which dialog was left and put into its waiting state.
    ChangeState(DIAL_CLOSING);
    if (!Manager) return;
    Manager->SetOldDialog(this);
    Manager->ChangeState(MenuManager_G::MENUSTATE_SWAPWAIT);
}

// ---- the solo menu
void Dialog_MINIGAMESOLOMENU::BeforeDialog() {
    // Set at each opening of this menu, before a game can be chosen in one of the grids below it.
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    SetDefaultButtonId(DREAMS);
    Dialog_G::BeforeDialog();
}

void Dialog_MINIGAMESOLOMENU::DispatchMessages() {
    Button_G* clicked = GetButtonClicked();
    if (!clicked || !Manager) return;
    const s32 id = clicked->GetId();
    // A button other than these three gives -1, which ends the call without a sound or a change of
    // dialog.
    const s32 to = id == DREAMS ? DIALOG_ID_DREAM : id == COOKINGS ? DIALOG_ID_COOKINGSESSION : id == SLIDES ? DIALOG_ID_SLIDE : -1;
    if (to < 0) return;
    SoundKey(MENU_KEY_VALID);
    Manager->ChangeDialog(this, to, false);
}

void Dialog_MINIGAMESOLOMENU::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_EXTRAS, true);
}

// ---- the solo grids
namespace {
// Gives a grid its button ids. The value first is the start of a block of twelve consecutive
// high-score ids, and a negative one means that the grid has no such block.
void SetGridIds(Dialog_MiniGame& d, s32 kind, s32 desc, s32 pict, s32 name, s32 first) {
    d.SetType(kind);
    d.SetDescriptionButtonId(desc);
    d.SetPictureDescriptionButtonId(pict);
    d.SetNameButtonId(name);
    if (first < 0) return;
    // Three rows of four: name, more label, time, label ... as the menu script numbers them.
    const s32 names[3] = {first, first + 3, first + 6};
    // With first at 100, the names are 100, 103 and 106, the times 102, 105 and 108, the further
    // labels 101, 104 and 107, and the labels 109 to 111.
    const s32 times[3] = {first + 2, first + 5, first + 8};
    const s32 labels[3] = {first + 9, first + 10, first + 11};
    const s32 more[3] = {first + 1, first + 4, first + 7};
    d.SetHighScoreIds(names, times, labels, more, -1);
}
}  // namespace

void Dialog_DREAM::InitDialog() {
    Dialog_MiniGame::InitDialog();
    // The high-score block takes ids 100 to 111, so the picture's id 112 comes right after it.
    SetGridIds(*this, PURCHASE_DREAM, 98, 112, 99, 100);
}
void Dialog_COOKINGSESSION::InitDialog() {
    Dialog_MiniGame::InitDialog();
    SetGridIds(*this, PURCHASE_COOKINGSESSION, 118, 119, 120, 121);
}
void Dialog_SLIDE::InitDialog() {
    Dialog_MiniGame::InitDialog();
    SetGridIds(*this, PURCHASE_SLIDE, 138, 139, 140, 141);
}

// The button's first user value is the index of its purchase. The selection is stored before
// ownership is tested, so it is also up to date when the not-owned message is shown.
void Dialog_MiniGameSolo::CallBack_ValidOn(Button_G* button) {
    if (!button) return;
    SelectedButtonId = button->GetId();
    SelectedPurchase = GetPurchase(button->GetUserValue1());
    if (!SelectedPurchase) return;
    if (!SelectedPurchase->GetOwned()) {
        ShowNotOwned();
        return;
    }
    if (Manager) Manager->StopCurrentVoice();
    // The cast is not checked at run time: it needs the purchases listed in these grids to be
    // SologamePurchase objects.
    static_cast<SologamePurchase*>(SelectedPurchase)->PlayMission();
    FinishMenu();
}

// ---- the championship choice
void Dialog_CHAMPIONSHIP::InitDialog() {
    Dialog_MiniGame::InitDialog();
    // The -1 leaves out the high-score ids, as for the multiplayer grid.
    SetGridIds(*this, PURCHASE_CHAMPIONSHIP, 158, 159, 160, -1);
}

void Dialog_CHAMPIONSHIP::CallBack_ValidOn(Button_G* button) {
    if (!button) return;
    SelectedButtonId = button->GetId();
    SelectedPurchase = GetPurchase(button->GetUserValue1());
    // Casting a null pointer gives null, so the test after the cast also covers an index without a
    // purchase.
    auto* item = static_cast<ChampionshipPurchase*>(SelectedPurchase);
    if (!item) return;
    if (!item->GetOwned()) {
        ShowNotOwned();
        return;
    }
    // The session is created before the set-up opens, because both championship set-up steps look
    // it up through the game manager and do not create one themselves.
    if (HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent()) game->SetIsToBePlayed(NEW_Z("ChampionshipToBePlayed") ChampionshipToBePlayed(item->GetChampionshipName()));
    // The result is null when the dialog does not exist or has another type, and the player then
    // stays on this grid.
    auto* setup = Manager ? dynamic_cast<Dialog_SETUPCHAMPIONSHIP1*>(Manager->GetDialog(DIALOG_ID_SETUPCHAMPIONSHIP1)) : nullptr;
    if (!setup) return;
    // Init() goes before the change of dialog, so that the counters already have their ranges when
    // the set-up's BeforeDialog() runs.
    setup->Init(item);
    Manager->ChangeDialog(this, DIALOG_ID_SETUPCHAMPIONSHIP1, false);
}

// ---- the multiplayer choice
void Dialog_MINIGAMEMULTI::InitDialog() {
    Dialog_MiniGame::InitDialog();
    SetGridIds(*this, PURCHASE_MULTIGAME, 214, 215, 216, -1);
}

void Dialog_MINIGAMEMULTI::BeforeDialog() {
    PaddleChecker_G* pads = Manager ? Manager->GetPadChecker() : nullptr;
    // Player indices start at 0, so 1 is the second player. A negative pad means none is assigned
    // yet, and the manager is asked to assign one; otherwise the player is just marked as wanted.
    if (pads && pads->GetPlayerPad(1) < 0) Manager->AskAffectationPlayerPad(1);
    else if (pads) pads->SetPlayerWanted(1, true);
    Dialog_MiniGame::BeforeDialog();
}

void Dialog_MINIGAMEMULTI::DispatchMessages() {
    // Clicks are not handled as long as the check on the second controller fails.
    if (!CheckPad2()) return;
    Dialog_MiniGame::DispatchMessages();
}

void Dialog_MINIGAMEMULTI::CallBack_ValidOn(Button_G* button) {
    if (!button) return;
    SelectedButtonId = button->GetId();
    SelectedPurchase = GetPurchase(button->GetUserValue1());
    auto* item = static_cast<MultigamePurchase*>(SelectedPurchase);
    if (!item) return;
    if (!item->GetOwned()) {
        ShowNotOwned();
        return;
    }
    auto* setup = Manager ? dynamic_cast<Dialog_SETUPMULTIGAME*>(Manager->GetDialog(DIALOG_ID_SETUPMULTIGAME)) : nullptr;
    if (!setup) return;
    // Unlike the championship grid, this one creates no session: Dialog_SETUPMULTIGAME::Validate()
    // does it once the rounds and the level are known.
    setup->Init(item);
    Manager->ChangeDialog(this, DIALOG_ID_SETUPMULTIGAME, false);
}

void Dialog_MINIGAMEMULTI::BackPressed() {
    StopAlert();
    // Takes back the request made in BeforeDialog(), so the second player is no longer wanted once
    // this choice is left.
    if (PaddleChecker_G* pads = Manager ? Manager->GetPadChecker() : nullptr) pads->SetPlayerWanted(1, false);
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_EXTRAS, true);
}

// The extras' first base: the kind, the count, item k, the generated buttons' removal.
#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/Shop.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"

// Gives the extras dialogs their common ground: how many items a kind has, which shop purchase
// stands at place k, and how generated buttons are taken away again. Kind selects both the count
// and the shop getter. DefaultButtonId marks where the generated buttons start, so it links the
// derived dialogs' set-up with ResetButtonArray and the selection in MenuActivated. Without a game
// manager the language falls back to English.
s32 ExtrasLanguage() {
    const HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
    return game ? game->GetCurrentLanguage() : EXTRAS_LANGUAGE_ENGLISH;
}

Shop* ExtrasShop() { return Shop::GetCurrent(); }

s32 Dialog_DynamicLayout::GetItemCount(s32 kind, s32 language) {
    switch (kind) {
    case PURCHASE_DREAM: return 10;
    case PURCHASE_COOKINGSESSION: return 8;
    case PURCHASE_SLIDE:
    case PURCHASE_CHAMPIONSHIP:
    case PURCHASE_MULTIGAME: return 4;
    case PURCHASE_IMAGE: return language == EXTRAS_LANGUAGE_ENGLISH ? 11 : 10;
    case PURCHASE_ROUGH: return 25;
    case PURCHASE_CHEAT: return 23;
    case PURCHASE_VIDEO: return 5;
    case PURCHASE_GAMEMODE: return 8;
    case PURCHASE_MINIGAME: return 26;
    default: return 0;
    }
}

void Dialog_DynamicLayout::Init() {
    Dialog_LoadMaterialLib::Init();
    // The count follows the language at this moment; a later change of language needs a new count.
    NbItems = GetItemCount(Kind, ExtrasLanguage());
}

Purchase* Dialog_DynamicLayout::GetPurchase(s32 k) {
    Shop* shop = ExtrasShop();
    // The arrays' sizes: an index outside them is no item.
    const s32 size = Kind == PURCHASE_IMAGE ? 11 : GetItemCount(Kind, EXTRAS_LANGUAGE_ENGLISH);
    // The bound is the array's size and not NbItems: outside English the dialog counts 10 images,
    // yet index 10 is still accepted here.
    if (!shop || k < 0 || k >= size) return nullptr;
    switch (Kind) {
    case PURCHASE_DREAM: return shop->GetDreamPurchase(k);
    case PURCHASE_COOKINGSESSION: return shop->GetCookingsessionPurchase(k);
    case PURCHASE_SLIDE: return shop->GetSlidePurchase(k);
    case PURCHASE_CHAMPIONSHIP: return shop->GetChampionshipPurchase(k);
    case PURCHASE_MULTIGAME: return shop->GetMultigamePurchase(k);
    case PURCHASE_IMAGE: return shop->GetImagePurchase(k);
    case PURCHASE_ROUGH: return shop->GetRoughPurchase(k);
    case PURCHASE_CHEAT: return shop->GetCheatPurchase(k);
    case PURCHASE_VIDEO: return shop->GetVideoPurchase(k);
    case PURCHASE_GAMEMODE: return shop->GetGamemodePurchase(k);
    case PURCHASE_MINIGAME: return shop->GetMinigamePurchase(k);
    default: return nullptr;
    }
}

// Removes the button with that id and those after it, so generated buttons must be pushed after
// the fixed ones. An unknown or negative id removes nothing.
void Dialog_DynamicLayout::RemoveButtonsFrom(s32 id) {
    if (id < 0) return;
    s32 first = -1;
    for (s32 i = 0; i < Buttons.GetSize(); ++i)
        if (Buttons[i].GetId() == id) {
            first = i;
            break;
        }
    if (first < 0) return;
    // Going backwards keeps the remaining indices valid: with ids 3, 4, 7, 8 and a start at 7, 8
    // goes first, then 7.
    for (s32 i = Buttons.GetSize() - 1; i >= first; --i) Buttons.Remove(i);
}

void Dialog_DynamicLayout::ResetButtonArray() {
    RemoveButtonsFrom(DefaultButtonId);
    // With the id back at -1, a second reset removes nothing.
    DefaultButtonId = -1;
}

void Dialog_DynamicLayout::MenuActivated() {
    if (DefaultButtonId >= 0) SelectButton(DefaultButtonId);
}

void Dialog_DynamicLayout::DispatchMessages() {
    if (Button_G* clicked = GetButtonClicked()) {
        SoundKey(MENU_KEY_VALID);
        CallBack_ValidOn(clicked);
    }
}

void Dialog_DynamicLayout::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}

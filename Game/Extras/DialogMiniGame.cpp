// The picture grid of the mini-games, their names and high scores, the hidden debug code.
#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/Shop.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"

// Shows the items of a kind as a grid of picture buttons, with the selected one's name and best
// times beside it. BeforeDialog rebuilds the grid at each opening. A button carries its item's
// index as user value 1, and UpdateDescription uses it to find the purchase again. SetHighScoreIds
// has to be called for the scores to be filled in.
void Dialog_MiniGame::InitDialog() {
    InfoBox.SetType(MSGBOX_CONTINUE);
    InfoBox.MessageTextId = TT_EXTRAS_NOT_OWNED;
}

void Dialog_MiniGame::SetHighScoreIds(const s32 names[3], const s32 times[3], const s32 labels[3],
                                      const s32 moreLabels[3], s32 header) {
    for (s32 i = 0; i < 3; ++i) BestNames[i] = names[i], BestTimes[i] = times[i], Labels[i] = labels[i], MoreLabels[i] = moreLabels[i];
    HeaderButtonId = header;
    HasScores = true;
}

void Dialog_MiniGame::SetupButtonsWithImages() {
    const f32 stepX = GRID_GAP + GRID_W, stepY = GRID_GAP + GRID_H;
    s32 fullRows = NbItems / GRID_PER_ROW;
    f32 x = GRID_X, y = GRID_Y;
    // Fewer items than one row are centred and moved half a row down. Were a row to hold 5, 3
    // items would start one whole step to the right.
    if (fullRows == 0) {
        y = GRID_Y + 0.5f * stepY;
        x = GRID_X + 0.5f * stepX * static_cast<f32>(GRID_PER_ROW - NbItems);
    }
    for (s32 k = 0; k < NbItems; ++k) {
        Button_G* b = PushButton();
        if (!b) return;
        const s32 id = b->GetId();
        // The first id is kept because ResetButtonArray removes the buttons from there on.
        if (k == 0) DefaultButtonId = id;
        b->SetSelectable(true);
        b->SetUserValue1(k);
        b->SetPosAndSize(x, y, GRID_W, GRID_H);
        if (Purchase* item = GetPurchase(k))
            item->SetImageButton(this, id, DescriptionButtonId, PictureButtonId, Name_Z("bitmap_normal"));
        const s32 left = NbItems - k - 1;
        if ((k + 1) % GRID_PER_ROW == 0) {
            --fullRows;
            y += stepY;
            // Once the full rows are used up, the rest is centred in the same way, from the number
            // of items left.
            x = fullRows <= 0 ? GRID_X + 0.5f * stepX * static_cast<f32>(GRID_PER_ROW - left) : GRID_X;
        } else {
            x += stepX;
        }
    }
}

void Dialog_MiniGame::UpdateButtons() {
    // The old grid must go first, or the new buttons would be added behind it.
    ResetButtonArray();
    NbItems = GetItemCount(Kind, ExtrasLanguage());
    SetupButtonsWithImages();
}

void Dialog_MiniGame::BeforeDialog() {
    // Puts back the launcher that a championship may have changed.
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    UpdateButtons();
    Dialog_DynamicLayout::BeforeDialog();
}

void Dialog_MiniGame::UpdateDescription() {
    Dialog_DynamicLayout::UpdateDescription();
    Button_G* selected = GetSelectedButton();
    Purchase* item = selected ? GetPurchase(selected->GetUserValue1()) : nullptr;
    if (!item) return;
    if (Button_G* name = GetButton(NameButtonId)) {
        ButtonText text;
        Button_G::TTMINMAJ(text, item->GetName(), 1);
        name->SetTextId(-1, -1);
        name->SetAddText(text.Get());
    }
    // Championships and multi-player games are left out, so their score buttons are not touched
    // here.
    if (Kind != PURCHASE_CHAMPIONSHIP && Kind != PURCHASE_MULTIGAME && HasScores)
        item->SetHighScoresButtons(this, 3, BestNames, BestTimes, nullptr, Labels, MoreLabels, HeaderButtonId);
}

void Dialog_MiniGame::ShowNotOwned() { StartShopMsgBox(InfoBox); }

void Dialog_MiniGame::OwnEverything() {
    for (s32 k = 0; k < NbItems; ++k)
        if (Purchase* item = GetPurchase(k)) item->SetOwned(true);
    if (Shop* shop = ExtrasShop()) shop->NeedToBeSaved(true);
    // The pictures were set when the grid was built, so it is built again for the new ownership.
    BeforeDialog();
}

void Dialog_MiniGame::DispatchMessages() {
    if (Manager && Manager->KeysForCheatMode(MENU_KEY_UP, MENU_KEY_DOWN, MENU_KEY_UP, MENU_KEY_DOWN, -1)) {
        OwnEverything();
        // Returning here keeps the same key press from also validating a button of the grid just
        // rebuilt.
        return;
    }
    Dialog_DynamicLayout::DispatchMessages();
}

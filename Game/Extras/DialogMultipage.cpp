// Pages of five text buttons with their prices, page turning through the transitions, selling.
#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/Shop.h"
#include "Game/Menus/MenuManager_G.h"

// A page is a window of ItemsPerPage positions starting at FirstIndex, and a row on it is an item
// button followed by its price button. BeforeDialog and UpdateButtons drop the row buttons and
// build them again. NextPage and LastPage just move the window, start the closing and set
// PageChange; Update then swaps the rows once the dialog is hidden and opens it again. A click on
// a row finds its item through the index kept in the button's user value, and Sale goes through
// the refusals before the base class looks at the price.
s32 Dialog_Multipage::GetItemAtPosition(s32 k) const {
    // Outside English the free image (id 0) is not offered: position k is the image of id k + 1.
    if (Kind == PURCHASE_IMAGE && ExtrasLanguage() != EXTRAS_LANGUAGE_ENGLISH) return k + 1;
    return k;
}

void Dialog_Multipage::CountPages() {
    NbItems = GetItemCount(Kind, ExtrasLanguage());
    // Rounds up so that a partly filled last page counts: with 5 items a page, 11 items give (11 +
    // 4) / 5 = 3 pages.
    NbPages = (NbItems + ItemsPerPage - 1) / ItemsPerPage;
    if (NbPages < 1) NbPages = 1;
}

void Dialog_Multipage::ResetButtonArray() {
    // The removal needs the old first id, so the ids are cleared after it. SetupButtonsWithText
    // relies on the -1 to recognise the first button it pushes.
    RemoveButtonsFrom(FirstPageButtonId);
    FirstPageButtonId = -1;
    DefaultButtonId = -1;
}

void Dialog_Multipage::SetupButtonsWithText() {
    if (Button_G* next = GetButton(NextPageButtonId)) next->SetHidden(CurrentPage >= NbPages);
    if (Button_G* previous = GetButton(LastPageButtonId)) previous->SetHidden(CurrentPage <= 1);
    // One past the page's last position, cut at the item count: with 5 items a page, 11 items and
    // FirstIndex 10, the end is 11 and one row is made.
    const s32 end = FirstIndex + ItemsPerPage < NbItems ? FirstIndex + ItemsPerPage : NbItems;
    f32 y = ROW_Y;
    for (s32 pos = FirstIndex; pos < end; ++pos) {
        const s32 index = GetItemAtPosition(pos);
        Button_G* b = PushButton();
        if (!b) return;
        const s32 id = b->GetId();
        if (FirstPageButtonId < 0) FirstPageButtonId = id;
        if (pos - FirstIndex == SelectedOffset) DefaultButtonId = id;
        b->SetTextAlign(0);
        b->SetSelectable(true);
        b->SetUserValue1(index);
        b->SetPosAndSize(ROW_X, y, ROW_W, ROW_H);
        // The price button must be pushed right after its item button: CallBack_ValidOn takes the
        // item's id plus 1 as the price's id and halves the id distance to get the row.
        Button_G* price = PushButton();
        if (!price) return;
        const s32 priceId = price->GetId();
        price->SetPosAndSize(PRICE_X, y, PRICE_W, ROW_H);
        if (Purchase* item = GetPurchase(index)) item->SetTextButton(this, id, DescriptionButtonId, PictureButtonId, priceId);
        y += ROW_STEP;
    }
    // No row matched SelectedOffset, for instance offset 4 on a page with one row, so the first
    // row becomes the default.
    if (DefaultButtonId < 0 && FirstPageButtonId >= 0) DefaultButtonId = FirstPageButtonId;
}

void Dialog_Multipage::BeforeDialog() {
    ResetButtonArray();
    UpdateAccount();
    CountPages();
    SetupButtonsWithText();
    Dialog_Purchase::BeforeDialog();
}

void Dialog_Multipage::UpdateButtons() {
    // The items are not counted again here, and SelectedOffset is kept so that the default falls
    // on the same row as before.
    ResetButtonArray();
    UpdateAccount();
    SetupButtonsWithText();
    Dialog_Purchase::BeforeDialog();
}

void Dialog_Multipage::NextPage() {
    if (CurrentPage >= NbPages) return;
    ++CurrentPage;
    // CurrentPage counts from 1 and must move together with FirstIndex: with 5 items a page, page
    // 3 starts at position 10.
    FirstIndex += ItemsPerPage;
    SelectedOffset = 0;
    ChangeState(DIAL_CLOSING);
    PageChange = true;
}

void Dialog_Multipage::LastPage() {
    if (CurrentPage <= 1) return;
    --CurrentPage;
    FirstIndex -= ItemsPerPage;
    SelectedOffset = 0;
    ChangeState(DIAL_CLOSING);
    PageChange = true;
}

void Dialog_Multipage::ChangePage() {
    if (Manager) Manager->ResetOldMousePad();
    ResetButtonArray();
    SelectedOffset = 0;
    SetupButtonsWithText();
    if (DefaultButtonId >= 0) SelectButton(DefaultButtonId);
}

void Dialog_Multipage::Update(f32 dt) {
    Dialog_Purchase::Update(dt);
    if (PageChange && State == DIAL_HIDDEN) {
        // Cleared before the swap so that one page turn reopens the dialog once; an ordinary
        // closing leaves the flag false and is not reopened here.
        PageChange = false;
        ChangePage();
        ChangeState(DIAL_OPENING);
    }
}

void Dialog_Multipage::OwnEverything() {
    for (s32 k = 0; k < NbItems; ++k)
        if (Purchase* item = GetPurchase(GetItemAtPosition(k))) item->SetOwned(true);
    if (Shop* shop = ExtrasShop()) shop->NeedToBeSaved(true);
    BeforeDialog();
}

void Dialog_Multipage::UpdateFocusedDialog(f32 dt) {
    Dialog_Purchase::UpdateFocusedDialog(dt);
    if (Manager && Manager->KeysForCheatMode(MENU_KEY_UP, MENU_KEY_DOWN, MENU_KEY_UP, MENU_KEY_DOWN, -1)) OwnEverything();
}

void Dialog_Multipage::DispatchMessages() {
    // The page keys return before the base class sees them, even on the last page where NextPage
    // does nothing.
    if (GetKey(MENU_KEY_RIGHT, false)) {
        NextPage();
        return;
    }
    if (GetKey(MENU_KEY_LEFT, false)) {
        LastPage();
        return;
    }
    Dialog_Purchase::DispatchMessages();
}

void Dialog_Multipage::CallBack_ValidOn(Button_G* button) {
    if (!button) return;
    if (button->GetId() == NextPageButtonId) {
        NextPage();
        return;
    }
    if (button->GetId() == LastPageButtonId) {
        LastPage();
        return;
    }
    // The offset within the page: item buttons come in pairs with their price buttons.
    SelectedOffset = FirstPageButtonId >= 0 ? (button->GetId() - FirstPageButtonId) / 2 : 0;
    SelectedButtonId = button->GetId();
    SelectedPurchase = GetPurchase(button->GetUserValue1());
    SelectedPriceButtonId = button->GetId() + 1;
    if (SelectedPurchase && !SelectedPurchase->GetOwned()) Sale();
}

void Dialog_Multipage::Sale() {
    Purchase* item = SelectedPurchase;
    if (!item) return;
    // The first refusal that applies wins: the missing mode, then too few owned solo mini-games,
    // then the lock. The price is compared last, in the base Sale.
    if (!item->IsModeOwned()) {
        const s32 kind = item->GetType();
        NeedModeBox.MessageTextId = kind == PURCHASE_COOKINGSESSION ? TT_EXTRAS_NEED_COOKING_MODE
                                    : kind == PURCHASE_SLIDE         ? TT_EXTRAS_NEED_SLIDE_MODE
                                    : kind == PURCHASE_MULTIGAME     ? TT_EXTRAS_NEED_MULTI_MODE
                                                                     : TT_EXTRAS_NEED_DREAM_MODE;
        OpenBox(NeedModeBox);
    } else if (!item->HasEnoughOwnedMiniGameSolo()) {
        NeedToOwnBox.MessageTextId = item->GetYouNeedToOwnMessage();
        OpenBox(NeedToOwnBox);
    } else if (!item->IsUnlocked()) {
        OpenBox(LockedBox);
    } else {
        Dialog_Purchase::Sale();
    }
}

void Dialog_Multipage::UpdateButton() {
    if (SelectedPurchase)
        SelectedPurchase->SetTextButton(this, SelectedButtonId, DescriptionButtonId, PictureButtonId, SelectedPriceButtonId);
}

void Dialog_Multipage::CallBack_Buy() {
    Dialog_Purchase::CallBack_Buy();
    UpdateButton();
}

void Dialog_Multipage::BackPressed() {
    // Without this, a page turn still closing would make Update open the dialog again after the
    // player backed out.
    PageChange = false;
    CurrentPage = 1;
    FirstIndex = 0;
    SelectedOffset = 0;
    Dialog_Purchase::BackPressed();
}

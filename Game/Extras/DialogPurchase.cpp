// Selling: the refusals, the confirmation, paying, the account.
#include <cstdio>

#include "Engine/Runtime/Language_Z.h"
#include "Platform/OS/OS.h"
#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/Shop.h"
#include "Game/Services/HVBGameMgr_G.h"

// Takes the selected item from the request to the payment. InitDialog prepares the boxes, Sale
// compares the account with the price and opens either the refusal or the yes/no box, and Yes runs
// CallBack_Buy, which marks the item owned, takes off the price and asks for a save.
// SelectedPurchase and SelectedButtonId must still describe the same item when the answer comes,
// since CallBack_Buy reads them again.
void Dialog_Purchase::InitDialog() {
    NotEnoughMoneyBox.SetType(MSGBOX_CONTINUE);
    NotEnoughMoneyBox.MessageTextId = TT_EXTRAS_NOT_ENOUGH_MONEY;
    ConfirmBox.SetType(MSGBOX_YESNO);
    ConfirmBox.Yes = static_cast<DialogCallback>(&Dialog_Purchase::CallBack_Buy);
    LockedBox.SetType(MSGBOX_CONTINUE);
    LockedBox.MessageTextId = TT_EXTRAS_LOCKED;
    NeedToOwnBox.SetType(MSGBOX_CONTINUE);
    NeedToOwnBox.MessageTextId = TT_EXTRAS_NEED_TO_OWN;
    NeedModeBox.SetType(MSGBOX_CONTINUE);
    NeedModeBox.MessageTextId = TT_EXTRAS_NEED_DREAM_MODE;
}

void Dialog_Purchase::OpenBox(MsgBoxParam& box) {
    LastBox = &box;
    // Sale has set the confirm box's MessageTextId to -1 by now, so the log takes the
    // confirmation's id from the constant.
    LastBoxText = &box == &ConfirmBox ? TT_EXTRAS_CONFIRM : box.MessageTextId;
    OSReport("Shop: box of text %d, %d in the account\n", static_cast<int>(LastBoxText),
             ExtrasShop() ? static_cast<int>(ExtrasShop()->GetMoney()) : 0);
    StartShopMsgBox(box);
}

void Dialog_Purchase::Sale() {
    Purchase* item = SelectedPurchase;
    const Shop* shop = ExtrasShop();
    if (!item || !shop) return;
    // An account equal to the price is enough: 500 buys an item at 500.
    if (shop->GetMoney() >= item->GetPrice()) {
        FormatTextNumber(ConfirmBox.Text.Get(), 1024, TT(TT_EXTRAS_CONFIRM), item->GetPrice());
        // The question carries the price and is already written into the box's own text, so no
        // table id is given.
        ConfirmBox.MessageTextId = -1;
        OpenBox(ConfirmBox);
    } else {
        OpenBox(NotEnoughMoneyBox);
    }
}

void Dialog_Purchase::UpdateAccount() {
    Button_G* account = GetButton(AccountButtonId);
    const Shop* shop = ExtrasShop();
    if (!account || !shop) return;
    char text[256];
    FormatTextNumber(text, sizeof text, TT(account->GetTextId()), shop->GetMoney());
    account->SetAddText(text);
}

void Dialog_Purchase::CallBack_Buy() {
    Purchase* item = SelectedPurchase;
    Shop* shop = ExtrasShop();
    if (!item || !shop) return;
    if (Button_G* button = GetButton(SelectedButtonId)) button->SetOwned(true);
    item->SetOwned(true);
    if (HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent()) game->AddMoney(-item->GetPrice());
    // Comes after AddMoney so that the text is made from what is left.
    if (AccountButtonId >= 0) UpdateAccount();
    shop->NeedToBeSaved(true);
    OSReport("Shop: item %d of kind %d bought for %d, %d left\n", static_cast<int>(item->GetId()),
             static_cast<int>(item->GetType()), static_cast<int>(item->GetPrice()), static_cast<int>(shop->GetMoney()));
    UpdateButton();
}

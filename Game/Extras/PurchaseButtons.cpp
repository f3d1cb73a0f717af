// Purchase family: the item's button in a shop list, its picture button and its high-score rows.
#include <cstdio>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Extras/Purchase.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {

// Style ids found by name; -1 stays in each field when the dialog is null or has no menu manager.
struct ShopStyles {
    s32 Ok = -1, BitmapNormal = -1, Green = -1, Grey = -1, Price = -1, Red = -1;
};

// The ids are looked up again at each call and not cached, so they always belong to the menu
// manager of the dialog being filled.
ShopStyles StylesOf(const Dialog_G* dialog) {
    ShopStyles s;
    MenuManager_G* menus = dialog ? dialog->GetMenuManager() : nullptr;
    if (!menus) return s;
    s.Ok = menus->GetStyleBitmapIdByName(Name_Z("ok"));
    s.BitmapNormal = menus->GetStyleBitmapColorIdByName(Name_Z("bitmap_normal"));
    s.Green = menus->GetStyleTextIdByName(Name_Z("text_shop_vert_min"));
    s.Grey = menus->GetStyleTextIdByName(Name_Z("text_shop_gris_min"));
    s.Price = menus->GetStyleTextIdByName(Name_Z("text_shop_price"));
    s.Red = menus->GetStyleTextIdByName(Name_Z("text_shop_rouge_min"));
    return s;
}

// Stands in for the item's picture while it is not owned, and in SetImageButton also for an owned
// item without an image.
styleBitmap Padlock() {
    styleBitmap b;
    b.SetAll(Name_Z("CADENAS"), 0.05f, 0.05f, 0.9f, 0.9f);
    return b;
}

// Turns a null dialog or a negative id into a null button, so callers can pass -1 for a button the
// dialog lacks and need only one null test.
Button_G* ButtonOf(Dialog_G* dialog, s32 id) { return dialog && id >= 0 ? dialog->GetButton(id) : nullptr; }

// The price line of a sold item.
void ShowPrice(Dialog_G* dialog, s32 priceButton, s32 price, const ShopStyles& s) {
    Button_G* b = ButtonOf(dialog, priceButton);
    if (!b) return;
    char line[64];
    // The line is cut to 63 characters and the terminator if the translated text is longer.
    FormatTextNumber(line, sizeof line, TT(TT_SHOP_PRICE), price);
    b->SetText(-1, 0);
    b->SetAddText(line);
    b->SetTextStyle(s.Price);
    b->SetBitmapColorStyle(s.BitmapNormal);
}

}  // namespace

// Reuses the price button for the tick, so its text is reset to remove a price shown before the
// purchase. The tick takes its height from the item's button, which must therefore already be in
// position; without either button nothing changes.
void Purchase::ShowTick(Dialog_G* dialog, s32 button, s32 priceButton) {
    Button_G* item = ButtonOf(dialog, button);
    Button_G* b = ButtonOf(dialog, priceButton);
    if (!item || !b) return;
    const ShopStyles s = StylesOf(dialog);
    b->SetPosAndSize(0.855f, item->GetYPos(), 0.07f, 0.07f);
    b->SetText(-1, 0);
    b->SetAddText(nullptr);
    b->SetBitmapColorStyle(s.BitmapNormal);
    b->SetBitmapStyle(s.Ok);
}

// Shared by the items that differ only in their description. An owned item gets the green style,
// its own picture and the tick; any other gets the grey style, the padlock and its price.
void Purchase::SetTextButtonLook(Dialog_G* dialog, s32 button, s32 descButton, s32 pictButton, s32 priceButton,
                                 s32 nameText, s32 descText) const {
    Button_G* item = ButtonOf(dialog, button);
    if (!item) return;
    const ShopStyles s = StylesOf(dialog);
    item->SetTextId(nameText, -1);
    item->SetDescTextId(descText, descButton);
    item->SetOwned(Owned);
    if (Owned) {
        // An owned item without an image leaves the description picture as it was, since there is
        // nothing to put there.
        if (HasImage()) item->SetPictDesc(pictButton, Image);
        item->SetTextStyle(s.Green);
        ShowTick(dialog, button, priceButton);
    } else {
        item->SetPictDesc(pictButton, Padlock());
        item->SetTextStyle(s.Grey);
        ShowPrice(dialog, priceButton, Price, s);
    }
}

// GetName and GetDescription refresh the record's texts first, so a record declared after the item
// was built is picked up here.
void Purchase::SetTextButton(Dialog_G* dialog, s32 button, s32 descButton, s32 pictButton, s32 priceButton) {
    SetTextButtonLook(dialog, button, descButton, pictButton, priceButton, GetName(), GetDescription());
}

// The description tells only whether the item is owned; the DescText given at construction is not
// used in this list.
void MediaPurchase::SetTextButton(Dialog_G* dialog, s32 button, s32 descButton, s32 pictButton, s32 priceButton) {
    SetTextButtonLook(dialog, button, descButton, pictButton, priceButton, GetName(),
                      Owned ? TT_SHOP_MEDIA_OWNED : TT_SHOP_NOT_OWNED);
}

void VideoPurchase::SetTextButton(Dialog_G* dialog, s32 button, s32 descButton, s32 pictButton, s32 priceButton) {
    SetTextButtonLook(dialog, button, descButton, pictButton, priceButton, GetName(),
                      Owned ? TT_SHOP_VIDEO_OWNED : TT_SHOP_NOT_OWNED);
}

// Cheats have no image, so the picture button is ignored. The look depends on three things: Owned,
// then Activated for an owned cheat, or Price for one not owned.
void CheatPurchase::SetTextButton(Dialog_G* dialog, s32 button, s32 descButton, s32, s32 priceButton) {
    Button_G* item = ButtonOf(dialog, button);
    if (!item) return;
    const ShopStyles s = StylesOf(dialog);
    item->SetOwned(Owned);
    if (Owned) {
        item->SetTextId(NameText, -1);
        item->SetAddText(nullptr);
        if (Activated) {
            char line[BUTTON_TEXT_SIZE];
            // The cheat's own description and the switched-on text are joined by '~' into one
            // line, which is why it is set as added text and not by a text id. An inactive cheat
            // shows the switched-off text in place of its description.
            std::snprintf(line, sizeof line, "%s~%s", TT(DescText), TT(TT_SHOP_CHEAT_ON));
            item->SetTextStyle(s.Green);
            item->SetDescAddText(line, descButton);
        } else {
            item->SetTextStyle(s.Red);
            item->SetDescTextId(TT_SHOP_CHEAT_OFF, descButton);
        }
        ShowTick(dialog, button, priceButton);
        return;
    }
    item->SetTextStyle(s.Grey);
    item->SetDescTextId(DescText, descButton);
    // A price of -1 marks a cheat that cannot be bought; any other value, 0 included, is shown as
    // a price.
    if (Price != -1) {
        item->SetTextId(NameText, -1);
        item->SetAddText(nullptr);
        ShowPrice(dialog, priceButton, Price, s);
    } else {
        // A cheat found only by its code: its number, no price.
        char line[128];
        // Ids 0 to 3 are the bought cheats, so subtracting 3 numbers the code-only ones from 1: id
        // 4 shows 1 and id 10 shows 7.
        std::snprintf(line, sizeof line, "%s %d", TT(TT_SHOP_SECRET_CODE), static_cast<int>(Id - 3));
        item->SetTextId(-1, -1);
        item->SetAddText(line);
        // The price button is emptied so that it does not keep the price of an item it showed
        // earlier.
        if (Button_G* price = ButtonOf(dialog, priceButton)) price->SetText(-1, 0), price->SetAddText(nullptr);
    }
}

void Purchase::SetImageButton(Dialog_G* dialog, s32 button, s32 descButton, s32 pictButton, Name_Z colorStyle) {
    Button_G* item = ButtonOf(dialog, button);
    if (!item) return;
    // The dialog needs no null test here, because ButtonOf returns no button for a null dialog.
    // Without a menu manager the styles are left alone and the rest is still set.
    if (MenuManager_G* menus = dialog->GetMenuManager()) {
        item->SetBoxStyle(menus->GetStyleBoxIdByName(Name_Z("box_rouge")));
        item->SetBitmapColorStyle(menus->GetStyleBitmapColorIdByName(colorStyle));
        item->SetTextStyle(menus->GetStyleTextIdByName(Name_Z("text_round")));
    }
    item->SetDescTextId(GetDescription(), descButton);
    item->SetOwned(Owned);
    // The same bitmap goes on the button and in the description picture, so the two cannot
    // disagree about whether the item is owned.
    const styleBitmap shown = Owned && HasImage() ? Image : Padlock();
    item->SetSpecificBitmap(shown);
    item->SetPictDesc(pictButton, shown);
}

// Takes the button arrays as a list so that hiding and showing share one loop. A null array is
// skipped whole, and a negative id within an array skips just that button.
void Purchase::ShowRows(Dialog_G* dialog, s32 rows, const s32* const* arrays, s32 nbArrays, bool show) {
    for (s32 a = 0; a < nbArrays; ++a)
        for (s32 r = 0; arrays[a] && r < rows; ++r)
            if (Button_G* b = ButtonOf(dialog, arrays[a][r])) b->SetHidden(!show);
}

// An item without scores hides its rows, so they do not show those of the item selected before.
// The header is left to the caller, since this version ignores its id.
void Purchase::SetHighScoresButtons(Dialog_G* dialog, s32 rows, const s32* names, const s32* times, const s32* scores,
                                    const s32* labels, const s32* moreLabels, s32) {
    const s32* const arrays[] = {names, times, scores, labels, moreLabels};
    ShowRows(dialog, rows, arrays, 5, false);
}

// The mission must not be null, which both callers check first. Every listed button is made
// visible, but only names, scores and times receive text; the two label arrays keep the text they
// have.
void Purchase::FillScoreRows(Dialog_G* dialog, const MissionDef_G* mission, s32 rows, const s32* names,
                             const s32* times, const s32* scores, const s32* labels, const s32* moreLabels) {
    const s32* const arrays[] = {names, times, scores, labels, moreLabels};
    ShowRows(dialog, rows, arrays, 5, true);
    char text[64];
    // The limit of three bounds the reads of BestNames, BestScores and BestTimes, however many
    // rows the dialog lists.
    for (s32 r = 0; r < rows && r < 3; ++r) {
        if (Button_G* b = names ? ButtonOf(dialog, names[r]) : nullptr) {
            mission->BestNames[r].Display(text, sizeof text);
            b->SetTextId(-1, -1), b->SetAddText(text);
        }
        if (Button_G* b = scores ? ButtonOf(dialog, scores[r]) : nullptr) {
            mission->BestScores[r].Display(text, sizeof text);
            b->SetTextId(-1, -1), b->SetAddText(text);
        }
        if (Button_G* b = times ? ButtonOf(dialog, times[r]) : nullptr) {
            mission->BestTimes[r].Display(text, sizeof text);
            b->SetTextId(-1, -1), b->SetAddText(text);
        }
    }
}

// With no mission record the call changes nothing: the base version is not run, so the rows keep
// their current visibility.
void SologamePurchase::SetHighScoresButtons(Dialog_G* dialog, s32 rows, const s32* names, const s32* times,
                                            const s32* scores, const s32* labels, const s32* moreLabels, s32) {
    if (const MissionDef_G* m = GetMission()) FillScoreRows(dialog, m, rows, names, times, scores, labels, moreLabels);
}

// The header is shown only once a mission record is found, and an id of -1 skips it. Without a
// record, the header and rows stay as they were.
void MultigamePurchase::SetHighScoresButtons(Dialog_G* dialog, s32 rows, const s32* names, const s32* times,
                                             const s32* scores, const s32* labels, const s32* moreLabels, s32 header) {
    const MissionDef_G* m = GetScoresMission();
    if (!m) return;
    if (Button_G* b = ButtonOf(dialog, header)) b->SetHidden(false);
    FillScoreRows(dialog, m, rows, names, times, scores, labels, moreLabels);
}

// Championship: its solo games in the shop, and how many of them are owned.
#include "Game/Extras/Championship.h"

#include "Game/Extras/Shop.h"

// Turns the values listed in the record into shop purchases and counts the owned ones. A value is
// the number form of a Name_Z: GetPurchaseName rebuilds the name, and GetPurchase and the count
// both look it up in the shop. With no current shop the lookup gives null and the count is 0.
Name_Z Championship::GetPurchaseName(s32 i) const {
    return i >= 0 && i < Values.GetSize() ? Name_Z(static_cast<u32>(Values[i])) : Name_Z();
}

Purchase* Championship::GetPurchase(s32 i) const {
    Shop* shop = Shop::GetCurrent();
    if (!shop || i < 0 || i >= Values.GetSize()) return nullptr;
    return shop->GetPurchase(GetPurchaseName(i));
}

s32 Championship::nbOfPurchasesOwned() const {
    const Shop* shop = Shop::GetCurrent();
    return shop ? nbOfPurchasesOwned(*shop) : 0;
}

s32 Championship::nbOfPurchasesOwned(const Shop& shop) const {
    static constexpr Name_Z kCooking("COOKINGSESSIONCHAMPIONSHIP"), kDream("DREAMCHAMPIONSHIP"),
        kSlide("SLIDECHAMPIONSHIP"), kCombo("COMBOCHAMPIONSHIP");
    const bool combo = Name == kCombo;
    s32 owned = 0;
    for (s32 i = 0; i < Values.GetSize(); ++i) {
        const Name_Z name = GetPurchaseName(i);
        const Purchase* found = nullptr;
        if (combo || Name == kCooking) found = shop.GetCookingsessionPurchase(name);
        // A purchase found but not owned also stops the search, so the later families are not
        // tried for that name.
        if (!found && (combo || Name == kDream)) found = shop.GetDreamPurchase(name);
        if (!found && (combo || Name == kSlide)) found = shop.GetSlidePurchase(name);
        if (found && found->GetOwned()) ++owned;
    }
    return owned;
}

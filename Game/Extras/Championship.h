// Championship: a championship's record of the game-definition script ("AddChampionShip",
// "AddComboChampionship"): its texts, the names of its solo purchases and the text shown when too
// few of them are owned. Made and owned by the script manager. Main thread only.
#pragma once

#include "Game/Extras/MultiGameRecord_G.h"

class Purchase;
class Shop;

class Championship : public MultiGameRecord_G {
public:
    // The record of that name among the script manager's championships; null when none (or no
    // script manager). Defined with the script manager's glue (Game/Framework/ExtrasFramework_G.cpp).
    static Championship* Find(const Name_Z& name);

    s32 GetNameText() const { return Value1; }
    s32 GetDescText() const { return Value2; }
    // The text that names what must be owned first.
    s32 GetNeedText() const { return Value3; }
    s32 GetNbPurchases() const { return Values.GetSize(); }
    Name_Z GetPurchaseName(s32 i) const;
    // The shop's purchase of the listed name at that place (Shop::GetPurchase by name); null for a
    // place outside the list, an unknown name or no game manager.
    Purchase* GetPurchase(s32 i) const;
    // The listed games found in the shop that are owned: cooking sessions for the cooking and combo
    // championships, then dreams for the dream and combo ones, then slides for the slide and combo
    // ones, each only while nothing was found; a name found nowhere counts as not owned.
    s32 nbOfPurchasesOwned() const;
    s32 nbOfPurchasesOwned(const Shop& shop) const;
};

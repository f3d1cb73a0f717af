// The game commands' entries into the save slots and the unlock rules.
#include "Game/Services/SaveServices_G.h"

#include "Game/Extras/Shop.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/MemoryCardManager_C.h"

namespace {

void ServiceSaveGame(s32 slot, s32 kind) {
    if (MemoryCardManager_C* mc = MemoryCardManager_C::Get()) mc->SaveGame(slot, kind);
}
void ServiceLoadGame(s32 slot) {
    if (MemoryCardManager_C* mc = MemoryCardManager_C::Get()) mc->LoadGame(slot);
}
void ServiceInitLanguageMC() {
    if (MemoryCardManager_C* mc = MemoryCardManager_C::Get()) mc->InitLanguageMC();
}
// The shop's money, marked to be saved when asked.
void ServiceSetMoney(s32 money, bool toSave) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!scripts) return;
    Shop& shop = scripts->GetHVBGameMgr()->GetShop();
    shop.SetMoney(money);
    if (toSave) shop.NeedToBeSaved(true);
}
// "BuyAll": every item of the shop owned.
void ServiceBuyAll() {
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->GetHVBGameMgr()->GetShop().BuyAll();
}
s32 ServiceUnlockRuleFor(MissionDef_G* def) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetUnLockEvents().GetRuleFor(def) : -1;
}

}  // namespace

void InstallSaveServices() {
    GameCommandServices_G& s = GameCommandServices();
    s.SaveGame = ServiceSaveGame;
    s.LoadGame = ServiceLoadGame;
    s.InitLanguageMC = ServiceInitLanguageMC;
    s.UnlockRuleFor = ServiceUnlockRuleFor;
    s.SetMoney = ServiceSetMoney;
    s.BuyAll = ServiceBuyAll;
}

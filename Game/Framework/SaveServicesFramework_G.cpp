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
// The shop's money; the least shop keeps no to-be-saved mark, its save goes with the next save.
void ServiceSetMoney(s32 money, bool toSave) {
    (void)toSave;
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->GetHVBGameMgr()->GetShop().SetMoney(money);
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
}

// HVBGameMgr_G: the shop it owns (made with the manager, freed with it) and the money through it.
#include "Game/Services/HVBGameMgr_G.h"

#include "Game/Extras/Shop.h"

void HVBGameMgr_G::CreateShop() {
    if (!TheShop) TheShop = new Shop;
}

void HVBGameMgr_G::DestroyShop() {
    delete TheShop;
    TheShop = nullptr;
}

bool HVBGameMgr_G::InitShop() { return TheShop && TheShop->Init(); }

Shop& HVBGameMgr_G::GetShop() { return *TheShop; }

s32 HVBGameMgr_G::GetMoney() const { return TheShop ? TheShop->GetMoney() : 0; }

void HVBGameMgr_G::AddMoney(s32 amount) {
    if (TheShop) TheShop->SetMoney(TheShop->GetMoney() + amount);
}

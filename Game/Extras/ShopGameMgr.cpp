// HVBGameMgr_G: the shop it owns (made with the manager, freed with it), the money through it and
// the shop's block of the save payload.
#include "Game/Services/HVBGameMgr_G.h"

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/WriteCursor_Z.h"
#include "Game/Extras/Shop.h"
#include "Game/Services/SavePayload_G.h"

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

// The shop's block of the save: the money as the first s32, the rest of its 125 bytes zero until
// the purchases are kept there.
void HVBGameMgr_G::WriteShopBlock(WriteCursor_Z& out) const {
    out.S32(GetMoney());
    out.Fill(0, SAVE_SHOP_SIZE - 4);
}

void HVBGameMgr_G::ReadShopBlock(ReadCursor_Z& in) {
    const s32 money = in.ReadS32();
    in.Skip(SAVE_SHOP_SIZE - 4);
    if (TheShop && !in.Failed()) TheShop->SetMoney(money);
}

// HVBGameMgr_G: the shop it owns (made with the manager, freed with it), the money through it and
// the shop's block of the save payload.
#include "Game/Services/HVBGameMgr_G.h"

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/WriteCursor_Z.h"
#include "Game/Extras/Shop.h"
#include "Game/Services/SavePayload_G.h"

static_assert(SAVE_SHOP_SIZE == SHOP_BLOCK_SIZE, "the payload's shop section is the shop's block");

// The catalogue is built with the shop: a start-up that never runs "InitGameMgr" (the demo disc's)
// still sells, saves and loads every item; the manager's Init builds it again the same.
void HVBGameMgr_G::CreateShop() {
    if (!TheShop) TheShop = new Shop;
    if (TheShop) TheShop->Init();
}

void HVBGameMgr_G::DestroyShop() {
    delete TheShop;
    TheShop = nullptr;
}

bool HVBGameMgr_G::InitShop() { return TheShop && TheShop->Init(); }

Shop& HVBGameMgr_G::GetShop() { return *TheShop; }

s32 HVBGameMgr_G::GetMoney() const { return TheShop ? TheShop->GetMoney() : 0; }

// Held within the 32-bit limits.
void HVBGameMgr_G::AddMoney(s32 amount) {
    if (TheShop) TheShop->AddMoney(amount);
}

void HVBGameMgr_G::WriteShopBlock(WriteCursor_Z& out) const {
    if (TheShop) TheShop->WriteBlock(out);
    else out.Fill(0, SAVE_SHOP_SIZE);
}

// A block the cursor cannot give whole changes nothing and is reported.
void HVBGameMgr_G::ReadShopBlock(ReadCursor_Z& in) {
    const bool read = TheShop ? TheShop->ReadBlock(in) : in.Skip(SAVE_SHOP_SIZE);
    if (!read) ReportLoadFault(nullptr, "the shop block is cut short");
}

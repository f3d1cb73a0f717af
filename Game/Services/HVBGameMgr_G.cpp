// HVBGameMgr_G: construction and the remap list's ownership.
#include "Game/Services/HVBGameMgr_G.h"

HVBGameMgr_G* HVBGameMgr_G::Current = nullptr;

HVBGameMgr_G::HVBGameMgr_G() { Current = this; }

HVBGameMgr_G::~HVBGameMgr_G() {
    RemapTexts.Flush();
    if (Current == this) Current = nullptr;
}

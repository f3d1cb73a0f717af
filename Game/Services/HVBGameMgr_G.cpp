// HVBGameMgr_G: construction and the remap list's ownership.
#include "Game/Services/HVBGameMgr_G.h"

HVBGameMgr_G* HVBGameMgr_G::Current = nullptr;

HVBGameMgr_G::HVBGameMgr_G() { Current = this; }

void HVBGameMgr_G::ResetRemapTexts() {
    RemapTexts.Flush();
    RemapTexts.Minimize();
}

HVBGameMgr_G::~HVBGameMgr_G() {
    if (Current == this) Current = nullptr;
}

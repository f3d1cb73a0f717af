// HVBGameMgr_G: construction, set-up, the profile header and play time, the save choices and the
// remap list's ownership.
#include "Game/Services/HVBGameMgr_G.h"

#include <cstring>

#include "Engine/Core/Alloc_Z.h"

HVBGameMgr_G* HVBGameMgr_G::Current = nullptr;

HVBGameMgr_G::HVBGameMgr_G() {
    Current = this;
    CreateShop();
    // Every byte of the options and the header starts at zero (the reserved ones go into each save
    // and its checksum), then the stated defaults.
    Config = ConfigSaveStruct_G();
    std::memset(Config.DifficultyUnlocked, 0, sizeof Config.DifficultyUnlocked);
    Header = SaveStruct();
    LastSaved = static_cast<u8*>(Z_ALLOC(HVB_SAVE_SIZE, "HVBGameMgr_G LastSaved"));
    if (LastSaved) {
        std::memset(LastSaved, 0, HVB_SAVE_SIZE);
        LastSavedSize = HVB_SAVE_SIZE;
    }
}

bool HVBGameMgr_G::Init() {
    std::memset(Config.Flags, 0, sizeof Config.Flags);
    LastFadeFactor = -1.0f;
    const bool header = InitSaveStruct(true);
    const bool shop = InitShop();
    InitOk = header && shop;
    FileIdToLoad = -1;
    AutoSave = false;
    PlayWithoutSaving = false;
    return InitOk;
}

void HVBGameMgr_G::BeginNewGame(s32, s32) {
    LightLevel[0] = 0.0f;
    LightLevel[1] = 0.1f;
}

bool HVBGameMgr_G::InitSaveStruct(bool clearName) {
    Header.LevelDataId = 1;
    Header.PlayHours = 0.0f;
    Header.PlaySeconds = 0.0f;
    Header.Advancement = 0.0f;
    if (clearName) Header.ProfileName.Empty();
    return true;
}

void HVBGameMgr_G::AddTime(f32 dt) {
    Header.PlaySeconds += dt;
    if (Header.PlaySeconds >= 3600.0f) {
        Header.PlaySeconds -= 3600.0f;
        Header.PlayHours += 1.0f;
    }
}

void HVBGameMgr_G::SetIsToBePlayed(IsToBePlayed* p) {
    if (ToBePlayed && ToBePlayed != p) delete ToBePlayed;
    ToBePlayed = p;
}

void HVBGameMgr_G::ResetRemapTexts() {
    RemapTexts.Flush();
    RemapTexts.Minimize();
}

HVBGameMgr_G::~HVBGameMgr_G() {
    delete ToBePlayed;
    ToBePlayed = nullptr;
    ResetRemapTexts();
    DestroyShop();
    if (LastSaved) Z_Free(LastSaved);
    LastSaved = nullptr;
    LastSavedSize = 0;
    if (Current == this) Current = nullptr;
}

// RVMcManager_Z: the console's save storage on its internal memory (the NAND library).
//
// Saves live in the title's current directory, read at Init; the save banner "banner.bin" lives
// in the title's home directory and is written before the first save that finds it missing. Each
// transfer is tried up to 10 times and reports the code of the last failure. Main thread only;
// every call blocks until the storage has answered.
#pragma once

#include "Engine/Runtime/SaveGame_Z.h"

class RVMcManager_Z : public SaveGame_Z {
public:
    RVMcManager_Z();

    bool Init() override;
    void Shut() override;
    void SetGameName(const char* name) override;
    void SetCountry(MCCOUNTRY country) override;
    void SetProductNumber(const char* number) override;
    // The text (at most 32 characters) padded with spaces to 32, then "Pelkor Studio.".
    void SetTitleName(const char* title) override;
    void SetFileComment(const char* comment) override;
    s32 SaveFile(const char* name, const void* data, u32 size) override;
    s32 SaveFileA(const char* name, const void* data, u32 size) override;
    s32 LoadFile(const char* name, void* buffer, u32 size) override;
    s32 LoadFileA(const char* name, void* buffer, u32 size) override;
    s32 DelFile(const char* name) override;
    s32 DelFileA(const char* name) override;
    void RefreshCards() override;
    void RefreshCard() override;
    s32 GetCardStatus() override;
    s32 GetCardFreeSpace() override;
    s32 CalculateSpaceNeeded(u32 size, u32& out) override;
    u32 CalculateSpaceNeededForOneFile(u32 size) override;
    s32 QueryFile(const char* name) override;
    s32 QueryFileDateAndSize(const char* name, GlobalsDate_Z& date, u32& size) override;
    s32 GetDirectory(FileInfo_Z* entries, s32 count) override;
    u32 GetActualFileSize(u32 size) override;
    void CardSync(s32& status, s32& value) override;
    s32 CanSaveFile(u32 size, s32& blocks) override;
    s32 FormatCard() override;
    s32 FormatCardA() override;
    s32 CreateDirectoryS() override;
    s32 CreateDirectoryA() override;
    s32 UnFormatCard() override;
    s32 IsNewCardConnected() override;
    s32 SetPortAndSlot(s32 port, s32 slot) override;
    // Requests the return to the console's menu.
    void ResetManageMC() override;
    void Update(f32 dt) override;
    void RegisterAgentAndMessage(u32 agent, s32 message) override;

    // Writes the banner when the home directory has none; true when it is there afterwards.
    bool CreateBannerIfNeeded();
    bool BannerExists();

    const char* GetGameName() const { return GameName; }
    const char* GetProductNumber() const { return ProductNumber; }
    MCCOUNTRY GetCountry() const { return Country; }
    const char* GetTitleName() const { return TitleName; }
    const char* GetSaveDirPath() const { return GameSaveDirPath; }

    static constexpr s32 kAttempts = 10;
    static constexpr u32 kBlockSize = 16384;
    static constexpr u32 kBannerBlocks = 4;
    static constexpr u8 kBannerPermission = 0x30;  // owner read and write
    static constexpr u8 kSavePermission = 0x34;    // owner read and write, group read

private:
    char GameName[32];
    char ProductNumber[32];
    MCCOUNTRY Country = MCCOUNTRY_EUROPE;
    char TitleName[64];
    char GameSaveDirPath[64];
};

// The banner's picture (192 x 64) followed by its eight icons (48 x 48), RGB5A3 texels in the
// console's 4 x 4 tile order: 61,440 bytes.
constexpr u32 kBannerDataSize = 61440;
const u8* BannerData();

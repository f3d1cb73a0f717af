// MemoryCardManager_C: the four save slots of the profile in the console's internal memory. It
// turns a slot number into its file "Save Game 1" to "Save Game 4", wraps the payload of the game
// manager in the slot file (trailer and checksum, SaveSlotFile_G.h), starts saves, loads, deletions
// and formatting through the save storage (gData.SavingMgr, the only way to the medium) and scans
// the medium into one summary per slot for the save dialogs. A manipulator of group 0: Update
// completes what an operation started, at the latest on the next frame. Held by the game script
// manager by handle; main thread only.
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"
#include "Engine/Runtime/SaveGame_Z.h"
#include "Game/Services/HVBGameMgr_G.h"

// The summary of one slot after a scan.
struct SaveSlotInfo_C {
    SaveDate_Z Date;
    bool Missing = true;   // no file of this slot on the medium
    bool Valid = false;    // read, and unless blank its trailer and checksum are right
    bool Corrupt = false;  // wrong size, wrong ")" byte, wrong checksum, or the read answered 20
    bool SizeOk = false;
    s32 FileSize = 0;      // the size found when it is wrong; 0x10800 when the read failed
    bool Blank = true;     // no file, or nothing but zeros before the trailer
    f32 PlayHours = 0.0f, PlaySeconds = 0.0f, Advancement = 0.0f;
    Name ProfileName;
    s32 LevelDataId = 0;
    s32 Money = 0;
    char FileName[32] = {};
    void Reset() { *this = SaveSlotInfo_C(); }
};

// The load result of a damaged slot file (wrong checksum, trailer or payload).
constexpr s32 MC_LOAD_DAMAGED = 20;

class MemoryCardManager_C : public Manipulator_Z {
public:
    static constexpr s32 NbSlots = 4;
    static constexpr s32 NbDirectoryEntries = 7;
    static BaseObject_Z* NewObject() { return new MemoryCardManager_C; }
    // The manager the game script manager holds, null while there is none.
    static MemoryCardManager_C* Get();

    MemoryCardManager_C();
    ~MemoryCardManager_C() override;
    void Init() override;
    void Reset() override {}
    void Update(f32 dt) override;

    // Names the save for the storage (game name, country, product number, title) by the build's
    // video standard, in the current language.
    void InitLanguageMC();
    void FormatMC(bool async);
    s32 CreateSaveDirectory();
    void ResetManageMC();
    void DeleteGame(s32 slot);
    void CreateGame(s32 slot);
    // Kind 0 a whole payload; 1 shop, 2 high scores, 4 options patched into the last payload; 3
    // shop, scores and options; any other kind a blank slot. A payload that cannot be made stores
    // nothing and the save completes with a non-zero result.
    void SaveGame(s32 slot, s32 kind);
    void LoadGame(s32 slot);
    // State 0 idle, 1 busy, 2 done, with its result.
    void GetSaveSync(s32& state, s32& result);
    void GetFormatSync(s32& state, s32& result);
    // 2 once after a load completed (result 0, a storage code, or MC_LOAD_DAMAGED), then 0.
    void GetLoadSync(s32& state, s32& result);
    // Scans when the summaries are out of date; the medium's status.
    s32 GetInfoDirectory();
    s32 GetMemoryCardStatus() const { return CardStatus; }
    void ForceInfoDirectory() { InfoValid = false; }
    const SaveSlotInfo_C& GetSlotInfo(s32 slot) const { return Slots[slot >= 0 && slot < NbSlots ? slot : 0]; }
    // "Save Game n" for slot n - 1 (capacity at least 16).
    static void SlotFileName(s32 slot, char* out, s32 capacity);

    char ProductNumber[16] = {};
    s32 CurrentSlot = 0;
    s32 FileCount = 0;
    s32 CardStatus = 0;
    bool MediumRead = false;
    bool NoSaveFile = true;
    bool ScanFlag = false;
    s32 FreeSpace = 0;
    s32 CanSaveResult = 0;
    u8* Buffer = nullptr;
    SaveSlotInfo_C Slots[NbSlots];
    FileInfo_Z Directory[NbDirectoryEntries] = {};
    bool Loading = false;
    s32 LoadState = 0;
    s32 LoadResult = 0;
    bool Saving = false;
    bool InfoValid = false;
    // Set when the medium's status changed between two updates (a card taken out or put in); the
    // save dialogs stop an autosave on it and a successful load clears it.
    bool MediumChanged = false;
    s32 PreviousStatus = -1;
    s32 CachedStatus = 0;
    f32 RescanTimer = 0.0f;
    // The storage's answer to the last save, creation or deletion it was asked (or the failure of
    // a payload that could not be made), given by GetSaveSync once the operation completed.
    s32 SaveResult = 0;
    char LoadingFile[32] = {};

private:
    bool TakeBuffer(bool zero);
    void FreeBuffer();
    // Trailer, file comment and the write of the whole file.
    void WriteSlot(s32 slot, bool payloadMade);
    void ResetSummaries();
    void ScanSlot(s32 slot);
    void FinishLoad(s32 result);
    // The one working buffer serves every operation: a load still pending when another operation
    // starts is applied first, so that operation never overwrites the file the load read.
    void CompletePendingLoad();
};

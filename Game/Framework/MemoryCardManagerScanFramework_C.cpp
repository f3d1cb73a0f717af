// MemoryCardManager_C: the scan of the medium into the four slot summaries.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/MemoryCardManager_C.h"
#include "Game/Services/SaveSlotFile_G.h"

namespace {

// The medium cannot be used: no slot is read.
bool ScanMediumUnusable(s32 status) {
    return status == 1 || status == 2 || status == 3 || status == 5 || status == 22 || status == 23;
}

}  // namespace

void MemoryCardManager_C::ResetSummaries() {
    for (SaveSlotInfo_C& s : Slots) s.Reset();
}

// Expects Directory to be freshly listed and the summary to be reset: with no matching file it
// returns at once and the reset values stand for an empty slot.
void MemoryCardManager_C::ScanSlot(s32 slot) {
    SaveSlotInfo_C& info = Slots[slot];
    char wanted[24];
    SlotFileName(slot, wanted, sizeof wanted);
    const FileInfo_Z* entry = nullptr;
    for (const FileInfo_Z& e : Directory)
        if (e.Name[0] && std::strstr(e.Name, wanted)) {
            entry = &e;
            break;
        }
    if (!entry) return;
    SaveGame_Z* storage = gData.SavingMgr;
    info.Missing = false;
    StrCopyBounded_Z(info.FileName, sizeof info.FileName, entry->Name);
    // The listed size is compared with the storage's own figure for a save file, not with
    // SAVE_FILE_SIZE itself. A mismatch marks the slot corrupt without reading it and keeps the
    // listed size.
    if (!storage || entry->Size != storage->GetActualFileSize(SAVE_FILE_SIZE)) {
        info.Corrupt = true, info.Valid = false, info.SizeOk = false;
        info.FileSize = static_cast<s32>(entry->Size);
        return;
    }
    info.SizeOk = true;
    info.FileSize = static_cast<s32>(SAVE_FILE_SIZE);
    info.Corrupt = false;
    u8* file = static_cast<u8*>(Z_ALLOC(SAVE_FILE_SIZE, "MemoryCardManager_C scan"));
    if (!file) {
        info.Valid = false, info.Blank = false;
        return;
    }
    std::memset(file, 0, SAVE_FILE_SIZE);
    const s32 read = storage->LoadFile(info.FileName, file, SAVE_FILE_SIZE);
    if (read == 0) {
        // A file that was read starts as valid and blank, and the checks below only take this
        // away. A blank file skips the trailer check and the game's reading of it.
        info.Valid = true, info.FileSize = 0, info.Blank = true;
        if (!IsSaveFileBlank(file)) {
            info.Blank = false;
            if (CheckSaveTrailer(file) != 0) {
                info.Corrupt = true, info.Valid = false;
            } else if (HVBGameMgr_G* game = ScriptManager_G::Get() ? ScriptManager_G::Get()->GetHVBGameMgr() : nullptr) {
                if (game->LoadInfoFromBuffer(file, info.Date, info.ProfileName, info.PlayHours, info.PlaySeconds,
                                             info.Advancement, info.LevelDataId, info.Money) != 0)
                    info.Corrupt = true, info.Valid = false;
            }
        }
    } else {
        info.Valid = false, info.Blank = false;
        // Only MC_LOAD_DAMAGED marks the file as corrupt; after other read errors the slot is
        // merely not valid.
        info.Corrupt = read == MC_LOAD_DAMAGED;
    }
    Z_Free(file);
}

s32 MemoryCardManager_C::GetInfoDirectory() {
    InitLanguageMC();
    if (InfoValid) return CachedStatus;
    // Each call that sees status 1 starts the wait again, and Update counts it down. Listing
    // resumes 0.25 seconds after the last such call, about 15 frames at 60 per second.
    if (CardStatus == 1) RescanTimer = 0.25f;
    if (RescanTimer > 0.0f) {
        // During the wait the slots show as reset and the last status is repeated. InfoValid stays
        // false, so later calls try again.
        ResetSummaries();
        MediumRead = false;
        NoSaveFile = true;
        return CachedStatus;
    }
    SaveGame_Z* storage = gData.SavingMgr;
    FileCount = 0;
    // Every listing starts from empty entries: the storage fills only what it finds.
    std::memset(Directory, 0, sizeof Directory);
    // A missing storage counts as status 1, which ScanMediumUnusable refuses, so no slot is
    // scanned without one.
    const s32 status = storage ? storage->GetDirectory(Directory, NbDirectoryEntries) : 1;
    FreeSpace = storage ? storage->GetCardFreeSpace() : 0;
    s32 blocks = 0;
    CanSaveResult = storage ? storage->CanSaveFile(SAVE_FILE_SIZE, blocks) : 0;
    if (ScriptManager_G* scripts = ScriptManager_G::Get())
        if (LevelAgent_G* agent = static_cast<LevelAgent_G*>(scripts->GetLevelAgent().GetPtr())) {
            char text[16];
            snprintf(text, sizeof text, "%d", static_cast<int>(blocks));
            agent->AddTextVariable("freemoreblocks", text);
        }
    ResetSummaries();
    ScanFlag = false;
    NoSaveFile = true;
    MediumRead = false;  // true again only when this listing was read
    if (ScanMediumUnusable(status)) {
        MediumRead = false;
        CachedStatus = status;
        // A failure is cached as well: the medium is not listed again until something clears
        // InfoValid, such as a save, a delete or status 1 in Update.
        InfoValid = true;
        return status;
    }
    if (status == 0) {
        MediumRead = true;
        // Counts every named entry containing the text, whether or not one of the slots claims it.
        for (const FileInfo_Z& e : Directory)
            if (e.Name[0] && std::strstr(e.Name, "Save Game")) ++FileCount, NoSaveFile = false;
        // A failed listing finds no slot: only a listing that was read names the files.
        for (s32 i = 0; i < NbSlots; ++i) ScanSlot(i);
    }
    CachedStatus = status;
    InfoValid = true;
    return status;
}

// MemoryCardManager_C: set-up, the slot operations and the per-frame completion of what they
// started.
#include "Game/Services/MemoryCardManager_C.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/SaveSlotFile_G.h"
#include "Platform/OS/OS.h"

namespace {

// Runs the save slots' create, save, load and delete as requests that are started in one call and
// finished in a later one. Create, save and load share one Buffer; each request hands its work to
// the storage, keeps the start answer in SaveResult or LoadResult and raises Saving or Loading.
// Update polls the storage and, on state 2, closes the request and frees Buffer, so without it a
// save stays pending. Callers read the outcome through GetSaveSync and GetLoadSync. Requests that
// change the medium clear InfoValid, which makes the next GetInfoDirectory list it again.
SaveGame_Z* CardStorage() { return gData.SavingMgr; }
// The current game manager is used only when there is no script manager; a script manager that
// holds none gives null, so callers test the answer.
HVBGameMgr_G* CardGameMgr() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetHVBGameMgr() : HVBGameMgr_G::GetCurrent();
}

}  // namespace

MemoryCardManager_C* MemoryCardManager_C::Get() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    // The cast is checked: a held manager of another class gives null, just as a missing script
    // manager does.
    return scripts ? dynamic_cast<MemoryCardManager_C*>(scripts->GetMcMgr()->GetPtr()) : nullptr;
}

MemoryCardManager_C::MemoryCardManager_C() {
    for (SaveSlotInfo_C& s : Slots) s.Reset();
    std::memset(Directory, 0, sizeof Directory);
}

MemoryCardManager_C::~MemoryCardManager_C() { FreeBuffer(); }

void MemoryCardManager_C::Init() {
    Manipulator_Z::Init();
    SetGroup(0);
    StrCopyBounded_Z(ProductNumber, sizeof ProductNumber, "73942");
    if (SaveGame_Z* s = CardStorage()) s->SetPortAndSlot(0, 0);
    CurrentSlot = FileCount = 0;
    // With both flags down, Update and CompletePendingLoad find nothing to finish once the buffer
    // below is gone.
    Loading = Saving = false;
    LoadState = LoadResult = SaveResult = 0;
    FreeBuffer();
    InfoValid = false;
    RescanTimer = 0.0f;
}

void MemoryCardManager_C::SlotFileName(s32 slot, char* out, s32 capacity) {
    // Slots are 0 to 3; any other number still gives a bounded name.
    const int number = slot >= 0 && slot < 99 ? static_cast<int>(slot + 1) : 0;
    // File names count from one: slot 0 gives "Save Game 1" and slot 3 "Save Game 4", while -1 or
    // 99 gives "Save Game 0". ScanSlot searches the listing for this same text, so a new wording
    // must change there and in GetInfoDirectory's count too.
    if (out && capacity > 0) snprintf(out, static_cast<size_t>(capacity), "Save Game %d", number);
}

// Reuses a buffer that is still held, so its old bytes stay unless zero is asked for. The saves
// ask for it, which keeps remains of an earlier request out of the file.
bool MemoryCardManager_C::TakeBuffer(bool zero) {
    if (!Buffer) Buffer = static_cast<u8*>(Z_ALLOC(SAVE_FILE_SIZE, "MemoryCardManager_C Buffer"));
    if (Buffer && zero) std::memset(Buffer, 0, SAVE_FILE_SIZE);
    return Buffer != nullptr;
}

void MemoryCardManager_C::FreeBuffer() {
    if (Buffer) Z_Free(Buffer);
    Buffer = nullptr;
}

void MemoryCardManager_C::InitLanguageMC() {
    SaveGame_Z* s = CardStorage();
    if (!s) return;
    const bool pal = (gData.PlatformFlags & PLATFORM_PAL) != 0;
    s->SetGameName(TT(pal ? 4 : 3));
    s->SetCountry(pal ? MCCOUNTRY_USA : MCCOUNTRY_JAPAN);
    s->SetProductNumber(ProductNumber);
    s->SetTitleName(TT(pal ? 2 : 1));
}

// Raises neither Saving nor Loading, so Update does not follow a format; GetFormatSync asks the
// storage directly.
void MemoryCardManager_C::FormatMC(bool async) {
    InfoValid = false;
    if (SaveGame_Z* s = CardStorage()) async ? s->FormatCardA() : s->FormatCard();
}

s32 MemoryCardManager_C::CreateSaveDirectory() {
    InfoValid = false;
    return 0;
}

void MemoryCardManager_C::ResetManageMC() {
    if (SaveGame_Z* s = CardStorage()) s->ResetManageMC();
}

void MemoryCardManager_C::DeleteGame(s32 slot) {
    InfoValid = false;
    char name[32];
    // The name found by the last scan comes first, because the scan matches by substring and the
    // real name may be longer than the made one. A slot out of range or without a scanned file
    // falls back to the made name.
    if (slot >= 0 && slot < NbSlots && Slots[slot].FileName[0]) StrCopyBounded_Z(name, sizeof name, Slots[slot].FileName);
    else SlotFileName(slot, name, sizeof name);
    SaveGame_Z* s = CardStorage();
    SaveResult = s ? s->DelFileA(name) : SAVEGAME_OPEN_FAILED;
    // Raised even when the start failed, so that the caller gets the error by the same route as a
    // finished request: Update lowers the flag and SaveResult keeps the answer.
    Saving = true;
    if (SaveResult == 0) CurrentSlot = slot;
}

// Buffer must be held and filled here; both callers return earlier when TakeBuffer fails.
void MemoryCardManager_C::WriteSlot(s32 slot, bool payloadMade) {
    Saving = true;
    char name[32];
    SlotFileName(slot, name, sizeof name);
    SaveGame_Z* s = CardStorage();
    if (!payloadMade) {
        // Nothing goes to the medium: the slot keeps its previous file.
        SaveResult = SAVEGAME_WRITE_FAILED;
        OSReport("Save not written: %s: the payload could not be made\n", name);
        return;  // the payload's writer made the one report
    }
    // The trailer goes in after the payload, since its checksum is taken over the finished
    // contents. CheckSaveTrailer tests it when the file is read.
    AddSaveTrailer(Buffer);
    if (s) {
        char comment[48];
        char shown[24];
        if (HVBGameMgr_G* game = CardGameMgr()) game->GetHeader().ProfileName.Display(shown, sizeof shown);
        else StrCopyBounded_Z(shown, sizeof shown, "___");
        // Slot 0 with a profile shown as ABC gives "1 - ABC"; without a game manager it is "1 -
        // ___".
        snprintf(comment, sizeof comment, "%d - %s", static_cast<int>(slot + 1), shown);
        s->SetFileComment(comment);
    }
    SaveResult = s ? s->SaveFileA(name, Buffer, SAVE_FILE_SIZE) : SAVEGAME_OPEN_FAILED;
    // CurrentSlot follows the accepted start, not the finished write: a later error reported
    // through Update leaves it on this slot.
    if (SaveResult == 0) CurrentSlot = slot;
    else {
        char fault[64];
        snprintf(fault, sizeof fault, "%s: the storage answered %d", name, static_cast<int>(SaveResult));
        ExceptionFonc_Z("Error while saving or loading", __FILE__, __LINE__, fault);
        OSReport("Save not written: %s\n", fault);
    }
}

// Closes a load that still holds Buffer before a new request takes it over; otherwise the new
// request would zero or refill the loaded data before FinishLoad hands it to the game.
void MemoryCardManager_C::CompletePendingLoad() {
    if (!Loading) return;
    s32 state = 2, result = 0;
    if (SaveGame_Z* s = CardStorage()) s->CardSync(state, result);
    FinishLoad(LoadResult != 0 ? LoadResult : result);
}

void MemoryCardManager_C::CreateGame(s32 slot) {
    InfoValid = false;
    CompletePendingLoad();
    HVBGameMgr_G* game = CardGameMgr();
    // A missing game manager is reported with the same code as a failed allocation. Saving is
    // raised so that Update ends the request and frees a buffer that was taken.
    if (!TakeBuffer(true) || !game) {
        Saving = true;
        SaveResult = SAVEGAME_NO_MEMORY;
        return;
    }
    WriteSlot(slot, game->CreateNewProfileBuffer(Buffer) > 0);
}

void MemoryCardManager_C::SaveGame(s32 slot, s32 kind) {
    InfoValid = false;
    CompletePendingLoad();
    HVBGameMgr_G* game = CardGameMgr();
    if (!TakeBuffer(true) || !game) {
        Saving = true;
        SaveResult = SAVEGAME_NO_MEMORY;
        return;
    }
    s32 n = 1;  // other kinds: the zeroed buffer, a blank slot
    switch (kind) {
        case 0: n = game->SaveDataToBuffer(Buffer); break;
        case 1: n = game->UpdateShopBuffer(Buffer); break;
        case 2: n = game->UpdateScoresBuffer(Buffer); break;
        case 3:
            // The three parts go into the same buffer and the first answer of 0 or less ends the
            // chain. If the shop gives 1 and the scores 0, the config is skipped, n > 0 is false
            // and WriteSlot leaves the old file in place.
            n = game->UpdateShopBuffer(Buffer);
            if (n > 0) n = game->UpdateScoresBuffer(Buffer);
            if (n > 0) n = game->UpdateConfigBuffer(Buffer);
            break;
        case 4: n = game->UpdateConfigBuffer(Buffer); break;
        default: break;
    }
    WriteSlot(slot, n > 0);
}

void MemoryCardManager_C::LoadGame(s32 slot) {
    CompletePendingLoad();
    // The name is kept in a member because FinishLoad needs it for its messages after this call
    // has returned.
    SlotFileName(slot, LoadingFile, sizeof LoadingFile);
    Loading = true;
    LoadState = 1;
    if (!TakeBuffer(false)) {
        LoadResult = SAVEGAME_NO_MEMORY;
        return;
    }
    SaveGame_Z* s = CardStorage();
    LoadResult = s ? s->LoadFileA(LoadingFile, Buffer, SAVE_FILE_SIZE) : SAVEGAME_OPEN_FAILED;
    if (LoadResult == 0) CurrentSlot = slot;
}

void MemoryCardManager_C::GetSaveSync(s32& state, s32& result) {
    state = 0, result = 0;
    if (SaveGame_Z* s = CardStorage()) s->CardSync(state, result);
    // While Saving is up the state stays 1, even if the storage is already done, because Update
    // has yet to store the result and free the buffer. Afterwards SaveResult fills in only where
    // the storage itself reports 0.
    if (Saving) state = 1;
    else if (result == 0) result = SaveResult;
}

void MemoryCardManager_C::GetFormatSync(s32& state, s32& result) {
    state = 0, result = 0;
    if (SaveGame_Z* s = CardStorage()) s->CardSync(state, result);
}

void MemoryCardManager_C::GetLoadSync(s32& state, s32& result) {
    // A finished load is delivered once: this call gives state 2 with the result, and the next one
    // gives state 0 unless another load was started.
    if (LoadState == 2) {
        state = 2, result = LoadResult;
        LoadState = 0;
        return;
    }
    state = Loading ? 1 : 0;
    result = 0;
}

void MemoryCardManager_C::FinishLoad(s32 result) {
    Loading = false;
    LoadState = 2;
    LoadResult = result;
    if (result == 0 && Buffer) {
        const s32 trailer = CheckSaveTrailer(Buffer);
        HVBGameMgr_G* game = CardGameMgr();
        // The trailer is checked before the game reads anything, so a file with a wrong byte or
        // checksum leaves the game's data untouched.
        if (trailer != 0) {
            char fault[96];
            if (trailer == 1) snprintf(fault, sizeof fault, "%s: trailer byte %u is not \")\"", LoadingFile, Buffer[SAVE_TRAILER_OFFSET]);
            else
                snprintf(fault, sizeof fault, "%s: checksum %08X, the contents give %08X", LoadingFile,
                         static_cast<unsigned>(LoadBE32(Buffer + SAVE_CHECKSUM_OFFSET)),
                         static_cast<unsigned>(SaveFileChecksum(Buffer)));
            ExceptionFonc_Z("Error while saving or loading", __FILE__, __LINE__, fault);
            OSReport("Save not loaded: %s\n", fault);
            LoadResult = MC_LOAD_DAMAGED;
        } else if (!game || game->LoadDataFromBuffer(Buffer, SAVE_TRAILER_OFFSET, false, true, LoadingFile) <= 0) {
            LoadResult = MC_LOAD_DAMAGED;
        }
    } else if (result != 0) {
        char fault[96];
        snprintf(fault, sizeof fault, "%s: the storage answered %d", LoadingFile, static_cast<int>(result));
        ExceptionFonc_Z("Error while saving or loading", __FILE__, __LINE__, fault);
        OSReport("Save not loaded: %s\n", fault);
    }
    FreeBuffer();
}

void MemoryCardManager_C::Update(f32 dt) {
    RescanTimer -= dt;
    SaveGame_Z* s = CardStorage();
    CardStatus = s ? s->GetCardStatus() : 0;
    // This test must come before the mapping below: a raw 1 drops the summaries, while a raw 2
    // keeps them although it is shown as 1 from then on.
    if (CardStatus == 1) InfoValid = false;
    if (CardStatus == 2) CardStatus = 1;
    // A negative PreviousStatus means there is no earlier frame to compare with. The mapped values
    // are compared, so a step between raw 1 and 2 is no change, while 0 to 1 is.
    if (PreviousStatus >= 0 && CardStatus != PreviousStatus) MediumChanged = true;
    PreviousStatus = CardStatus;
    if (Loading) {
        // The preset state 2 ends the request at once when there is no storage to ask.
        s32 state = 2, result = 0;
        if (s) s->CardSync(state, result);
        if (state == 2) FinishLoad(LoadResult != 0 ? LoadResult : result);
    }
    if (Saving) {
        s32 state = 2, result = 0;
        if (s) s->CardSync(state, result);
        if (state == 2) {
            Saving = false;
            // An error from the start is kept; only a request that started well takes the
            // storage's final result.
            if (SaveResult == 0) SaveResult = result;
            FreeBuffer();
        }
    }
}

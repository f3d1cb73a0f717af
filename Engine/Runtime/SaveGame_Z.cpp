// The generic save storage: fixed answers, nothing stored.
#include "Engine/Runtime/SaveGame_Z.h"

// Succeeds without preparing any storage, so a start-up that tests this answer carries on.
bool SaveGame_Z::Init() { return true; }
void SaveGame_Z::Shut() {}
void SaveGame_Z::SetGameName(const char*) {}
void SaveGame_Z::SetCountry(MCCOUNTRY) {}
void SaveGame_Z::SetProductNumber(const char*) {}
void SaveGame_Z::SetTitleName(const char*) {}
void SaveGame_Z::SetFileComment(const char*) {}
// The data is dropped, yet the answer is success: a caller can't learn from the result whether
// anything was kept.
s32 SaveGame_Z::SaveFile(const char*, const void*, u32) { return SAVEGAME_OK; }
s32 SaveGame_Z::SaveFileA(const char*, const void*, u32) { return SAVEGAME_OK; }
// The buffer isn't touched. After this success it still holds what the caller had in it, so fill
// it with defaults before the call.
s32 SaveGame_Z::LoadFile(const char*, void*, u32) { return SAVEGAME_OK; }
s32 SaveGame_Z::LoadFileA(const char*, void*, u32) { return SAVEGAME_OK; }
s32 SaveGame_Z::DelFile(const char*) { return SAVEGAME_OK; }
s32 SaveGame_Z::DelFileA(const char*) { return SAVEGAME_OK; }
void SaveGame_Z::RefreshCards() {}
void SaveGame_Z::RefreshCard() {}
s32 SaveGame_Z::GetCardStatus() { return 0; }
// A constant that no save or delete changes.
s32 SaveGame_Z::GetCardFreeSpace() { return 102400; }
// The reference parameter is left unwritten, so the caller's variable keeps its earlier value.
s32 SaveGame_Z::CalculateSpaceNeeded(u32, u32&) { return 0; }
u32 SaveGame_Z::CalculateSpaceNeededForOneFile(u32 size) { return size; }
s32 SaveGame_Z::QueryFile(const char*) { return 0; }
// Neither the date nor the size is written; 0 is the whole answer.
s32 SaveGame_Z::QueryFileDateAndSize(const char*, GlobalsDate_Z&, u32&) { return 0; }
// Answers 0 and leaves the caller's entries untouched, whatever count is passed.
s32 SaveGame_Z::GetDirectory(FileInfo_Z*, s32) { return 0; }
u32 SaveGame_Z::GetActualFileSize(u32 size) { return size; }
// Both outputs are set on every call, so the caller needn't initialise them.
void SaveGame_Z::CardSync(s32& status, s32& value) {
    status = 2;
    value = 0;
}
s32 SaveGame_Z::CanSaveFile(u32, s32& blocks) {
    blocks = 0;
    return 0;
}
s32 SaveGame_Z::FormatCard() { return 0; }
s32 SaveGame_Z::FormatCardA() { return 0; }
s32 SaveGame_Z::CreateDirectoryS() { return 0; }
s32 SaveGame_Z::CreateDirectoryA() { return 0; }
s32 SaveGame_Z::UnFormatCard() { return 0; }
s32 SaveGame_Z::IsNewCardConnected() { return 1; }
s32 SaveGame_Z::SetPortAndSlot(s32, s32) { return 0; }
void SaveGame_Z::ResetManageMC() {}
void SaveGame_Z::Update(f32) {}
void SaveGame_Z::RegisterAgentAndMessage(u32, s32) {}

// The slot file's trailer and checksum.
#include "Game/Services/SaveSlotFile_G.h"

#include "Engine/Core/Name_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/WriteCursor_Z.h"

// Seals and checks a slot file. The checksum covers the bytes before SAVE_CHECKSUM_OFFSET, trailer
// byte included, so AddSaveTrailer must write that byte before it computes the checksum.
u32 SaveFileChecksum(const u8* file) { return file ? Name_Z::GetID(file, SAVE_CHECKSUM_OFFSET, 0) : 0; }

void AddSaveTrailer(u8* file) {
    if (!file) return;
    WriteCursor_Z out(file, SAVE_FILE_SIZE);
    out.Seek(SAVE_TRAILER_OFFSET);
    out.U8(SAVE_TRAILER_BYTE);
    out.U32(SaveFileChecksum(file));
}

s32 CheckSaveTrailer(const u8* file) {
    if (!file) return 1;
    if (file[SAVE_TRAILER_OFFSET] != SAVE_TRAILER_BYTE) return 1;
    return LoadBE32(file + SAVE_CHECKSUM_OFFSET) == SaveFileChecksum(file) ? 0 : 2;
}

bool IsSaveFileBlank(const u8* file) {
    if (!file) return true;
    // Stops short of the trailer byte, so a sealed file with an empty payload still counts as
    // blank.
    for (u32 i = 0; i < SAVE_TRAILER_OFFSET; ++i)
        if (file[i]) return false;
    return true;
}

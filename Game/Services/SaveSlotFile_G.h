// The slot file around a save payload: zero bytes up to the ")" byte at 0x107FB, then the
// big-endian checksum of everything before it. The checksum is the engine's name identifier over
// the block (upper-case letters folded, so a letter's case never changes it): it catches accidents
// only, and the payload is checked field by field all the same. Any thread.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Game/Services/SavePayload_G.h"

// The checksum of bytes 0 to 0x107FB of a slot file (SAVE_FILE_SIZE bytes).
u32 SaveFileChecksum(const u8* file);
// Writes the ")" byte and the checksum into a slot file.
void AddSaveTrailer(u8* file);
// What is wrong with a slot file's trailer: 0 none, 1 the ")" byte, 2 the checksum.
s32 CheckSaveTrailer(const u8* file);
// True when the payload area (the bytes before the ")") is all zero: a blank slot.
bool IsSaveFileBlank(const u8* file);

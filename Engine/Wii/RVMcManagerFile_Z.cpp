// The console's save storage: saving, loading and deleting whole files, with their retries.
#include <cstring>

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Wii/RVMcManager_Z.h"
#include "Platform/NAND/NAND.h"

namespace {

// The storage library needs 32-byte aligned buffers. Size 0 still asks for one byte, so a null
// result can be read as lack of memory.
void* TransferBuffer(u32 size) { return Z_Alloc(size ? size : 1, "Anonymous Alloc", __FILE__, __LINE__, 32); }

}  // namespace

s32 RVMcManager_Z::SaveFile(const char* name, const void* data, u32 size) {
    // The result is ignored on purpose of the flow: a save goes ahead without a banner.
    CreateBannerIfNeeded();
    // Transfer results are signed, so a size above 0x7FFFFFFF could not be compared with them.
    if (size > 0x7FFFFFFFu || (!data && size)) return SAVEGAME_WRITE_FAILED;
    void* buffer = TransferBuffer(size);
    if (!buffer) return SAVEGAME_NO_MEMORY;
    // The caller's data may have any alignment, so the aligned copy is what gets written.
    if (size) std::memcpy(buffer, data, size);
    s32 code = SAVEGAME_WRITE_FAILED;
    // Each attempt opens the file anew and writes the whole buffer again.
    for (s32 attempt = 0; attempt < kAttempts; ++attempt) {
        NANDCreate(name, kSavePermission, 0);  // the file may exist already
        NANDFileInfo file;
        if (NANDOpen(name, &file, NAND_ACCESS_WRITE) != NAND_RESULT_OK) {
            code = SAVEGAME_WRITE_FAILED;
            continue;
        }
        const s32 written = NANDWrite(&file, buffer, size);
        // The file is replaced at the close only when every byte went; else it keeps the last save.
        const s32 closed = NANDClose(&file);
        if (written == static_cast<s32>(size) && closed == NAND_RESULT_OK) {
            code = SAVEGAME_OK;
            break;
        }
        code = SAVEGAME_WRITE_FAILED;
    }
    Z_Free(buffer);
    return code;
}

s32 RVMcManager_Z::SaveFileA(const char* name, const void* data, u32 size) { return SaveFile(name, data, size); }

s32 RVMcManager_Z::LoadFile(const char* name, void* buffer, u32 size) {
    if (size > 0x7FFFFFFFu || (!buffer && size)) return SAVEGAME_READ_FAILED;
    void* transfer = TransferBuffer(size);
    if (!transfer) return SAVEGAME_NO_MEMORY;
    s32 code = SAVEGAME_READ_FAILED;
    for (s32 attempt = 0; attempt < kAttempts; ++attempt) {
        NANDFileInfo file;
        if (NANDOpen(name, &file, NAND_ACCESS_READ) != NAND_RESULT_OK) {
            // The last attempt decides the code: a failed read followed by a failed open reports
            // the open.
            code = SAVEGAME_OPEN_FAILED;
            continue;
        }
        const s32 read = NANDRead(&file, transfer, size);
        NANDClose(&file);
        // A shorter file fails on every attempt, while a longer one loads its first size bytes.
        if (read == static_cast<s32>(size)) {
            code = SAVEGAME_OK;
            break;
        }
        code = SAVEGAME_READ_FAILED;
    }
    // The caller's buffer is touched only after a complete read, so a failed load leaves it
    // unchanged.
    if (code == SAVEGAME_OK && size) std::memcpy(buffer, transfer, size);
    Z_Free(transfer);
    return code;
}

s32 RVMcManager_Z::LoadFileA(const char* name, void* buffer, u32 size) { return LoadFile(name, buffer, size); }

s32 RVMcManager_Z::DelFile(const char* name) {
    // Any result but success is retried, so deleting a file that does not exist uses all attempts
    // and reports SAVEGAME_OPEN_FAILED.
    for (s32 attempt = 0; attempt < kAttempts; ++attempt)
        if (NANDDelete(name) == NAND_RESULT_OK) return SAVEGAME_OK;
    return SAVEGAME_OPEN_FAILED;
}

s32 RVMcManager_Z::DelFileA(const char* name) { return DelFile(name); }

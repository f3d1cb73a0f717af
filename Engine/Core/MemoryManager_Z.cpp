// The console's memory manager, the program's instance and the free allocation functions.
#include "Engine/Core/MemoryManager_Z.h"

#include <cstring>

#include "Platform/OS/OS.h"

constinit MemoryManager_Z MemManager;

void MemoryManager_Z::Init() {
    u8* lo = static_cast<u8*>(OSGetArenaLo());
    u8* top = static_cast<u8*>(OSGetArenaHi());
    // An arena no larger than the reserve gives an empty heap; one beyond 32 bits is cut.
    size_t size = lo && top > lo && static_cast<size_t>(top - lo) > MEMORY_ARENA_RESERVE
                      ? static_cast<size_t>(top - lo) - MEMORY_ARENA_RESERVE
                      : 0;
    if (size > 0xFFFF0000u) size = 0xFFFF0000u;
    SetHeapBounds(lo, lo + size);
    if (size) std::memset(lo, MEMORY_FILL_BYTE, size);
    Hi_MemoryManager_Z::Init();
}

void* MemoryManager_Z::AllocContiguous(u32 size, const char*, const char*, s32, u32) {
    return s_BankAlloc ? s_BankAlloc(size) : nullptr;
}
void MemoryManager_Z::FreeContiguous(void* p) {
    if (s_BankFree) s_BankFree(p);
}
void MemoryManager_Z::SetCallStackPtrs(u32*, s32) {}

namespace {
// Requests beyond 32 bits cannot be served; they fail as the largest size does.
u32 Size32(size_t size) { return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(size); }
}  // namespace

void* Z_Alloc(size_t size, const char* name, const char* file, s32 line, u32 alignment) {
    return MemManager.Alloc(Size32(size), name, file, line, alignment);
}
void* Z_AllocEnd(size_t size, const char* name, const char* file, s32 line, u32 alignment) {
    return MemManager.AllocEnd(Size32(size), name, file, line, alignment);
}
void* Z_Realloc(void* p, size_t size, const char* name, const char* file, s32 line) {
    return MemManager.Realloc(p, Size32(size), name, file, line);
}
void Z_Free(void* p) { MemManager.Free(p); }
void* Z_AllocContiguous(size_t size, const char* name, const char* file, s32 line, u32 alignment) {
    return MemManager.AllocContiguous(Size32(size), name, file, line, alignment);
}
void Z_FreeContiguous(void* p) { MemManager.FreeContiguous(p); }
bool Z_Verify() { return MemManager.VerifyMem() != 0; }

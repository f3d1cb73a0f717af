// MemoryManager_Z: the console's memory manager. The heap is the main-memory arena less the top
// 64,000 bytes, filled with the byte 14 at start; contiguous allocations come from the second
// memory bank, through the bank's allocator the program installs (SetContiguousBank: the console's
// AramManager_Alloc / AramManager_Free, set with the program's globals). MemManager is the program's one instance: it exists before
// main (constant-initialised, empty heap). Init is the first thing main does after the OS starts;
// an allocation made before it starts the heap on the spot.
#pragma once

#include "Engine/Core/Hi_MemoryManager_Z.h"

class MemoryManager_Z : public Hi_MemoryManager_Z {
public:
    constexpr MemoryManager_Z() = default;
    void Init() override;
    void* AllocContiguous(u32 size, const char* name, const char* file, s32 line, u32 alignment) override;
    void FreeContiguous(void* p) override;
    void SetCallStackPtrs(u32* array, s32 count) override;

    // The second bank's allocator; without one contiguous allocations answer null and frees do
    // nothing.
    static void SetContiguousBank(void* (*alloc)(u32 size), void (*free)(void* p)) {
        s_BankAlloc = alloc;
        s_BankFree = free;
    }

private:
    static inline void* (*s_BankAlloc)(u32) = nullptr;
    static inline void (*s_BankFree)(void*) = nullptr;
};

extern MemoryManager_Z MemManager;

constexpr u32 MEMORY_ARENA_RESERVE = 64000;  // bytes left above the heap
constexpr u8 MEMORY_FILL_BYTE = 14;

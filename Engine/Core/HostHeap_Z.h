// The host allocator path of the memory manager: each block is its own host allocation, so that
// AddressSanitizer and valgrind see overruns and stale uses of engine buffers. A 16-byte record
// before the user area keeps the size and alignment for reallocation and the statistics.
// Main thread only, like the engine heap.
#pragma once

#include "Engine/Includes/Types_Z.h"

class HostHeap_Z {
public:
    // Null when the host has no memory. The alignment is a power of two (at least 4).
    static void* Alloc(u32 size, u32 alignment);
    // False (and nothing done) when the pointer is not a live host block.
    static bool Free(void* p);
    // Grows or shrinks a live block of alignment up to 16 through the host's realloc (in place
    // where the host can); null, the block unchanged, when the host has no memory.
    static void* Resize(void* p, u32 size);
    static bool IsLive(const void* p);
    static u32 GetSize(const void* p);
    static u32 GetAlignment(const void* p);
    static u32 GetNbBlocks();
    static u32 GetBytes();  // requested bytes, rounded up to 4, of the live blocks
};

// The engine's heap allocator: one contiguous region cut into blocks that lie back to back.
//
// Every block carries an 8-byte header (s_MEM_BLOCK) linking it to its neighbours; free blocks are
// indexed by size in ten buckets of sorted arrays (s_FREE_MEM_BUCKETS), kept at the start of the
// region. Allocation is best fit below 80% of the region and lowest-address fit above it, so that
// s_malloc_end (which cuts from the top of the largest free block) keeps room. Freeing coalesces.
//
// Addresses inside the heap (links, bucket entries, range queries) are 32-bit console addresses:
// the first bank's console address of the region when it lies in a bank, otherwise a private
// address in the upper half of the 32-bit space. Pointers handed out are host pointers.
//
// One heap per program, no lock: main thread only. The memory manager (MemoryManager_Z) is the
// normal entry; these functions are for it and for the heap's own tests.
#pragma once

#include "Engine/Includes/Types_Z.h"

// Block header, two words. Word 0: bit 31 free, bit 30 mark, bits 0-29 previous link.
// Word 1: bits 29-31 alignment exponent (user area aligned to 4 << k), bits 0-28 next link.
// A link holds (address / 4) + 1024 cut to its field; 1024 means no block.
struct s_MEM_BLOCK {
    u32 w0;
    u32 w1;
};

constexpr u32 S_NB_BUCKETS = 10;
constexpr u32 S_BUCKET_START_CAPACITY = 16;

// The bucket directory at the very start of the heap. `storage` is the console address of the
// bucket storage, or 0 while it is still the static initial array.
struct s_FREE_MEM_BUCKETS {
    u32 storage;
    u32 capacity;
    u32 count[S_NB_BUCKETS];
};
static_assert(sizeof(s_FREE_MEM_BUCKETS) == 48);

// ---- the heap --------------------------------------------------------------------------------------
// Sets up an empty heap over [start, start + size): the directory, then one free block.
void s_Init(void* start, u32 size);
// Null when nothing fits, the size or alignment is invalid, or the heap is not set up.
// Alignment: rounded up to 4 (0 counts as 4); must then be a power of two no larger than 512.
void* s_malloc(u32 size, u32 alignment);
void* s_malloc_end(u32 size, u32 alignment);
void* s_realloc(void* p, u32 size);
void s_free(void* p);
// s_free of a pointer inside the heap; false, doing nothing, for any other pointer.
bool s_TryFree(void* p);

// ---- checks ----------------------------------------------------------------------------------------
s32 CheckBlock(const s_MEM_BLOCK* block);
s32 s_TestIntegrity(const s_MEM_BLOCK* block);
s32 s_VerifyMem();

// ---- marking, reports and range queries (console addresses) ----------------------------------------
void s_MarkMem(s32 mark);
s32 s_ShowUnMarkedMem();
void s_ShowMostNbMalloc();
s32 s_getnbfindalloc(u32 low, u32 high);
// Formats the n-th allocated block overlapping [low, high] into the buffer; 0 when there is none.
s32 s_getfindalloc(s32 n, char* buffer, u32 bufferSize, u32 low, u32 high);
void s_findalloc(u32 low, u32 high);

// ---- statistics ------------------------------------------------------------------------------------
u32 s_GetAllocatedMem();
u32 s_GetFreeMem();
u32 s_GetNbFreeBlocks();
u32 s_GetLargestFree();

// ---- inspection, for the memory manager and tests ---------------------------------------------------
bool s_IsInitialised();
bool s_IsInHeap(const void* p);         // inside the region
u32 s_HeapAddress(const void* p);       // console address of a heap pointer (0 outside)
void* s_HeapPointer(u32 address);       // host pointer of a heap address (null outside)
u32 s_BestFitLimit();
u32 s_BucketOf(u32 x);                  // bucket of a block whose size minus 8 is x
s_FREE_MEM_BUCKETS* s_GetDirectory();
u32 s_GetBucketEntry(u32 bucket, u32 index);  // block address
bool s_StorageInHeap();                 // the bucket storage moved into the heap
s_MEM_BLOCK* s_GetHeader(const void* user);   // null when the pointer cannot be a block's
u32 s_GetBlockSize(const s_MEM_BLOCK* block);
u32 s_GetUsableSize(const void* user);

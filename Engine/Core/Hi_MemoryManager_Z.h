// Hi_MemoryManager_Z: the platform-neutral memory manager. It owns the heap region, hands the work
// to the heap allocator (S_Malloc_Z.h), reports exhausted memory with the requester's name, counts
// allocations, and offers statistics, leak marking and a heap walk to the debug console.
// The console's MemoryManager_Z chooses the heap bounds; MemManager is the one instance.
//
// Host: new blocks go to the engine heap, or to the host allocator when that path is on
// (MemoryHost_Z.h); Free and Realloc always use the allocator that made the block.
// Main thread only (checked in debug builds).
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/Types_Z.h"

class Hi_MemoryManager_Z : public Alloc_Z {
public:
    constexpr Hi_MemoryManager_Z() = default;
    virtual ~Hi_MemoryManager_Z() {}

    // Sets up the heap over [heap base, heap end): every earlier block is forgotten.
    virtual void Init();
    // The leak check at program end: reports "Leaks Found" when blocks other than the heap's own
    // free-block index are still allocated. Nothing is freed.
    virtual void Shut();
    virtual void* Alloc(u32 size, const char* name, const char* file, s32 line, u32 alignment);
    virtual void* AllocEnd(u32 size, const char* name, const char* file, s32 line, u32 alignment);
    virtual void* Realloc(void* p, u32 size, const char* name, const char* file, s32 line);
    virtual void Free(void* p);
    // Range queries over console addresses of the heap.
    virtual void FindAlloc(u32 low, u32 high);
    virtual s32 FindAllocNb(u32 low, u32 high);
    virtual s32 FindAllocID(s32 n, char* text, u32 textSize, u32 low, u32 high);
    virtual void* AllocContiguous(u32 size, const char* name, const char* file, s32 line, u32 alignment);
    virtual void FreeContiguous(void* p);
    // 1 when a 2-second statistics period ended in this call.
    virtual s32 Update(f32 seconds);
    virtual void PrintStatus();
    virtual u32 GetHeapSize();
    virtual void* GetHeapBase();
    virtual u32 GetNbAlloc();
    virtual u32 GetAllocatedMem();
    virtual u32 GetFreeMem();
    virtual u32 GetFragments();
    virtual u32 GetLargestFree();
    virtual u32 GetFrameNbAlloc();
    virtual u32 GetMemUsed();
    virtual u32 GetMaxMemUsed();
    virtual void MarkMem(s32 mark);
    virtual s32 ShowUnMarkedMem();
    virtual void ShowMostNbMalloc();
    virtual s32 VerifyMem();
    virtual void SetCallStackPtrs(u32* array, s32 count);

    // The heap region, set by the platform's Init before the interface's.
    void SetHeapBounds(void* base, void* end) {
        m_HeapBase = static_cast<u8*>(base);
        m_HeapEnd = static_cast<u8*>(end);
    }
    bool IsStarted() const { return m_Started; }

protected:
    void CheckThread() const;
    void* MoveBlock(void* p, u32 size);

    u8* m_HeapBase = nullptr;
    u8* m_HeapEnd = nullptr;
    u32 m_FreeMem = 0;
    u32 m_MaxMemUsed = 0;
    u32 m_NbAlloc = 0;
    u32 m_FrameNbAlloc = 0;
    f32 m_PeriodTimer = 0.0f;
    bool m_Started = false;
};

// AramManager_Z: the console's second memory bank (the MEM2 arena) as 2,048 handle-addressed
// blocks of 128-byte granularity, first fit in address order. Resources keep their data in a block;
// their built form is dropped after more than 10 frames without use (Update). Contiguous memory
// (Z_AllocContiguous, the console libraries' allocators) comes from AramManager_Alloc / _Free.
// Main thread only.
//
// The expiry compares lock frames with Globals::FrameCount. The handle table's drop of a resource's
// built form (HandleManager_Z::RemovedXRamResource) is reached through a link set at start-up
// (SetResourceDropper); without it Update does nothing.
#pragma once

#include "Engine/Core/ARamXAllocator_Z.h"
#include "Engine/Core/XRamManager_Z.h"

using AramDropResource_Z = s32 (*)(u32 owner, u8 flagMask);

class AramManager_Z : public XRamManager_Z {
public:
    static constexpr s32 NB_BLOCKS = 2048;
    static constexpr u32 GRANULE = 128;
    static constexpr s32 EXPIRY_FRAMES = 10;
    using Allocator = ARamXAllocator_Z<NB_BLOCKS, GRANULE, 0>;
    using AramBlock_Z = Allocator::Block;

    ~AramManager_Z() override;
    // Over [OSGetMEM2ArenaLo, OSGetMEM2ArenaHi); false when the arena is missing or empty.
    // A second call is reported and keeps the blocks as they are.
    bool Init() override;
    void Shut() override {}
    void Update() override;
    void Flush() override {}
    void Minimize() override {}
    s16 AllocBlock(u32 size, u32 owner, s32 value) override;
    void* GetBlockPtr(s32 handle) override { return m_Alloc.GetBlockPtr(handle); }
    u32 GetBlockSize(s32 handle) override { return m_Alloc.GetBlockSize(handle); }
    void FreeBlock(s32 handle) override { m_Alloc.FreeBlock(handle); }
    void LockBlockAt(s32 handle, s32 frame) override { m_Alloc.LockBlockAt(handle, frame); }
    void* Get(s32 handle, s32 frame) override;
    void EndGet(void*) override {}
    // Copies into the bank; a destination outside it is reported and refused.
    void Write(const void* source, void* destination, u32 size, s32 flag) override;
    u32 GetBlockAddr(s32 handle) override { return m_Alloc.GetBlockAddr(handle); }

    // Contiguous memory: a block with no owner, flagged as contiguous. Null when none is left.
    void* AllocContiguous(u32 size);
    void FreeContiguous(void* p);

    const Allocator& GetAllocator() const { return m_Alloc; }
    // The bytes in use (GetMemAllocated reports 0, as the interface does).
    u32 GetAllocatedTotal() const { return m_Alloc.GetInUse(); }

    static void SetResourceDropper(AramDropResource_Z dropResource);
    // The manager AramManager_Alloc and AramManager_Free serve: the last one initialised.
    static AramManager_Z* GetCurrent();

private:
    Allocator m_Alloc;
};

void* AramManager_Alloc(u32 size);
void AramManager_Free(void* address);

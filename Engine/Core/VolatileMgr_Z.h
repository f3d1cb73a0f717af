// VolatileMgr_Z: time-limited memory blocks. Each block has a lifetime in seconds, ages with the
// frame time and is freed automatically once its age passes its lifetime; its record then goes
// back to the free list with a new generation key (1..65535, never 0). Records never leave the
// array: 1,280 of them, on two doubly linked lists (free, used) through their indices.
//
// One manager lives in the program globals; UpdateVolatileBlocks runs first in every frame.
// A block is designated by a handle: key in the high 16 bits, record index in the low 16 bits;
// a handle whose key no longer matches its record yields nothing. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

struct VolatileBlock_Z {
    void* Memory = nullptr;  // null while free
    u32 Key = 1;             // 16-bit generation key, never 0
    u32 Size = 0;            // bytes, 0 while free
    f32 LifeTime = 0.0f;     // seconds
    f32 Age = 0.0f;          // seconds
    s16 Next = -1;
    s16 Prev = -1;
    u16 List = 0xFFFF;  // VolatileMgr_Z::FREE_LIST, USED_LIST or NO_LIST
};

class VolatileMgr_Z {
public:
    static constexpr s32 NB_BLOCKS = 1280;
    static constexpr u16 FREE_LIST = 0;
    static constexpr u16 USED_LIST = 1;
    static constexpr u16 NO_LIST = 0xFFFF;
    static constexpr f32 MAX_STEP = 0.05f;

    VolatileMgr_Z();
    virtual ~VolatileMgr_Z();
    VolatileMgr_Z(const VolatileMgr_Z&) = delete;
    VolatileMgr_Z& operator=(const VolatileMgr_Z&) = delete;

    // Ages the used blocks by the frame time (at most 0.05 s) and frees the expired ones: a block
    // whose age equals its lifetime is kept until its age exceeds it.
    void UpdateVolatileBlocks(f32 seconds);
    void Minimize() {}

    // Takes a free record into use with size bytes of heap for lifeTime seconds. Null (and
    // handle 0) when no record is free or the heap refused the memory.
    void* Alloc(u32 size, f32 lifeTime, u32& handle);
    // The block's memory, or null when the handle is stale or null.
    void* Get(u32 handle) const;
    // Frees a block before its time; false when the handle is stale.
    bool Free(u32 handle);

    s32 GetNbRecords() const { return m_Blocks.GetSize(); }
    const VolatileBlock_Z& GetRecord(s32 index) const { return m_Blocks[index]; }
    s32 GetFreeHead() const { return m_FreeHead; }
    s32 GetUsedHead() const { return m_UsedHead; }

    // The manager of the program (the latest one created and not yet destroyed), reached by the
    // frame step until the program globals hold it.

private:
    s16& Head(u16 list) { return list == FREE_LIST ? m_FreeHead : m_UsedHead; }
    void Unlink(s32 index);
    void LinkHead(s32 index, u16 list);
    void Move(s32 index, u16 list) {
        Unlink(index);
        LinkHead(index, list);
    }
    void Recycle(s32 index);
    s32 Lookup(u32 handle) const;

    DynArray_Z<VolatileBlock_Z, 8, 0, 1, 4> m_Blocks;
    s16 m_FreeHead;
    s16 m_UsedHead;

};

// Ages the blocks of the program's manager; run once a frame, first.
void UpdateVolatileBlocks(float seconds);

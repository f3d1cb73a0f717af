// VolatileMgr_Z: records, lists, ageing and recycling of the time-limited blocks.
#include "Engine/Core/VolatileMgr_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

// Block records sit on a free or a used list, linked by index through Prev and Next. Alloc takes
// the free head, attaches heap memory and returns a handle built from the record's key and index,
// which Get and Free resolve through Lookup. UpdateVolatileBlocks ages the used blocks and
// recycles those past their lifetime. Recycling frees the memory and changes the key, so the
// handle given out for that block stops resolving.
VolatileMgr_Z::VolatileMgr_Z() : m_FreeHead(-1), m_UsedHead(-1) {
    for (s32 i = 0; i < NB_BLOCKS; ++i) {
        const int index = m_Blocks.Add();
        if (index < 0) break;  // out of memory: fewer records
        LinkHead(index, FREE_LIST);
    }
}

VolatileMgr_Z::~VolatileMgr_Z() {
    for (s32 i = m_UsedHead; i >= 0; i = m_Blocks[i].Next)
        if (m_Blocks[i].Memory) Z_Free(m_Blocks[i].Memory);
}

void VolatileMgr_Z::Unlink(s32 index) {
    VolatileBlock_Z& b = m_Blocks[index];
    if (b.List == NO_LIST) return;
    // No Prev means the record heads its list, so the head itself must move on.
    if (b.Prev >= 0) m_Blocks[b.Prev].Next = b.Next;
    else Head(b.List) = b.Next;
    if (b.Next >= 0) m_Blocks[b.Next].Prev = b.Prev;
    b.Next = b.Prev = -1;
    b.List = NO_LIST;
}

void VolatileMgr_Z::LinkHead(s32 index, u16 list) {
    VolatileBlock_Z& b = m_Blocks[index];
    s16& head = Head(list);
    b.Prev = -1;
    b.Next = head;
    if (head >= 0) m_Blocks[head].Prev = static_cast<s16>(index);
    head = static_cast<s16>(index);
    b.List = list;
}

void VolatileMgr_Z::Recycle(s32 index) {
    VolatileBlock_Z& b = m_Blocks[index];
    if (b.Memory) Z_Free(b.Memory);
    b.Memory = nullptr;
    b.Size = 0;
    // The key stays within 16 bits and skips 0: 0xFFFF is followed by 1, so a recycled record
    // cannot yield handle 0, which Alloc uses for failure.
    b.Key = (b.Key + 1) & 0xFFFF;
    if (b.Key == 0) b.Key = 1;
    Move(index, FREE_LIST);
}

void VolatileMgr_Z::UpdateVolatileBlocks(f32 seconds) {
    if (!(seconds <= MAX_STEP)) seconds = MAX_STEP;  // also catches NaN
    for (s32 i = m_UsedHead; i >= 0;) {
        // Read before Recycle, which moves the record to the free list and so changes its Next.
        const s32 next = m_Blocks[i].Next;
        VolatileBlock_Z& b = m_Blocks[i];
        if (!b.Memory) {
            // Cannot happen through Alloc: report it and give the record back.
            ExceptionFonc_Z("Block->Memory", "VolatileMgr_Z", __LINE__, "Used volatile block without memory");
            OSReport("VolatileMgr_Z: used block %d has no memory\n", static_cast<int>(i));
            Recycle(i);
            i = next;
            continue;
        }
        b.Age += seconds;
        if (b.Age > b.LifeTime && i < m_Blocks.GetSize()) Recycle(i);
        i = next;
    }
}

void* VolatileMgr_Z::Alloc(u32 size, f32 lifeTime, u32& handle) {
    handle = 0;
    const s32 i = m_FreeHead;
    if (i < 0) return nullptr;
    // A zero size still takes one byte, so a used block has non-null memory; Size keeps the 0
    // asked for.
    void* mem = Z_Alloc(size ? size : 1, "VolatileBlock_Z", "VolatileMgr_Z", __LINE__, 32);
    if (!mem) return nullptr;
    VolatileBlock_Z& b = m_Blocks[i];
    b.Memory = mem;
    b.Size = size;
    b.LifeTime = lifeTime;
    b.Age = 0.0f;
    Move(i, USED_LIST);
    // Key in the high half, index in the low: key 3 and index 5 give 0x00030005.
    handle = (b.Key << 16) | static_cast<u32>(i);
    return mem;
}

s32 VolatileMgr_Z::Lookup(u32 handle) const {
    const s32 i = static_cast<s32>(handle & 0xFFFF);
    if (!handle || i >= m_Blocks.GetSize()) return -1;
    const VolatileBlock_Z& b = m_Blocks[i];
    return (b.List == USED_LIST && b.Key == (handle >> 16)) ? i : -1;
}

void* VolatileMgr_Z::Get(u32 handle) const {
    const s32 i = Lookup(handle);
    return i >= 0 ? m_Blocks[i].Memory : nullptr;
}

bool VolatileMgr_Z::Free(u32 handle) {
    const s32 i = Lookup(handle);
    if (i < 0) return false;
    Recycle(i);
    return true;
}

void UpdateVolatileBlocks(float seconds) {
    if (gGlobals.VolatileMgr) gGlobals.VolatileMgr->UpdateVolatileBlocks(seconds);
}

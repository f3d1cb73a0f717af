// The drawing tessellation cache: entries, blocks and their ageing.
#include "Engine/Render/SurfaceCache_Z.h"

#include <algorithm>
#include <new>

#include "Engine/Core/MemoryManager_Z.h"

// Keeps surfaces' tessellated buffers in a chain of fixed-size blocks and drops those no longer
// asked for. GetEntry turns a surface's cache index into a slot, or takes a free slot and stores a
// pointer to that index, so the index variable must stay at its address while the entry lives.
// AgeEntries passes old entries to FreeEntry, which writes the free mark back through that
// pointer. An index is the block's position in the chain times 128 plus the slot, so blocks leave
// only from the chain's end or all together.
void SurfaceCacheGCEntry_Z::FreeEntry(const CacheStateFrame_Z&) {
    if (OwnerIndex) *OwnerIndex = SURFACE_CACHE_FREE;
    OwnerIndex = nullptr;
    Z_Free(Buffer);
    Buffer = nullptr;
}

SurfaceCache_Z::~SurfaceCache_Z() { Reset(); }

void SurfaceCache_Z::Reset() {
    while (m_First) {
        SurfaceCacheBlock_Z* next = m_First->Next;
        FreeBlock(m_First);
        m_First = next;
    }
    m_Capacity = 0;
    m_Peak = 0;
}

s32 SurfaceCache_Z::GetBlockCount() const {
    s32 n = 0;
    for (const SurfaceCacheBlock_Z* b = m_First; b; b = b->Next) ++n;
    return n;
}

SurfaceCacheBlock_Z* SurfaceCache_Z::NewBlock() {
    void* mem = Z_Alloc(sizeof(SurfaceCacheBlock_Z), "SurfaceCacheBlock", __FILE__, __LINE__, 8);
    void* states = Z_Alloc(sizeof(CacheStateFrame_Z) * SURFACE_CACHE_BLOCK_ENTRIES, "SurfaceCacheStates", __FILE__, __LINE__, 8);
    void* freeIndex = Z_Alloc(sizeof(u16) * SURFACE_CACHE_BLOCK_ENTRIES, "SurfaceCacheFree", __FILE__, __LINE__, 4);
    void* entries = Z_Alloc(sizeof(SurfaceCacheGCEntry_Z) * SURFACE_CACHE_BLOCK_ENTRIES, "SurfaceCacheEntries", __FILE__, __LINE__, 8);
    // The four allocations stand or fall together: when one fails the others are given back, and
    // GetEntry returns null with the chain unchanged.
    if (!mem || !states || !freeIndex || !entries) {
        Z_Free(mem);
        Z_Free(states);
        Z_Free(freeIndex);
        Z_Free(entries);
        return nullptr;
    }
    auto* block = new (mem) SurfaceCacheBlock_Z;
    block->States = static_cast<CacheStateFrame_Z*>(states);
    block->FreeIndex = static_cast<u16*>(freeIndex);
    block->Entries = static_cast<SurfaceCacheGCEntry_Z*>(entries);
    for (s32 i = 0; i < SURFACE_CACHE_BLOCK_ENTRIES; ++i) {
        // Construction in place applies the member defaults: each state starts as free and each
        // entry with a null Buffer, which FreeBlock reads even for slots that were not used.
        new (&block->States[i]) CacheStateFrame_Z;
        new (&block->Entries[i]) SurfaceCacheGCEntry_Z;
        // Popped from the top: the lowest index first.
        block->FreeIndex[i] = static_cast<u16>(SURFACE_CACHE_BLOCK_ENTRIES - 1 - i);
    }
    block->FreeCount = SURFACE_CACHE_BLOCK_ENTRIES;
    return block;
}

void SurfaceCache_Z::FreeBlock(SurfaceCacheBlock_Z* block) {
    for (s32 i = 0; i < SURFACE_CACHE_BLOCK_ENTRIES; ++i) {
        // A used entry still has an owner, whose index must be set to free before the block it
        // points into disappears.
        if (block->States[i].Number != SURFACE_CACHE_FREE) block->Entries[i].FreeEntry(block->States[i]);
        Z_Free(block->Entries[i].Buffer);
    }
    Z_Free(block->Entries);
    Z_Free(block->FreeIndex);
    Z_Free(block->States);
    Z_Free(block);
}

SurfaceCacheGCEntry_Z* SurfaceCache_Z::GetEntry(u16& ownerIndex) {
    if (ownerIndex != SURFACE_CACHE_FREE) {
        // Index 300 gives block 300 / 128 = 2 and slot 300 % 128 = 44. The slot's own Number must
        // still be 300, otherwise the entry has been released since.
        s32 blockNumber = ownerIndex / SURFACE_CACHE_BLOCK_ENTRIES;
        s32 slot = ownerIndex % SURFACE_CACHE_BLOCK_ENTRIES;
        SurfaceCacheBlock_Z* b = m_First;
        for (s32 i = 0; b && i < blockNumber; ++i) b = b->Next;
        if (b && b->States[slot].Number == ownerIndex) {
            b->States[slot].Age = 0;
            return &b->Entries[slot];
        }
        ownerIndex = SURFACE_CACHE_FREE;  // stale index: take a new entry
    }
    s32 blockNumber = 0;
    SurfaceCacheBlock_Z** link = &m_First;
    while (*link && (*link)->FreeCount == 0) {
        link = &(*link)->Next;
        ++blockNumber;
    }
    if (!*link) {
        // SURFACE_CACHE_FREE must not become a real entry number. With 511 blocks in use, a new
        // one would need 511 * 128 + 128 = 65536, above 65535, so the highest number is 65407 and
        // m_Capacity stays within 16 bits.
        if (blockNumber * SURFACE_CACHE_BLOCK_ENTRIES + SURFACE_CACHE_BLOCK_ENTRIES > SURFACE_CACHE_FREE) return nullptr;
        *link = NewBlock();
        if (!*link) return nullptr;
        m_Capacity = static_cast<u16>(m_Capacity + SURFACE_CACHE_BLOCK_ENTRIES);
    }
    SurfaceCacheBlock_Z* b = *link;
    // FreeCount and EntryCount move in opposite directions here and in AgeEntries, so they add up
    // to 128.
    s32 slot = b->FreeIndex[--b->FreeCount];
    ++b->EntryCount;
    b->PeakUsed = std::max(b->PeakUsed, u32(SURFACE_CACHE_BLOCK_ENTRIES - b->FreeCount));
    CacheStateFrame_Z& state = b->States[slot];
    state.Number = static_cast<u16>(blockNumber * SURFACE_CACHE_BLOCK_ENTRIES + slot);
    state.Age = 0;
    // Touched stays 0 only until the next AgeEntries; finding the entry again resets its Age but
    // not this.
    state.Touched = 0;
    state.DisplayList = 0;
    ownerIndex = state.Number;
    b->Entries[slot].OwnerIndex = &ownerIndex;
    return &b->Entries[slot];
}

void SurfaceCache_Z::AgeEntries() {
    for (SurfaceCacheBlock_Z* b = m_First; b; b = b->Next) {
        if (b->EntryCount == 0) continue;
        for (s32 i = 0; i < SURFACE_CACHE_BLOCK_ENTRIES; ++i) {
            CacheStateFrame_Z& state = b->States[i];
            if (state.Number == SURFACE_CACHE_FREE) continue;
            // An entry asked for in frame 1 goes to age 1 at that frame's end, to 2 at the end of
            // frame 2, and is released at the end of frame 3 unless GetEntry sets it back to 0.
            if (state.Age == 2) {
                b->Entries[i].FreeEntry(state);
                state.Number = SURFACE_CACHE_FREE;
                state.Age = 0;
                state.Touched = 1;
                state.DisplayList = 0;
                // The released slot goes on top of the stack, so it is the next one this block
                // hands out.
                b->FreeIndex[b->FreeCount++] = static_cast<u16>(i);
                --b->EntryCount;
            } else {
                state.Touched = 1;
                ++state.Age;
            }
        }
    }
    // Free entirely free blocks from the end of the chain, keeping the first.
    for (;;) {
        if (!m_First || !m_First->Next) break;
        SurfaceCacheBlock_Z** link = &m_First;
        while ((*link)->Next) link = &(*link)->Next;
        // Stops at the first used block from the end. An empty block in the middle stays, because
        // removing it would shift the position, and so the numbers, of the blocks behind it.
        if ((*link)->EntryCount != 0) break;
        m_Capacity = static_cast<u16>(m_Capacity - SURFACE_CACHE_BLOCK_ENTRIES);
        FreeBlock(*link);
        *link = nullptr;
    }
    // The loop above leaves the first block alone; when that one is empty too, Reset frees it and
    // clears the peak.
    if (m_First && !m_First->Next && m_First->EntryCount == 0) Reset();
}

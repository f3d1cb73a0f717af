// SurfaceCache_Z: the drawing tessellation cache of patch surfaces.
//
// A chain of blocks of 128 entries. A surface asks for its entry every frame it is drawn
// (GetEntry), which resets the entry's age; the frame's end ages every entry (AgeEntries): an entry
// not asked for through two frames is released in the third, and blocks left entirely free at the
// end of the chain are freed. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

constexpr u16 SURFACE_CACHE_FREE = 0xFFFF;
constexpr s32 SURFACE_CACHE_BLOCK_ENTRIES = 128;

// State of one cache entry.
struct CacheStateFrame_Z {
    u16 Number = SURFACE_CACHE_FREE;  // entry number, SURFACE_CACHE_FREE when free
    u8 Age = 0;
    u8 Touched = 1;
    u32 DisplayList = 0;  // display-list word, 0 for none
};

// One cached, tessellated surface.
class SurfaceCacheGCEntry_Z {
public:
    // Gives the entry back to its surface: the surface's cache index becomes SURFACE_CACHE_FREE.
    void FreeEntry(const CacheStateFrame_Z& state);

    u16* OwnerIndex = nullptr;  // the owning surface's cache index for this entry
    void* Buffer = nullptr;     // the tessellated vertices, owned
};

struct SurfaceCacheBlock_Z {
    SurfaceCacheBlock_Z* Next = nullptr;
    s32 EntryCount = 0;  // entries in use
    CacheStateFrame_Z* States = nullptr;
    u16* FreeIndex = nullptr;  // free-index stack
    s32 FreeCount = 0;
    SurfaceCacheGCEntry_Z* Entries = nullptr;
    // The most slots in use at once (statistics).
    u32 PeakUsed = 0;
};

class SurfaceCache_Z {
public:
    SurfaceCache_Z() = default;
    virtual ~SurfaceCache_Z();

    // Frees every block and rebuilds the shared patch index display lists.
    void Reset();
    // The entry of the surface whose cache index is ownerIndex: its existing entry (age back to 0),
    // or a new one, whose number is written into ownerIndex. Null when memory runs out.
    SurfaceCacheGCEntry_Z* GetEntry(u16& ownerIndex);
    // The frame's ageing pass (the console's end-of-frame step).
    void AgeEntries();

    u16 GetCapacity() const { return m_Capacity; }
    s32 GetBlockCount() const;
    const SurfaceCacheBlock_Z* GetFirstBlock() const { return m_First; }
    // The peak of used entries summed over the blocks, as the renderer's statistics last raised it
    // (back to 0 when the cache empties).
    u32 GetPeak() const { return m_Peak; }
    void RaisePeak(u32 sum) {
        if (sum > m_Peak) m_Peak = sum;
    }

private:
    SurfaceCacheBlock_Z* NewBlock();
    static void FreeBlock(SurfaceCacheBlock_Z* block);

    SurfaceCacheBlock_Z* m_First = nullptr;
    u16 m_Capacity = 0;
    u32 m_Peak = 0;
};

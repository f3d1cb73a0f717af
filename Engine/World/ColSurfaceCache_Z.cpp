// ColSurfaceCache_Z: the storage of the entries and their least-recently-used list.
#include "Engine/World/ColSurfaceCache_Z.h"

#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/Collision_Z.h"

// Hands a fixed set of tessellation slots to surface patches and recycles the least recently used
// one. A request takes the slot nearest the tail, has its former owner let go, and records the new
// owner. The caller must then move the slot to the front, or the next request takes the same one
// again. Slot numbers are one less than element numbers.
static_assert(ColSurfaceCache_Z::EntrySizeFor(3) == PatchBlockSize(3), "the entry is the patch block the tests read");

ColSurfaceCache_Z::ColSurfaceCache_Z() {
    LodCollision = TessellationLevel;
    // At level 3 this is 16 + 27 + 33 = 76 vectors.
    EntrySize = EntrySizeFor(LodCollision);
    CacheBlocks = static_cast<Vec4f*>(Z_ALLOC_ALIGN(sizeof(Vec4f) * EntrySize * Capacity, "ColSurfaceCache_Z", 16));
    for (u16 e = 0; e <= Tail; ++e) {
        LruList[e].State.Owner = nullptr;
        LruList[e].State.PatchId = FreePatch;
        LruList[e].Prev = e == Head ? Head : u16(e - 1);
        LruList[e].Next = e == Tail ? Tail : u16(e + 1);
    }
}

ColSurfaceCache_Z::~ColSurfaceCache_Z() {
    // Reset comes first so that surfaces drop their slot numbers before the memory goes; every
    // recorded owner must still be alive here.
    Reset();
    if (CacheBlocks) Z_Free(CacheBlocks);
}

void ColSurfaceCache_Z::Reset() {
    for (u16 e = 0; e <= Tail; ++e) {
        CacheStateLRU_Z& s = LruList[e].State;
        if (s.Owner && s.PatchId != FreePatch) s.Owner->ReleaseColCacheSlot(s.PatchId);
        s.Owner = nullptr;
        s.PatchId = FreePatch;
        LruList[e].Prev = e == Head ? Head : u16(e - 1);
        LruList[e].Next = e == Tail ? Tail : u16(e + 1);
    }
}

u16 ColSurfaceCache_Z::GetFreeEntry(Surface_Z* surface, u16 patch) {
    const u16 e = LruList[Tail].Prev;
    CacheStateLRU_Z& s = LruList[e].State;
    if (s.PatchId != FreePatch && s.Owner) s.Owner->ReleaseColCacheSlot(s.PatchId);
    s.Owner = surface;
    s.PatchId = patch;
    return u16(e - 1);
}

void ColSurfaceCache_Z::MoveToFront(u16 slot) {
    const u16 e = u16(slot + 1);
    List_Ele& el = LruList[e];
    LruList[el.Prev].Next = el.Next;
    LruList[el.Next].Prev = el.Prev;
    // Read after the unlinking above: if e was already first, the head's Next now names its
    // successor, so e never links to itself.
    el.Next = LruList[Head].Next;
    el.Prev = Head;
    LruList[LruList[Head].Next].Prev = e;
    LruList[Head].Next = e;
}

void ColSurfaceCache_Z::FreeEntry(u16 slot) {
    if (slot >= Capacity) return;
    LruList[slot + 1].State.PatchId = FreePatch;
    LruList[slot + 1].State.Owner = nullptr;
}

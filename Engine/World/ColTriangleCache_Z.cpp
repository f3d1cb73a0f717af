// ColTriangleCache_Z: the pool, the ring of entries and the hash of the collision triangle cache.
#include "Engine/World/ColTriangleCache_Z.h"

void ColTriangleCache_Z::Flush() {
    if (Hash.GetSize() != int(HashSize) && !Hash.SetSize(int(HashSize), false)) Hash.Flush();
    for (int i = 0; i < Hash.GetSize(); ++i) Hash[i] = NoEntry;
    if (Triangles.GetSize() != int(PoolSize) && !Triangles.SetSize(int(PoolSize), false)) Triangles.Flush();
    if (Entries.GetSize() != int(RingSize) && !Entries.SetSize(int(RingSize), false)) Entries.Flush();
    const bool sized = Hash.GetSize() == int(HashSize) && Triangles.GetSize() == int(PoolSize) &&
                       Entries.GetSize() == int(RingSize);
    // Without its storage the cache stays empty: every Get misses, every GetNew answers null.
    FreeCount = sized ? PoolSize : 0;
    FreeHead = sized ? 0 : -1;
    for (int i = 0; i < Triangles.GetSize(); ++i) Triangles[i].Next = i + 1;
    for (int i = 0; i < Entries.GetSize(); ++i) Entries[i] = OwnerTInfos();
    Oldest = 0;
    NextEntry = 0;
    HashMask = HashSize - 1;
    RingMask = RingSize - 1;
}

OwnerTInfos* ColTriangleCache_Z::Get(u32 key, const void* tag, u32 tagId) {
    ++LookupCount;
    if (Hash.GetSize() != int(HashSize)) return nullptr;
    const u16 e = Hash[int(Slot(key, tagId))];
    if (e == NoEntry || e >= Entries.GetSize()) return nullptr;
    OwnerTInfos& entry = Entries[e];
    if (entry.Key != key || entry.Tag != tag || entry.TagId != tagId || entry.First < 0) return nullptr;
    return &entry;
}

TriInfos* ColTriangleCache_Z::GetTri(s32 index) {
    return index >= 0 && index < Triangles.GetSize() ? &Triangles[index] : nullptr;
}

void ColTriangleCache_Z::Release(u32 index) {
    OwnerTInfos& e = Entries[int(index)];
    if (e.First < 0) return;
    u16& slot = Hash[int(Slot(e.Key, e.TagId))];
    if (slot == index) slot = NoEntry;
    s32 last = e.First;
    ++FreeCount;
    while (Triangles[last].Next >= 0) {
        last = Triangles[last].Next;
        ++FreeCount;
    }
    Triangles[last].Next = FreeHead;
    FreeHead = e.First;
    e.First = -1;
    // The entry a request is filling counts as live: the ring's start never passes it.
    if (index == Oldest)
        do Oldest = (Oldest + 1) & RingMask;
        while (Entries[int(Oldest)].First < 0 && Oldest != NextEntry && Oldest != Building);
}

bool ColTriangleCache_Z::TakeChain(OwnerTInfos& e, u32 count) {
    if (count > FreeCount) return false;
    const s32 first = FreeHead;
    s32 last = first;
    for (u32 k = 1; k < count; ++k) last = Triangles[last].Next;
    FreeHead = Triangles[last].Next;
    Triangles[last].Next = -1;
    FreeCount -= count;
    e.First = first;
    return true;
}

OwnerTInfos* ColTriangleCache_Z::GetNew(u32 key, const void* tag, u32 tagId, u32 count) {
    if (count == 0 || count > PoolSize || Triangles.GetSize() != int(PoolSize)) return nullptr;
    const u32 s = Slot(key, tagId);
    if (Hash[int(s)] != NoEntry) Release(Hash[int(s)]);
    Release(NextEntry);
    const u32 index = NextEntry;
    Hash[int(s)] = u16(index);
    NextEntry = (NextEntry + 1) & RingMask;
    OwnerTInfos& e = Entries[int(index)];
    e.Key = key;
    e.Tag = tag;
    e.TagId = tagId;
    e.Stamp = 0;
    e.First = -1;
    // Reclaim the oldest entries one by one until the chain fits; a ring with nothing older left to
    // reclaim cannot meet the request.
    Building = index;
    bool taken = TakeChain(e, count);
    for (u32 tries = 0; !taken && tries <= RingSize && Oldest != index && Entries[int(Oldest)].First >= 0; ++tries) {
        Release(Oldest);
        taken = TakeChain(e, count);
    }
    Building = NoBuild;
    if (!taken) {
        Hash[int(s)] = NoEntry;
        return nullptr;
    }
    ++NewCount;
    return &e;
}

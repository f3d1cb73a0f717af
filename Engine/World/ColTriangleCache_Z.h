// ColTriangleCache_Z: the global cache of world-space collision triangles (gGlobals.ColTriangleCache),
// so that the triangles the physics asks of one piece of geometry seen through one node are built
// once and reused while they stay cached.
//
// A fixed pool of 1,024 triangle records (TriInfos) chained through Next, 256 entries
// (OwnerTInfos) that each own one chain, used as a ring (the oldest is recycled first when records
// run out or the ring comes round), and a direct-mapped hash of 8,192 slots naming an entry by its
// key; two keys in one slot replace each other. A key is the caller's 32-bit id with a tag (the
// piece's address, compared for equality); the slot is computed from the id and a stable 32-bit
// tag id the caller gives (never from the address, so that runs are reproducible). Each entry also
// keeps a stamp its caller writes (the node's transform count) to tell stale triangles.
//
// Storage is sized by Flush (start-up calls it once) and never allocated again. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/World/CollisionFastTriangle_Z.h"

struct alignas(16) TriInfos {
    CollisionFastTriangle_Z Tri;
    s32 Next;  // the next record of the chain, -1 at its end
};

struct OwnerTInfos {
    u32 Key = 0;
    const void* Tag = nullptr;
    s32 First = -1;  // the first record of the chain; -1: the entry holds nothing
    u32 TagId = 0;   // the stable half of the hash
    u32 Stamp = 0;   // written by the caller after GetNew
};

class ColTriangleCache_Z {
public:
    static constexpr u32 PoolSize = 1024;
    static constexpr u32 HashSize = 8192;
    static constexpr u32 RingSize = 256;
    static constexpr u16 NoEntry = 0xFFFF;

    ColTriangleCache_Z() = default;
    ColTriangleCache_Z(const ColTriangleCache_Z&) = delete;
    ColTriangleCache_Z& operator=(const ColTriangleCache_Z&) = delete;

    // Empties the cache (sizing its storage the first time): every record free, every hash slot and
    // entry empty.
    void Flush();
    // The entry of the key, or null when it is not cached (or the cache was never flushed).
    OwnerTInfos* Get(u32 key, const void* tag, u32 tagId);
    // A fresh entry for the key owning a chain of count records (stale until the caller fills them
    // from First along Next), reclaiming the entry that held the hash slot, the ring's next entry
    // and then the oldest entries as needed. Null when count is 0 or more than the pool, or when
    // nothing is left to reclaim (the cache then holds no entry for the key).
    OwnerTInfos* GetNew(u32 key, const void* tag, u32 tagId, u32 count);
    // The record at that index of the pool (null outside it).
    TriInfos* GetTri(s32 index);

    // The hash slot of a key.
    u32 Slot(u32 key, u32 tagId) const { return ((key + tagId) >> 2) & HashMask; }
    u32 GetFreeCount() const { return FreeCount; }
    // How many keys were looked up, and how many fresh entries were handed out, since construction
    // (the hits of the cache are the lookups that needed no fresh entry).
    u32 GetLookupCount() const { return LookupCount; }
    u32 GetNewCount() const { return NewCount; }
    s32 GetFreeHead() const { return FreeHead; }
    u32 GetOldest() const { return Oldest; }
    u32 GetNextEntry() const { return NextEntry; }
    u16 GetHashSlot(u32 slot) const { return slot < u32(Hash.GetSize()) ? Hash[int(slot)] : NoEntry; }
    const OwnerTInfos* GetEntry(u32 i) const { return i < u32(Entries.GetSize()) ? &Entries[int(i)] : nullptr; }

private:
    bool TakeChain(OwnerTInfos& e, u32 count);
    void Release(u32 entry);

    u32 FreeCount = 0;
    s32 FreeHead = -1;
    DynArray_Z<TriInfos, 32, 0, 0, 4> Triangles;
    DynArray_Z<u16, 32, 0, 0, 4> Hash;
    u32 Oldest = 0;
    u32 NextEntry = 0;
    DynArray_Z<OwnerTInfos, 32, 0, 0, 4> Entries;
    u32 HashMask = HashSize - 1;
    u32 RingMask = RingSize - 1;
    // The entry GetNew is filling (NoBuild outside it).
    static constexpr u32 NoBuild = 0xFFFFFFFFu;
    u32 Building = NoBuild;
    u32 LookupCount = 0;
    u32 NewCount = 0;
};

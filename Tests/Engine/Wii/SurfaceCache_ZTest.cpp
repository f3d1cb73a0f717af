/*
 * Exercises the cache that lends tessellated vertex storage to surface patches. GetEntry answers 1
 * for a new entry, whose vertices still have to be filled, and 0 for one that is still valid;
 * either way the id lives in the owning surface, which the cache updates when the entry is given
 * or freed. AgeEntries is the periodic step: it frees what has gone unused for three updates and
 * drops blocks left empty. The last test compares the strip lists shared by the entries with bytes
 * built here.
 */
#include "Engine/Wii/SurfaceCache_Z.h"

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Wii/SurfaceGC_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/GX/GX.h"
#include "Tests/Support/ProgramState.h"

namespace {

// A surface standing for the owners of the entries: n patches, ids free.
struct Owner {
    // SyncEntryIds follows the sizing because Id() indexes EntryIds by patch number.
    explicit Owner(s32 n) {
        surface.Patches.SetSize(n, false);
        surface.SyncEntryIds();
    }
    // Returned by reference so that GetEntry can write a new id into the surface, and a later read
    // sees what freeing left there.
    u16& Id(s32 k) { return surface.EntryIds[k]; }
    SurfaceGC_Z surface;
};

// The surface and patch number go in along with the id, which is how the cache can later reset the
// right EntryIds slot when FreeEntry is given nothing but an id.
s32 Get(SurfaceCache_Z& cache, Owner& o, s32 k, s32 level, SurfaceCacheGCEntry_Z** e) {
    return cache.GetEntry(&o.surface, o.Id(k), u16(k), level, e);
}

}  // namespace

TEST(SurfaceCache_Z, The129thEntryMakesASecondBlockWhoseIdsStartAt128) {
    SurfaceCache_Z cache;
    Owner o(129);
    SurfaceCacheGCEntry_Z* e = nullptr;
    for (s32 k = 0; k < 128; ++k) {
        ASSERT_EQ(Get(cache, o, k, 3, &e), 1);
        EXPECT_EQ(o.Id(k), k);
    }
    EXPECT_EQ(cache.GetBlockCount(), 1);
    // A level n entry has (n + 1) x (n + 1) vertices: 81 for level 8 here, 16 for level 3.
    ASSERT_EQ(Get(cache, o, 128, 8, &e), 1);
    EXPECT_EQ(o.Id(128), 128);
    EXPECT_EQ(cache.GetBlockCount(), 2);
    EXPECT_EQ(cache.GetFirstBlock()->Next->IdBase, 128);
    // The cache's own IdBase is the one the next block would get: two blocks of 128 ids give 256.
    EXPECT_EQ(cache.GetIdBase(), 256);
    EXPECT_EQ(e->GetLod(), 8u);
    EXPECT_EQ(e->GetNbVertices(), 81);
    // 32 bytes is the console's cache line, the unit in which memory is flushed for the graphics
    // processor.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(e->GetVerticesPtr()) % 32, 0u);
}

TEST(SurfaceCache_Z, FreeingTheSecondBlockAndOneUpdateDeletesItAndLowersTheIdBase) {
    SurfaceCache_Z cache;
    Owner o(140);
    SurfaceCacheGCEntry_Z* e = nullptr;
    for (s32 k = 0; k < 140; ++k) ASSERT_EQ(Get(cache, o, k, 3, &e), 1);
    ASSERT_EQ(cache.GetIdBase(), 256);
    for (s32 k = 128; k < 140; ++k) {
        // Copied first, because freeing overwrites the owner's slot with SURFACE_CACHE_FREE.
        const u16 id = o.Id(k);
        cache.FreeEntry(id);
        EXPECT_EQ(o.Id(k), SURFACE_CACHE_FREE);
    }
    // Freeing entries leaves the empty block in place; it goes at the next AgeEntries.
    EXPECT_EQ(cache.GetBlockCount(), 2);
    cache.AgeEntries();
    EXPECT_EQ(cache.GetBlockCount(), 1);
    EXPECT_EQ(cache.GetIdBase(), 128);
    EXPECT_EQ(o.Id(0), 0);
    // The next new entry fills the first block's free room before any block is made.
    cache.FreeEntry(o.Id(5));
    // Patch 130 lost its id in the loop above, so it asks as a new patch. The other 127 slots are
    // taken, which leaves it the hole at 5.
    ASSERT_EQ(Get(cache, o, 130, 3, &e), 1);
    EXPECT_EQ(o.Id(130), 5);
}

TEST(SurfaceCache_Z, AValidIdAnswers0WithAge0AndUntouchedVertices) {
    SurfaceCache_Z cache;
    Owner o(1);
    SurfaceCacheGCEntry_Z* e = nullptr;
    ASSERT_EQ(Get(cache, o, 0, 3, &e), 1);
    ASSERT_EQ(e->GetNbVertices(), 16);
    // A marker in one of the 16 vertices: a valid id must give back the same storage with its
    // contents kept.
    e->GetVerticesPtr()[7].Bytes[3] = 0x5A;
    cache.AgeEntries();
    cache.AgeEntries();
    // Age 2 is one update short of being freed; the next GetEntry sets it back to 0.
    EXPECT_EQ(cache.GetFirstBlock()->Slots[0].Age, 2);
    SurfaceCacheGCEntry_Z* again = nullptr;
    EXPECT_EQ(Get(cache, o, 0, 3, &again), 0);
    EXPECT_EQ(again, e);
    EXPECT_EQ(cache.GetFirstBlock()->Slots[0].Age, 0);
    EXPECT_EQ(again->GetVerticesPtr()[7].Bytes[3], 0x5A);
}

TEST(SurfaceCache_Z, ThreeUpdatesWithoutUseFreeAnEntryAndTellTheOwner) {
    SurfaceCache_Z cache;
    Owner o(2);
    SurfaceCacheGCEntry_Z* e = nullptr;
    ASSERT_EQ(Get(cache, o, 0, 3, &e), 1);
    ASSERT_EQ(Get(cache, o, 1, 3, &e), 1);
    // Patch 0 is asked for after each update and returns to age 0, while patch 1 goes to 1 and
    // then 2. The third update below frees patch 1 alone.
    for (int update = 1; update <= 2; ++update) {
        cache.AgeEntries();
        EXPECT_EQ(o.Id(1), 1) << "update " << update;
        EXPECT_EQ(Get(cache, o, 0, 3, &e), 0);
    }
    cache.AgeEntries();
    EXPECT_EQ(o.Id(1), SURFACE_CACHE_FREE);
    EXPECT_EQ(o.Id(0), 0);
    // Drawn again, the patch takes a new entry (to be tessellated again).
    EXPECT_EQ(Get(cache, o, 1, 3, &e), 1);
    // The last entry going empties the cache.
    for (int update = 0; update < 3; ++update) cache.AgeEntries();
    // Patch 0 was already at age 1 and goes in the second of these updates, patch 1 in the third.
    // That same update also removes the emptied block.
    EXPECT_EQ(cache.GetBlockCount(), 0);
    EXPECT_EQ(cache.GetIdBase(), 0);
    EXPECT_EQ(o.Id(0), SURFACE_CACHE_FREE);
}

TEST(SurfaceCache_Z, AnIdWhoseSlotWentToAnotherPatchIsNotReused) {
    SurfaceCache_Z cache;
    Owner a(1), b(1);
    SurfaceCacheGCEntry_Z* e = nullptr;
    ASSERT_EQ(Get(cache, a, 0, 3, &e), 1);
    const u16 stale = a.Id(0);
    cache.FreeEntry(stale);
    ASSERT_EQ(Get(cache, b, 0, 3, &e), 1);
    u16 id = stale;  // a copy kept past its freeing
    SurfaceCacheGCEntry_Z* got = nullptr;
    // The stale id names a slot in use, but by b's patch. Validity therefore has to include the
    // owner: a gets a different slot and b keeps its own.
    EXPECT_EQ(cache.GetEntry(&a.surface, id, 0, 3, &got), 1);
    EXPECT_NE(id, stale);
    EXPECT_EQ(b.Id(0), stale);
}

TEST(SurfaceCache_Z, DestroyedOwnerGivesItsEntriesBack) {
    SurfaceCache_Z cache;
    ResetProgramState();
    // The surface's destructor reaches the cache through this global, so it has to be set before
    // the inner scope ends.
    gData.SurfaceCache = &cache;
    {
        Owner o(3);
        SurfaceCacheGCEntry_Z* e = nullptr;
        for (s32 k = 0; k < 3; ++k) ASSERT_EQ(Get(cache, o, k, 3, &e), 1);
        EXPECT_EQ(cache.GetFirstBlock()->FreeCount, 125u);
    }
    // All three slots are back, yet the block is still there because no update has run.
    EXPECT_EQ(cache.GetFirstBlock()->FreeCount, 128u);
    gData.SurfaceCache = nullptr;
}

namespace {

// The strip list of an n x n grid built by its rule, independently of the cache.
std::vector<u8> StripBytes(int n) {
    // 0x98 opens a triangle strip in vertex format 0, followed by a big-endian vertex count. Each
    // of the n rows takes 2(n + 1) vertices and each of the n - 1 joints takes 2: 28 for n = 3,
    // 158 for n = 8.
    std::vector<u8> out = {0x98, 0, 0};
    const int count = 2 * (n * (n + 2) - 1);
    out[1] = u8(count >> 8), out[2] = u8(count);
    auto v = [&](int i) { out.insert(out.end(), 5, u8(i)); };
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c <= n; ++c) v((r + 1) * (n + 1) + c), v(r * (n + 1) + c);
        // Repeats the row's last vertex and the next row's first one, so the strip crosses over
        // through triangles without area. For n = 3 the first joint is 3, 8.
        if (r < n - 1) v(r * (n + 1) + n), v((r + 2) * (n + 1));
    }
    while (out.size() % 32) out.push_back(0);
    // Lists are padded to whole 32-byte units: 3 + 28 x 5 = 143 bytes become 160, and 3 + 158 x 5
    // = 793 become 800.
    return out;
}

// Level 3 list as stored: 28 vertices of five equal indices, padded to 160 bytes.
const u8 kLevel3[] = {
    0x98, 0x00, 0x1C, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 1, 1, 1, 1, 1, 6, 6, 6, 6, 6, 2, 2, 2, 2, 2,
    7, 7, 7, 7, 7, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4, 4, 4, 4, 4, 9, 9, 9, 9, 9,
    5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 6, 6, 6, 6, 6, 11, 11, 11, 11, 11, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 12, 12, 12, 12,
    12, 12, 12, 12, 12, 12, 8, 8, 8, 8, 8, 13, 13, 13, 13, 13, 9, 9, 9, 9, 9, 14, 14, 14, 14, 14, 10, 10, 10, 10, 10, 15,
    15, 15, 15, 15, 11, 11, 11, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

}  // namespace

TEST(SurfaceCache_Z, TheSharedListsMatchTheirBytes) {
    ResetProgramState();
    SurfaceCache_Z cache;
    cache.Reset();
    const DisplayList_Z& l3 = SurfaceCacheGCEntry_Z::DisplayList[0];
    const DisplayList_Z& l8 = SurfaceCacheGCEntry_Z::DisplayList[1];
    // Each buffer has 32 bytes more than its padded list: 160 + 32 and 800 + 32.
    EXPECT_EQ(l3.GetSize(), 192u);
    EXPECT_EQ(l8.GetSize(), 832u);
    ASSERT_EQ(l3.GetCurSize(), sizeof(kLevel3));
    const u8* b3 = static_cast<const u8*>(l3.GetData());
    EXPECT_EQ(std::vector<u8>(b3, b3 + sizeof(kLevel3)), std::vector<u8>(kLevel3, kLevel3 + sizeof(kLevel3)));
    // Checking the rule against the written-out level 3 bytes lets it stand in for a level 8 table
    // below.
    EXPECT_EQ(std::vector<u8>(b3, b3 + sizeof(kLevel3)), StripBytes(3));
    const std::vector<u8> want8 = StripBytes(8);
    ASSERT_EQ(l8.GetCurSize(), want8.size());
    EXPECT_EQ(want8[2], 158);
    const u8* b8 = static_cast<const u8*>(l8.GetData());
    EXPECT_EQ(std::vector<u8>(b8, b8 + want8.size()), want8);
}

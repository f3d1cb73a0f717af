#include "Engine/Render/SurfaceCache_Z.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SurfaceCache_Z, UnusedEntryLivesTwoFramesAndIsReleasedInTheThird) {
    SurfaceCache_Z cache;
    u16 drawn = SURFACE_CACHE_FREE, idle = SURFACE_CACHE_FREE;
    ASSERT_NE(cache.GetEntry(drawn), nullptr);
    ASSERT_NE(cache.GetEntry(idle), nullptr);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(cache.GetCapacity(), 128);
    for (int frame = 1; frame <= 2; ++frame) {
        cache.AgeEntries();
        EXPECT_EQ(idle, 1) << "frame " << frame;
        cache.GetEntry(drawn);  // drawn every frame: age back to 0
    }
    cache.AgeEntries();
    EXPECT_EQ(idle, SURFACE_CACHE_FREE);  // released in the third frame
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(cache.GetFirstBlock()->EntryCount, 1);
}

TEST(SurfaceCache_Z, OnlyTrailingFreeBlocksAreFreedAndTheLastEmptiesTheCache) {
    SurfaceCache_Z cache;
    std::vector<u16> surfaces(300, SURFACE_CACHE_FREE);
    for (u16& s : surfaces) ASSERT_NE(cache.GetEntry(s), nullptr);
    EXPECT_EQ(cache.GetBlockCount(), 3);
    EXPECT_EQ(cache.GetCapacity(), 384);

    // Keep one entry of the first block and one of the last alive; the middle block empties.
    for (int frame = 0; frame < 3; ++frame) {
        cache.GetEntry(surfaces[0]);
        cache.GetEntry(surfaces[299]);
        cache.AgeEntries();
    }
    EXPECT_EQ(cache.GetBlockCount(), 3);  // the middle block is free but not the last
    EXPECT_EQ(surfaces[150], SURFACE_CACHE_FREE);

    for (int frame = 0; frame < 3; ++frame) {
        cache.GetEntry(surfaces[0]);
        cache.AgeEntries();
    }
    EXPECT_EQ(cache.GetBlockCount(), 1);
    EXPECT_EQ(cache.GetCapacity(), 128);

    for (int frame = 0; frame < 3; ++frame) cache.AgeEntries();
    EXPECT_EQ(cache.GetBlockCount(), 0);
    EXPECT_EQ(cache.GetCapacity(), 0);
    EXPECT_EQ(surfaces[0], SURFACE_CACHE_FREE);
}

// ColTriangleCache_Z: the free list, the chains, the hash slots that replace each other, the ring
// that recycles its oldest entry, the reclaiming of older entries, and requests it cannot meet.
#include "Engine/World/ColTriangleCache_Z.h"

#include <gtest/gtest.h>

namespace {

// A tag per key: only compared.
const char kTags[300] = {};
const void* Tag(int i) { return &kTags[i]; }

int ChainLength(ColTriangleCache_Z& c, const OwnerTInfos* e) {
    int n = 0;
    for (s32 i = e->First; i >= 0; i = c.GetTri(i)->Next)
        if (++n > 2000) break;
    return n;
}

TEST(ColTriangleCache_Z, AFreshCacheAnswersNothing) {
    ColTriangleCache_Z c;
    EXPECT_EQ(c.Get(1, Tag(0), 0), nullptr);
    EXPECT_EQ(c.GetNew(1, Tag(0), 0, 4), nullptr);  // never flushed: no storage
    c.Flush();
    EXPECT_EQ(c.GetFreeCount(), 1024u);
    EXPECT_EQ(c.GetFreeHead(), 0);
    for (u32 k : {0u, 1u, 77u, 0xFFFFFFFFu}) EXPECT_EQ(c.Get(k, Tag(0), k), nullptr);
    for (u32 s = 0; s < 8192; s += 511) EXPECT_EQ(c.GetHashSlot(s), ColTriangleCache_Z::NoEntry);
}

TEST(ColTriangleCache_Z, ANewEntryOwnsAChainTakenFromTheFreeList) {
    ColTriangleCache_Z c;
    c.Flush();
    OwnerTInfos* e = c.GetNew(40, Tag(1), 8, 18);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(c.Get(40, Tag(1), 8), e);
    EXPECT_EQ(e->First, 0);
    EXPECT_EQ(ChainLength(c, e), 18);
    EXPECT_EQ(c.GetTri(17)->Next, -1);
    EXPECT_EQ(c.GetFreeCount(), 1006u);
    EXPECT_EQ(c.GetFreeHead(), 18);
    EXPECT_EQ(c.GetHashSlot(c.Slot(40, 8)), 0);
    EXPECT_EQ(c.GetNextEntry(), 1u);
    // The other half of the key must match too.
    EXPECT_EQ(c.Get(40, Tag(2), 8), nullptr);
    EXPECT_EQ(c.Get(41, Tag(1), 8), nullptr);
    // Three lookups (one found), one fresh entry; a refused request hands out none.
    EXPECT_EQ(c.GetLookupCount(), 3u);
    EXPECT_EQ(c.GetNewCount(), 1u);
    EXPECT_EQ(c.GetNew(41, Tag(1), 8, 0), nullptr);
    EXPECT_EQ(c.GetNewCount(), 1u);
    EXPECT_EQ(c.GetTri(1024), nullptr);
    EXPECT_EQ(c.GetTri(-1), nullptr);
}

TEST(ColTriangleCache_Z, TwoKeysInOneSlotReplaceEachOther) {
    ColTriangleCache_Z c;
    c.Flush();
    // (0 + 0) >> 2 and (1 + 2) >> 2 are both slot 0.
    ASSERT_EQ(c.Slot(0, 0), c.Slot(1, 2));
    ASSERT_NE(c.GetNew(0, Tag(0), 0, 5), nullptr);
    OwnerTInfos* second = c.GetNew(1, Tag(1), 2, 3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(c.Get(0, Tag(0), 0), nullptr);
    EXPECT_EQ(c.Get(1, Tag(1), 2), second);
    EXPECT_EQ(c.GetFreeCount(), 1021u);
    EXPECT_EQ(c.GetHashSlot(0), 1);
    EXPECT_EQ(c.GetEntry(0)->First, -1);
    EXPECT_EQ(c.GetOldest(), 1u);  // the released oldest entry moved the ring's start on
}

TEST(ColTriangleCache_Z, The257thKeyRecyclesTheFirst) {
    ColTriangleCache_Z c;
    c.Flush();
    for (u32 k = 0; k < 256; ++k) ASSERT_NE(c.GetNew(k * 4, Tag(int(k)), 0, 2), nullptr) << k;
    EXPECT_EQ(c.GetFreeCount(), 1024u - 512u);
    EXPECT_EQ(c.GetNextEntry(), 0u);
    OwnerTInfos* e = c.GetNew(256 * 4, Tag(256), 0, 2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e, c.GetEntry(0));
    EXPECT_EQ(c.Get(0, Tag(0), 0), nullptr);
    EXPECT_NE(c.Get(4, Tag(1), 0), nullptr);
    EXPECT_EQ(c.GetFreeCount(), 1024u - 512u);
    EXPECT_EQ(c.GetOldest(), 1u);
}

TEST(ColTriangleCache_Z, ALargeRequestReleasesTheOldestEntriesOneByOne) {
    ColTriangleCache_Z c;
    c.Flush();
    for (u32 k = 0; k < 3; ++k) ASSERT_NE(c.GetNew(k * 4, Tag(int(k)), 0, 300), nullptr);
    EXPECT_EQ(c.GetFreeCount(), 124u);
    // 250 needs the first entry's records only.
    ASSERT_NE(c.GetNew(12, Tag(3), 0, 250), nullptr);
    EXPECT_EQ(c.Get(0, Tag(0), 0), nullptr);
    EXPECT_NE(c.Get(4, Tag(1), 0), nullptr);
    EXPECT_NE(c.Get(8, Tag(2), 0), nullptr);
    EXPECT_EQ(c.GetFreeCount(), 174u);
    EXPECT_EQ(c.GetOldest(), 1u);
    // 1,000 needs all but itself.
    OwnerTInfos* all = c.GetNew(16, Tag(4), 0, 1000);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(ChainLength(c, all), 1000);
    for (u32 k = 1; k < 4; ++k) EXPECT_EQ(c.Get(k * 4, Tag(int(k)), 0), nullptr) << k;
    EXPECT_EQ(c.GetFreeCount(), 24u);
    EXPECT_EQ(c.GetOldest(), 4u);  // the ring's start stops at the entry just filled
    // Every record is accounted for: the whole pool again once that entry goes.
    ASSERT_NE(c.GetNew(20, Tag(5), 0, 1024), nullptr);
    EXPECT_EQ(c.GetFreeCount(), 0u);
}

TEST(ColTriangleCache_Z, RequestsItCannotMeetAnswerNullWithoutHanging) {
    ColTriangleCache_Z c;
    c.Flush();
    ASSERT_NE(c.GetNew(0, Tag(0), 0, 10), nullptr);
    EXPECT_EQ(c.GetNew(4, Tag(1), 0, 1025), nullptr);
    EXPECT_EQ(c.GetNew(8, Tag(2), 0, 0), nullptr);
    EXPECT_NE(c.Get(0, Tag(0), 0), nullptr);  // nothing was touched
    EXPECT_EQ(c.GetFreeCount(), 1014u);
    // A flush empties it all again.
    c.Flush();
    EXPECT_EQ(c.Get(0, Tag(0), 0), nullptr);
    EXPECT_EQ(c.GetFreeCount(), 1024u);
}

}  // namespace

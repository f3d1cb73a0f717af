/*
 * Exercises a fixed pool of 1,280 records that move between a free list and a used list as blocks
 * are allocated, aged and expired. Alloc takes the free head and returns a handle whose low 16
 * bits are the record index. UpdateVolatileBlocks adds clamped time to the blocks in use and
 * releases those past their lifetime. A release changes the record's key, after which the old
 * handle no longer resolves.
 */
#include "Engine/Core/VolatileMgr_Z.h"

#include <gtest/gtest.h>

#include "Engine/Wii/GCGlobals_Z.h"

TEST(VolatileMgr_Z, BuildsTheFreeList) {
    VolatileMgr_Z mgr;
    ASSERT_EQ(mgr.GetNbRecords(), 1280);
    EXPECT_EQ(mgr.GetUsedHead(), -1);
    // The free list runs from record 1,279 down to record 0.
    s32 expected = 1279, n = 0;
    for (s32 i = mgr.GetFreeHead(); i >= 0; i = mgr.GetRecord(i).Next, --expected, ++n) {
        const VolatileBlock_Z& b = mgr.GetRecord(i);
        ASSERT_EQ(i, expected);
        EXPECT_EQ(b.Memory, nullptr);
        EXPECT_EQ(b.Key, 1u);
        EXPECT_EQ(b.Size, 0u);
        EXPECT_EQ(b.List, VolatileMgr_Z::FREE_LIST);
        EXPECT_EQ(b.Prev, i == 1279 ? -1 : i + 1);
    }
    EXPECT_EQ(n, 1280);
    mgr.UpdateVolatileBlocks(1.0f);  // empty used list: nothing happens
    EXPECT_EQ(mgr.GetFreeHead(), 1279);
}

TEST(VolatileMgr_Z, AgesWithClampedTime) {
    VolatileMgr_Z mgr;
    u32 h = 0;
    ASSERT_NE(mgr.Alloc(64, 0.1f, h), nullptr);
    const s32 index = static_cast<s32>(h & 0xFFFF);
    EXPECT_EQ(index, 1279);
    EXPECT_EQ(mgr.GetUsedHead(), 1279);
    EXPECT_EQ(mgr.GetFreeHead(), 1278);
    mgr.UpdateVolatileBlocks(1.0f);  // one second ages by 0.05 only
    EXPECT_FLOAT_EQ(mgr.GetRecord(index).Age, 0.05f);
    EXPECT_NE(mgr.Get(h), nullptr);
    // The global must be cleared again before mgr goes out of scope, or it would point to a dead
    // local.
    gData.VolatileMgr = &mgr;
    UpdateVolatileBlocks(1.0f);  // through the program's manager: 0.1, not past 0.1
    gData.VolatileMgr = nullptr;
    // 0.05f doubled is exactly 0.1f, so the age equals the lifetime here and the block survives
    // until the next small step.
    EXPECT_FLOAT_EQ(mgr.GetRecord(index).Age, 0.1f);
    mgr.UpdateVolatileBlocks(0.001f);
    EXPECT_EQ(mgr.Get(h), nullptr);
    EXPECT_EQ(mgr.GetUsedHead(), -1);
    EXPECT_EQ(mgr.GetFreeHead(), index);
    EXPECT_EQ(mgr.GetRecord(index).Key, 2u);
    EXPECT_EQ(mgr.GetRecord(index).Size, 0u);
}

TEST(VolatileMgr_Z, AgeEqualToLifetimeIsKept) {
    VolatileMgr_Z mgr;
    u32 h = 0;
    mgr.Alloc(8, 0.05f, h);
    mgr.UpdateVolatileBlocks(0.05f);
    EXPECT_NE(mgr.Get(h), nullptr);
    mgr.UpdateVolatileBlocks(0.0001f);
    EXPECT_EQ(mgr.Get(h), nullptr);
}

TEST(VolatileMgr_Z, ListsStayLinkedWhenMiddleBlocksExpire) {
    VolatileMgr_Z mgr;
    u32 h[3];
    const f32 lives[3] = {1.0f, 0.01f, 1.0f};
    // New blocks go to the head of the used list, so it runs h[2], h[1], h[0] before the middle
    // one expires.
    for (int i = 0; i < 3; ++i) mgr.Alloc(16, lives[i], h[i]);
    mgr.UpdateVolatileBlocks(0.02f);
    EXPECT_NE(mgr.Get(h[0]), nullptr);
    EXPECT_EQ(mgr.Get(h[1]), nullptr);
    EXPECT_NE(mgr.Get(h[2]), nullptr);
    const s32 head = mgr.GetUsedHead();
    EXPECT_EQ(head, static_cast<s32>(h[2] & 0xFFFF));
    EXPECT_EQ(mgr.GetRecord(head).Next, static_cast<s32>(h[0] & 0xFFFF));
    EXPECT_EQ(mgr.GetRecord(mgr.GetRecord(head).Next).Prev, head);
    EXPECT_TRUE(mgr.Free(h[0]));
    EXPECT_FALSE(mgr.Free(h[0]));
    EXPECT_EQ(mgr.GetRecord(head).Next, -1);
}

TEST(VolatileMgr_Z, KeyWrapsToOne) {
    VolatileMgr_Z mgr;
    u32 h = 0;
    // Each turn reuses record 1279, since a released record returns to the free head. Its key is n
    // + 1 after turn n, until turn 65,535 wraps it to 1 and skips 0.
    for (u32 n = 1; n <= 65535; ++n) {
        ASSERT_NE(mgr.Alloc(4, 0.0f, h), nullptr);
        mgr.UpdateVolatileBlocks(0.01f);
        const u32 key = mgr.GetRecord(1279).Key;
        if (n == 65534) { EXPECT_EQ(key, 65535u); }
        if (n == 65535) { EXPECT_EQ(key, 1u); }
        ASSERT_NE(key, 0u);
    }
}

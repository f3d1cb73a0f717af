/*
 * Tests an open-addressing hash table through its capacity, its free count and the slots its
 * entries land in, then runs a long mixed sequence against std::unordered_map. Keys start at a
 * home slot and probe onward on a collision. Removed slots stay distinct from free ones, so the
 * free count measures slots not used since the last rebuild, and that count decides when to grow.
 */
#include "Engine/Includes/HashTable_Z.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace {
using Table = HashTableBase_Z<S32Hash_Z>;
S32Hash_Z E(s32 k, u32 v = 1) { return S32Hash_Z{k, v}; }
} // namespace

TEST(HashTableBase_Z, FirstInsertCreatesCapacity32) {
    Table t;
    EXPECT_EQ(t.GetCapacity(), 0);
    EXPECT_EQ(t.Find(5u), nullptr);
    EXPECT_TRUE(t.Insert(E(5, 50)));
    EXPECT_EQ(t.GetCapacity(), 32);
    EXPECT_EQ(t.GetFreeCount(), 31);
    ASSERT_NE(t.Find(5u), nullptr);
    EXPECT_EQ(t.Find(5u)->Value, 50u);
}

TEST(HashTableBase_Z, RebuildsAtTwentyFiveOfThirtyTwo) {
    Table t;
    for (int i = 0; i < 24; ++i) ASSERT_TRUE(t.Insert(E(i * 7, static_cast<u32>(i + 1))));
    EXPECT_EQ(t.GetCapacity(), 32);
    EXPECT_EQ(t.GetFreeCount(), 8);
    // With 24 entries exactly a quarter of the 32 slots is free; the 25th would leave 7, so the
    // table doubles to 64.
    ASSERT_TRUE(t.Insert(E(1000)));
    EXPECT_EQ(t.GetCapacity(), 64);
    EXPECT_EQ(t.GetNbEntries(), 25);
    EXPECT_EQ(t.GetFreeCount(), 64 - 25);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(t.Find(static_cast<u32>(i * 7))->Value, static_cast<u32>(i + 1));
}

TEST(HashTableBase_Z, ExistingKeyKeepsOldValue) {
    Table t;
    EXPECT_TRUE(t.Insert(E(9, 1)));
    EXPECT_FALSE(t.Insert(E(9, 2)));
    EXPECT_EQ(t.Find(9u)->Value, 1u);
    EXPECT_EQ(t.GetNbEntries(), 1);
}

TEST(HashTableBase_Z, CollidingKeysAndRemovedSlots) {
    Table t;
    t.Insert(E(3, 30));
    t.Insert(E(3 + 32, 35));  // same home slot
    // 35 % 32 is 3, which is taken, so the entry moves on to slot 4.
    EXPECT_EQ(t.GetSlot(t.Find(35u)), 4);
    EXPECT_TRUE(t.Remove(3u));
    EXPECT_FALSE(t.Remove(3u));
    EXPECT_EQ(t.Find(3u), nullptr);
    ASSERT_NE(t.Find(35u), nullptr);  // the removed slot does not stop the probe
    EXPECT_EQ(t.Find(35u)->Value, 35u);
    const s32 freeBefore = t.GetFreeCount();
    EXPECT_TRUE(t.Insert(E(3 + 64, 67)));  // passes the removed slot 3 and reuses it
    EXPECT_EQ(t.GetSlot(t.Find(67u)), 3);
    // Removal did not give slot 3 back to the free count, so reusing it does not lower the count
    // either.
    EXPECT_EQ(t.GetFreeCount(), freeBefore);
}

TEST(HashTableBase_Z, ResizeAndMinimizeCapacities) {
    struct Case { s32 entries; s32 capacity; };
    // The capacity is twice the entry count rounded up to a power of two, and at least 2: 3
    // entries give 6, then 8, and 20 give 40, then 64.
    for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{3, 8}, Case{16, 32}, Case{20, 64}}) {
        Table t;
        for (int i = 0; i < c.entries; ++i) t.Insert(E(i * 3 + 1));
        t.Minimize();
        EXPECT_EQ(t.GetCapacity(), c.capacity) << c.entries;
        for (int i = 0; i < c.entries; ++i) EXPECT_NE(t.Find(static_cast<u32>(i * 3 + 1)), nullptr);
    }
    Table sized(64);
    EXPECT_EQ(sized.GetCapacity(), 128);
    EXPECT_EQ(sized.GetFreeCount(), 128);
    EXPECT_EQ(sized.Find(0u), nullptr);  // count 0: absent although storage exists
}

TEST(HashTableBase_Z, SmallestTableStillInserts) {
    Table t;
    t.Minimize();
    ASSERT_EQ(t.GetCapacity(), 2);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(t.Insert(E(i * 2)));
    for (int i = 0; i < 100; ++i) EXPECT_NE(t.Find(static_cast<u32>(i * 2)), nullptr);
    EXPECT_GE(t.GetFreeCount(), 1);
}

TEST(HashTableBase_Z, WalkVisitsSlotsInOrder) {
    Table t;
    // 17 goes in first but comes out second, because the walk follows slots, not insertion order.
    // Its position lives in the table, so GetNext continues from the last GetFirst or GetNext.
    t.Insert(E(17));
    t.Insert(E(5));
    S32Hash_Z* a = t.GetFirst();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Key, 5);
    S32Hash_Z* b = t.GetNext();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Key, 17);
    EXPECT_EQ(t.GetNext(), nullptr);
    EXPECT_EQ(t.GetWalkPosition(), -1);
    Table empty;
    EXPECT_EQ(empty.GetFirst(), nullptr);
}

TEST(HashTableBase_Z, NameKeysAgainstAReference) {
    HashTableBase_Z<Name_ZHash_Z> t;
    std::unordered_map<u32, u32> ref;
    u32 seed = 12345;
    for (int step = 0; step < 5000; ++step) {
        // Unsigned arithmetic wraps, which makes the sequence repeatable. The low two bits cycle
        // with period 4, so every fourth step removes and the others insert.
        seed = seed * 1664525u + 1013904223u;
        const u32 key = (seed >> 8) % 700;
        if ((seed & 3) == 0) {
            EXPECT_EQ(t.Remove(key), ref.erase(key) == 1);
        } else {
            // emplace also keeps the old value for an existing key, so both results and stored
            // values must match.
            EXPECT_EQ(t.Insert(Name_ZHash_Z{Name_Z(key), step + 1u}), ref.emplace(key, step + 1u).second);
        }
    }
    EXPECT_EQ(t.GetNbEntries(), static_cast<s32>(ref.size()));
    for (auto& [k, v] : ref) {
        Name_ZHash_Z* e = t.Find(Name_Z(k));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Value, v);
    }
    // A quarter of the slots must stay free even after many removals.
    EXPECT_GE(t.GetFreeCount(), t.GetCapacity() / 4);
}

// The slot list of the physics world: growth of its storage, order, reuse of freed slots, clear and
// destroy, and the refusal at its cap.
#include <vector>

#include <gtest/gtest.h>

#include "Game/Physics/MemList.h"
#include "Tests/Support/AssertCapture.h"

namespace {

struct MemItem {
    u32 a, b;
};

std::vector<u32> MemWalk(const MemList<MemItem>& l) {
    std::vector<u32> out;
    for (u16 s = l.GetHead(); s; s = l.GetNext(s)) out.push_back(l[s].a);
    return out;
}

TEST(MemListTest, TheStorageGrowsFromTwoInlineSlots) {
    MemList<MemItem> l;
    EXPECT_EQ(l.GetCapacity(), 2);
    EXPECT_EQ(l.GetHeap(), nullptr);
    // Slot 1 is inline.
    EXPECT_EQ(l.Add({10, 0}), 1);
    EXPECT_EQ(l.GetHeap(), nullptr);
    EXPECT_EQ(l.GetInline()[1].Value.a, 10u);
    std::vector<u16> capacities{l.GetCapacity()};
    for (u32 i = 2; i <= 20; ++i) {
        EXPECT_EQ(l.Add({10 * i, 0}), i);
        if (capacities.back() != l.GetCapacity()) capacities.push_back(l.GetCapacity());
        if (i == 2) {
            // The first growth moved the inline slots and zeroed them.
            ASSERT_NE(l.GetHeap(), nullptr);
            EXPECT_EQ(l.GetHeap()[1].Value.a, 10u);
            EXPECT_EQ(l.GetInline()[1].Value.a, 0u);
            EXPECT_EQ(l.GetInline()[1].Next, 0);
        }
    }
    EXPECT_EQ(capacities, (std::vector<u16>{2, 6, 11, 17, 25}));
    EXPECT_EQ(l.GetCount(), 20);
    // Newest first.
    const std::vector<u32> order = MemWalk(l);
    ASSERT_EQ(order.size(), 20u);
    EXPECT_EQ(order.front(), 200u);
    EXPECT_EQ(order.back(), 10u);
    EXPECT_EQ(l.GetPrev(l.GetHead()), 0);
}

TEST(MemListTest, AFreedSlotIsReusedFirstAndTheLinksHold) {
    MemList<MemItem> l;
    for (u32 i = 1; i <= 5; ++i) l.Add({i, 0});
    // Head 5 4 3 2 1: remove from the middle, the head and the tail.
    l.Remove(3);
    l.Remove(5);
    l.Remove(1);
    EXPECT_EQ(MemWalk(l), (std::vector<u32>{4, 2}));
    EXPECT_EQ(l.GetCount(), 2);
    EXPECT_EQ(l.GetPrev(l.GetHead()), 0);
    // The last freed first.
    EXPECT_EQ(l.Add({7, 0}), 1);
    EXPECT_EQ(l.Add({8, 0}), 5);
    EXPECT_EQ(l.Add({9, 0}), 3);
    EXPECT_EQ(l.Add({10, 0}), 6);  // then the next never used
    EXPECT_EQ(MemWalk(l), (std::vector<u32>{10, 9, 8, 7, 4, 2}));
    // Prev links run back from the tail.
    std::vector<u32> back;
    u16 tail = l.GetHead();
    while (l.GetNext(tail)) tail = l.GetNext(tail);
    for (u16 s = tail; s; s = l.GetPrev(s)) back.push_back(l[s].a);
    EXPECT_EQ(back, (std::vector<u32>{2, 4, 7, 8, 9, 10}));
}

TEST(MemListTest, ClearKeepsTheStorageAndDestroyFreesIt) {
    MemList<MemItem> l;
    for (u32 i = 1; i <= 8; ++i) l.Add({i, 0});
    const u16 capacity = l.GetCapacity();
    const void* heap = l.GetHeap();
    l.Clear();
    EXPECT_EQ(l.GetCount(), 0);
    EXPECT_EQ(l.GetHead(), 0);
    EXPECT_EQ(l.GetCapacity(), capacity);
    EXPECT_EQ(l.GetHeap(), heap);
    // Slots are numbered from 1 again.
    EXPECT_EQ(l.Add({1, 0}), 1);
    EXPECT_EQ(l.Add({2, 0}), 2);
    l.Destroy();
    EXPECT_EQ(l.GetHeap(), nullptr);
    EXPECT_EQ(l.GetCapacity(), 2);
    EXPECT_EQ(l.GetCount(), 0);
    EXPECT_EQ(l.Add({3, 0}), 1);
    EXPECT_EQ(MemWalk(l), (std::vector<u32>{3}));
}

TEST(MemListTest, AtTheCapTheAddIsRefusedOnceReported) {
    MemList<MemItem> l;
    AssertCapture asserts;
    for (u32 i = 1; i <= 65529; ++i) ASSERT_EQ(l.Add({i, ~i}), i);
    EXPECT_EQ(l.GetCapacity(), MemList<MemItem>::MaxCapacity);
    EXPECT_EQ(l.GetCount(), 65529);
    EXPECT_TRUE(asserts.records.empty());
    EXPECT_EQ(l.Add({1, 1}), 0);
    EXPECT_EQ(l.Add({2, 2}), 0);
    EXPECT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(l.GetCount(), 65529);
    EXPECT_EQ(l.GetCapacity(), MemList<MemItem>::MaxCapacity);
    // The list is intact: the head is the last one added, and the first slot kept its value.
    EXPECT_EQ(l[l.GetHead()].a, 65529u);
    EXPECT_EQ(l[1].b, ~1u);
    // A freed slot can be taken again.
    l.Remove(100);
    EXPECT_EQ(l.Add({5, 5}), 100);
    EXPECT_EQ(l.GetCount(), 65529);
}

}  // namespace

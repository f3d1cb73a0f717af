/*
 * Checks a slot array whose Add returns the index it filled and whose Remove leaves a hole, so the
 * other elements keep their indices. The int tests follow the reuse of holes, the walk from
 * FindFirst through FindNext until -1, and the trimming done by Minimize. The last test counts
 * live objects through a static counter, which it resets before it builds its array.
 */
#include "Engine/Includes/HoleArray_Z.h"

#include <gtest/gtest.h>

namespace {
struct Counted {
    static int Alive;
    int V;
    Counted() : V(0) { ++Alive; }
    Counted(int v) : V(v) { ++Alive; }
    // Copies must count as well: in Add(Counted(i)) the temporary's destructor decrements Alive,
    // so an uncounted copy in the array would leave the total one short.
    Counted(const Counted& o) : V(o.V) { ++Alive; }
    ~Counted() { --Alive; }
    RAW_MOVABLE_Z;
};
int Counted::Alive = 0;
} // namespace

TEST(HoleArray_Z, ReusesLowestHoleFirst) {
    HoleArray_Z<int, 16> h;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.Add(i * 10), i);
    EXPECT_TRUE(h.Remove(1));
    EXPECT_FALSE(h.Remove(1));
    EXPECT_EQ(h.GetNbElements(), 2);
    EXPECT_EQ(h.Add(11), 1);
    EXPECT_EQ(h.Add(33), 3);
    EXPECT_EQ(h[1], 11);
    EXPECT_EQ(h[2], 20);
    EXPECT_TRUE(h.Remove(0));
    EXPECT_TRUE(h.Remove(2));
    EXPECT_EQ(h.Add(), 0);
    EXPECT_EQ(h.Add(), 2);
    EXPECT_FALSE(h.Remove(99));
}

TEST(HoleArray_Z, WalksLiveSlotsInOrder) {
    HoleArray_Z<int, 1> h;
    EXPECT_EQ(h.FindFirst(), -1);
    for (int i = 0; i < 40; ++i) h.Add(i);
    for (int i = 0; i < 40; ++i)
        if (i % 3) h.Remove(i);
    std::vector<s32> seen;
    for (s32 s = h.FindFirst(); s >= 0; s = h.FindNext(s)) seen.push_back(s);
    std::vector<s32> expected;
    for (int i = 0; i < 40; i += 3) expected.push_back(i);
    EXPECT_EQ(seen, expected);
}

TEST(HoleArray_Z, MinimizeCutsTrailingHoles) {
    HoleArray_Z<int, 32> h;
    for (int i = 0; i < 10; ++i) h.Add(i);
    // Only slots 0 and 5 stay live, so trimming ends at 5 + 1 = 6; holes 1 to 4 lie below a live
    // slot and remain, which is why the next Add returns 1.
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9}) h.Remove(i);
    h.Minimize();
    EXPECT_EQ(h.GetEnd(), 6);
    EXPECT_EQ(h.GetNbSlotsAllocated(), 6);
    EXPECT_EQ(h[5], 5);
    EXPECT_EQ(h.GetNbElements(), 2);
    EXPECT_EQ(h.Add(100), 1);
    EXPECT_EQ(h.FindNext(5), -1);

    HoleArray_Z<int, 32> e;
    e.Add(1);
    e.Add(2);
    e.Remove(0);
    e.Remove(1);
    e.Minimize();
    EXPECT_EQ(e.GetEnd(), 0);
    EXPECT_EQ(e.GetNbSlotsAllocated(), 0);
    EXPECT_EQ(e.Add(5), 0);
}

TEST(HoleArray_Z, DestroysEachLiveElementOnce) {
    Counted::Alive = 0;
    {
        HoleArray_Z<Counted, 4> h;
        for (int i = 0; i < 6; ++i) h.Add(Counted(i));
        EXPECT_EQ(Counted::Alive, 6);
        h.Remove(2);
        h.Remove(5);
        EXPECT_EQ(Counted::Alive, 4);
        h.Minimize();
        EXPECT_EQ(Counted::Alive, 4);
        h.Add(Counted(9));
        EXPECT_EQ(Counted::Alive, 5);
    }
    EXPECT_EQ(Counted::Alive, 0);
}

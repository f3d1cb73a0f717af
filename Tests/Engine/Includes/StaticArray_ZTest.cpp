/*
 * Checks a fixed-size array whose Add returns an index and, once full, hands out the last slot
 * again.
 */
#include "Engine/Includes/StaticArray_Z.h"

#include <gtest/gtest.h>

namespace {
struct Result {
    int A = 7;
    int B = 9;
};
} // namespace

TEST(StaticArray_Z, FullArrayReusesTheLastSlot) {
    StaticArray_Z<int, 256, 0, 0> a;
    // The 257th Add returns 255 again, so 256 overwrites the value 255 there and the size stays
    // 256.
    for (int i = 0; i < 257; ++i) a[a.Add()] = i;
    EXPECT_EQ(a.GetSize(), 256);
    EXPECT_EQ(a[254], 254);
    EXPECT_EQ(a[255], 256);
    a.RemoveLast();
    EXPECT_EQ(a.GetSize(), 255);
    a.Empty();
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(StaticArray_Z, ConstructFlagResetsTheSlot) {
    StaticArray_Z<Result, 2, 0, 1> a;
    a[a.Add()].A = 1;
    a[a.Add()].A = 2;
    const int slot = a.Add();  // full: slot 1 again, freshly constructed
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(a[1].A, 7);
    EXPECT_EQ(a[1].B, 9);
    EXPECT_EQ(a[0].A, 1);
    EXPECT_EQ(a.Add(Result{3, 4}), 1);
    EXPECT_EQ(a[1].B, 4);
}

#include "Engine/Includes/BitArray_Z.h"

#include <gtest/gtest.h>

namespace {
BitArray_Z WithBits(s32 n, std::initializer_list<s32> set) {
    BitArray_Z b(n);
    b.ClearAllBits();
    for (s32 i : set) b.SetBit(i);
    return b;
}
} // namespace

TEST(BitArray_Z, WordCounts) {
    struct Case { s32 bits; int words; };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{31, 1}, Case{32, 2}, Case{40, 2}, Case{64, 3}}) {
        BitArray_Z b(c.bits);
        EXPECT_EQ(b.GetNbWords(), c.words) << c.bits;
        EXPECT_EQ(b.GetSize(), c.bits);
    }
    BitArray_Z b(64);
    b.SetSize(10);  // lowering never shrinks
    EXPECT_EQ(b.GetNbWords(), 3);
    b.SetSize(100);
    EXPECT_EQ(b.GetNbWords(), 4);
}

TEST(BitArray_Z, SetClearToggle) {
    BitArray_Z b = WithBits(40, {0, 31, 32, 39});
    EXPECT_NE(b.GetBit(0), 0u);
    EXPECT_NE(b.GetBit(31), 0u);
    EXPECT_EQ(b.GetBit(30), 0u);
    b.ClearBit(31);
    b.ToggleBit(32);
    b.ToggleBit(33);
    EXPECT_EQ(b.GetBit(31), 0u);
    EXPECT_EQ(b.GetBit(32), 0u);
    EXPECT_NE(b.GetBit(33), 0u);
    BitArray_Z c;
    c = b;
    EXPECT_EQ(c.GetSize(), 40);
    EXPECT_NE(c.GetBit(39), 0u);
}

TEST(BitArray_Z, FindFirstBit) {
    struct Case { s32 bits; std::initializer_list<s32> set; bool value; s32 start; s32 expected; };
    const Case cases[] = {
        {64, {}, true, 0, -1},
        {64, {3, 37}, true, 5, 37},
        {64, {3, 37}, true, 38, -1},
        {64, {3, 37}, true, 0, 3},
        {64, {3, 37}, true, 3, 3},
        {64, {3, 37}, false, 3, 4},
        {64, {3, 37}, true, 64, -1},  // start at the bit count
        {64, {63}, true, 33, 63},
        {100, {99}, true, 1, 99},
    };
    for (const Case& c : cases) {
        BitArray_Z b = WithBits(c.bits, c.set);
        EXPECT_EQ(b.FindFirstBit(c.value, c.start), c.expected) << c.start;
    }
    // All 40 bits set: no clear bit, although bits 40..63 of the second word are clear.
    BitArray_Z full(40);
    full.ClearAllBits();
    for (int i = 0; i < 40; ++i) full.SetBit(i);
    EXPECT_EQ(full.FindFirstBit(false, 0), -1);
    full.SetAllBits();
    BitArray_Z none(40);
    none.SetAllBits();
    none.ClearBit(12);
    EXPECT_EQ(none.FindFirstBit(false, 0), 12);
}

TEST(BitArray_Z, FindLastBit) {
    BitArray_Z b = WithBits(64, {3, 37});
    EXPECT_EQ(b.FindLastBit(true, 63), 37);
    EXPECT_EQ(b.FindLastBit(true, 36), 3);
    EXPECT_EQ(b.FindLastBit(true, 2), -1);
    EXPECT_EQ(b.FindLastBit(true, -1), -1);
    EXPECT_EQ(b.FindLastBit(false, 37), 36);
    BitArray_Z ten(10);
    ten.SetAllBits();
    EXPECT_EQ(ten.FindLastBit(false, 9), -1);
}

TEST(BitArray_Z, ClearBitRange) {
    struct Case { s32 first; s32 last; };
    for (const Case& c : {Case{3, 3}, Case{30, 33}, Case{0, 31}, Case{5, 70}, Case{32, 63}, Case{0, 95}}) {
        BitArray_Z b(96);
        b.SetAllBits();
        b.ClearBitRange(c.first, c.last);
        for (s32 i = 0; i < 96; ++i) EXPECT_EQ(b.GetBit(i) == 0, i >= c.first && i <= c.last) << c.first << ".." << c.last << " bit " << i;
    }
}

TEST(BitArray_Z, FlushAndMinimize) {
    BitArray_Z b(200);
    b.SetSize(10);
    b.Minimize();
    EXPECT_EQ(b.GetNbWords(), 7);
    b.Flush();
    EXPECT_EQ(b.GetSize(), 0);
    EXPECT_EQ(b.GetNbWords(), 0);
    EXPECT_EQ(b.FindFirstBit(true, 0), -1);
}

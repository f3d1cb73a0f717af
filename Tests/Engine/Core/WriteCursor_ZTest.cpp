// The bounded big-endian writer: byte order, the sticky failure at the capacity, seeks and fills,
// and the round trip through the reader.
#include "Engine/Core/WriteCursor_Z.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"

TEST(WriteCursor, WritesEveryWidthBigEndian) {
    std::vector<uint8_t> b(16, 0xEE);
    WriteCursor_Z w(b.data(), b.size());
    EXPECT_TRUE(w.U8(0x12));
    EXPECT_TRUE(w.U16(0x3456));
    EXPECT_TRUE(w.U32(0x789ABCDE));
    EXPECT_TRUE(w.S32(-2));
    EXPECT_TRUE(w.F32(1.0f));
    EXPECT_EQ(w.Offset(), 15u);
    const std::vector<uint8_t> want = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xFF,
                                       0xFF, 0xFF, 0xFE, 0x3F, 0x80, 0x00, 0x00, 0xEE};
    EXPECT_EQ(b, want);
    EXPECT_FALSE(w.Failed());
}

TEST(WriteCursor, AWriteBeyondTheCapacityWritesNothingAndStaysFailed) {
    std::vector<uint8_t> b(6, 0);
    WriteCursor_Z w(b.data(), 5);
    EXPECT_TRUE(w.U32(0x01020304));
    EXPECT_FALSE(w.U16(0xAAAA));  // one byte short: nothing of it is written
    EXPECT_TRUE(w.Failed());
    EXPECT_EQ(b[4], 0);
    EXPECT_FALSE(w.U8(0x55));  // sticky: even a fitting write is refused now
    EXPECT_EQ(b[4], 0);
    EXPECT_EQ(w.Offset(), 4u);
}

TEST(WriteCursor, FillBytesAndSeekStayWithinTheCapacity) {
    std::vector<uint8_t> b(8, 0);
    WriteCursor_Z w(b.data(), b.size());
    EXPECT_TRUE(w.Fill(0xF0, 4));
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_TRUE(w.Bytes(abc, 3));
    EXPECT_TRUE(w.Seek(1));
    EXPECT_TRUE(w.U8(7));
    EXPECT_TRUE(w.Seek(8));  // the end itself is a place to stand
    EXPECT_FALSE(w.Failed());
    EXPECT_EQ(b, (std::vector<uint8_t>{0xF0, 7, 0xF0, 0xF0, 'a', 'b', 'c', 0}));
    EXPECT_FALSE(w.Seek(9));
    EXPECT_TRUE(w.Failed());
    WriteCursor_Z none(nullptr, 100);
    EXPECT_FALSE(none.U8(1));
    EXPECT_EQ(none.Capacity(), 0u);
}

TEST(WriteCursor, WhatItWritesTheReaderReadsBack) {
    uint8_t b[20] = {};
    WriteCursor_Z w(b, sizeof b);
    w.S32(-123456), w.F32(-0.25f), w.U16(65535), w.U8(9), w.F32(INFINITY);
    ReadCursor_Z r(b, w.Offset());
    EXPECT_EQ(r.ReadS32(), -123456);
    EXPECT_EQ(r.ReadF32(), -0.25f);
    EXPECT_EQ(r.ReadU16(), 65535);
    EXPECT_EQ(r.ReadU8(), 9);
    EXPECT_TRUE(std::isinf(r.ReadF32()));
    EXPECT_EQ(r.Remaining(), 0u);
}

/*
 * Feeds byte blocks built by ByteWriter through a ReadCursor_Z and checks the values, offset and
 * failure flag that result. A failure stays set once raised, so each test builds its own cursor.
 */
#include "Engine/Core/ReadCursor_Z.h"

#include <gtest/gtest.h>

#include "Tests/Support/ByteWriter.h"

TEST(ReadCursor_Z, ReadsBigEndianFields) {
    ByteWriter w;
    w.U8(0xAB).U16(0x1234).U32(0xDEADBEEF).S32(-2).F32(1.5f).U64(0x0102030405060708ull);
    ReadCursor_Z c(w.Data(), w.Size());
    EXPECT_EQ(c.ReadU8(), 0xAB);
    EXPECT_EQ(c.ReadU16(), 0x1234);
    EXPECT_EQ(c.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(c.ReadS32(), -2);
    EXPECT_FLOAT_EQ(c.ReadF32(), 1.5f);
    EXPECT_EQ(c.ReadU64(), 0x0102030405060708ull);
    EXPECT_FALSE(c.Failed());
    EXPECT_EQ(c.Remaining(), 0u);
}

TEST(ReadCursor_Z, ShortBlockFailsWithoutReadingPast) {
    ByteWriter w;
    w.U16(0x0102).U8(0x03);
    ReadCursor_Z c(w.Data(), w.Size());
    EXPECT_EQ(c.ReadU16(), 0x0102);
    EXPECT_EQ(c.ReadU32(), 0u);  // only one byte left
    EXPECT_TRUE(c.Failed());
    // The refused four-byte read consumed nothing, so the offset still stands just after the U16.
    EXPECT_EQ(c.Offset(), 2u);
    EXPECT_EQ(c.ReadU8(), 0u);  // failure is sticky
    uint8_t out[4] = {9, 9, 9, 9};
    // A failed block read clears its output: the first 9 becomes 0.
    EXPECT_FALSE(c.ReadBytes(out, 4));
    EXPECT_EQ(out[0], 0);
}

TEST(ReadCursor_Z, FixedTextIsTerminatedAndAdvancesByField) {
    ByteWriter w;
    w.FixedText("HELLO", 8).U8(7);
    ReadCursor_Z c(w.Data(), w.Size());
    // Four bytes hold HEL and the terminator, yet the cursor crosses the whole eight-byte field
    // and reaches the 7.
    char text[4];
    EXPECT_TRUE(c.ReadFixedText(text, sizeof text, 8));
    EXPECT_STREQ(text, "HEL");
    EXPECT_EQ(c.ReadU8(), 7);
}

TEST(ReadCursor_Z, SeekAlignAndNullBlock) {
    ByteWriter w;
    w.Fill(40);
    ReadCursor_Z c(w.Data(), w.Size());
    c.Skip(3);
    EXPECT_TRUE(c.Align(32));
    EXPECT_EQ(c.Offset(), 32u);
    EXPECT_FALSE(c.Seek(41));
    EXPECT_TRUE(c.Failed());

    // With a null pointer the stated 100 bytes count as none.
    ReadCursor_Z empty(nullptr, 100);
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(empty.ReadU8(), 0u);
    EXPECT_TRUE(empty.Failed());
}

/*
 * Checks that a name is reduced to a 32-bit CRC of its text with capitals folded to small letters,
 * so names compare by number. Two CRC forms share Crc32Tab and g_ChartoLower: the text form shifts
 * the running value right, the block form shifts it left, and they generally give different
 * results for the same bytes. Expected values come either from fixed constants or from one-byte
 * loops written out in the tests, which the faster library routines must match. The last group of
 * checks covers ordering, where IDs count as unsigned numbers.
 */
#include "Engine/Core/Name_Z.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Engine/Includes/String_Z.h"

// Names from literals are compile-time constants.
static_assert(Name_Z("abc").GetID() == 0xF5D3E796u);
// constinit demands constant initialization, so this global holds its ID before any dynamic
// initializer runs. It is still a mutable object, unlike a constexpr one.
constinit Name_Z g_StaticName("Node_Z");

// Entry 1 is the CRC polynomial itself and entry 2 is that value shifted left once: 0x04C11DB7 * 2
// = 0x09823B6E. Both CRC forms index this one table.
TEST(Name_Z, TableEntries) {
    EXPECT_EQ(Crc32Tab[0], 0u);
    EXPECT_EQ(Crc32Tab[1], 0x04C11DB7u);
    EXPECT_EQ(Crc32Tab[2], 0x09823B6Eu);
    EXPECT_EQ(Crc32Tab[128], 0x690CE0EEu);
    EXPECT_EQ(Crc32Tab[255], 0xB1F740B4u);
}

TEST(Name_Z, WorkedValues) {
    struct Case { const char* text; u32 id; };
    // From a start value of 0, "a" folds to 0x61 and the text form gives 0 ^ Crc32Tab[0x61], which
    // is 0xA864DB20. The empty text runs no step and keeps the start value.
    const Case cases[] = {{"abc", 0xF5D3E796u}, {"ABC", 0xF5D3E796u}, {"aBc", 0xF5D3E796u}, {"a", 0xA864DB20u}, {"", 0u}};
    for (const Case& c : cases) {
        EXPECT_EQ(Name_Z(c.text).GetID(), c.id) << c.text;
        EXPECT_EQ(Name_Z::GetID(c.text, 0), c.id) << c.text;
    }
    // Three arguments select the block form, so the same "abc" gives another number than the
    // 0xF5D3E796 above. With length 0 the start value comes back unchanged.
    EXPECT_EQ(Name_Z::GetID("abc", 3u, 0u), 0x2C17398Cu);
    EXPECT_EQ(Name_Z::GetID("abc", 0u, 0x1234u), 0x1234u);
}

TEST(Name_Z, NullNamesAreEqual) {
    // The typed pointer selects the text constructor. Null, empty and default names all end with
    // ID 0, so they cannot be told apart afterwards.
    const char* none = nullptr;
    EXPECT_EQ(Name_Z(none).GetID(), 0u);
    EXPECT_EQ(Name_Z(none), Name_Z());
    EXPECT_EQ(Name_Z(""), Name_Z());
    Name_Z n("x");
    n.SetName(nullptr);
    EXPECT_EQ(n.GetID(), 0u);
}

TEST(Name_Z, FoldsOnlyCapitals) {
    EXPECT_EQ(Name_Z("Node_Z"), Name_Z("NODE_Z"));
    EXPECT_EQ(Name_Z("node_z"), g_StaticName);
    // 0xC9 and 0xE9 (accented capital and small e in Latin-1) stay different.
    EXPECT_NE(Name_Z("caf\xC9"), Name_Z("caf\xE9"));
    // '[' and '{' differ by 32 but are not letters.
    EXPECT_NE(Name_Z("["), Name_Z("{"));
    // All 256 entries are checked, because the CRC loops index the table with any byte value: 'A'
    // (65) gives 97, while 0xC9 gives itself.
    for (int c = 0; c < 256; ++c) {
        const int expected = (c >= 'A' && c <= 'Z') ? c + 32 : c;
        EXPECT_EQ(g_ChartoLower[c], expected) << c;
    }
}

// With start value 0 and one byte c, both forms reduce to Crc32Tab[c], since the shifted old value
// is zero. From the second byte on, the shift direction matters.
TEST(Name_Z, BlockAndTextForms) {
    // One byte: both forms agree; longer inputs differ.
    for (const char* t : {"a", "Z", "7"}) EXPECT_EQ(Name_Z::GetID(t, 1u, 0u), Name_Z::GetID(t, 0)) << t;
    EXPECT_NE(Name_Z::GetID("ab", 2u, 0u), Name_Z::GetID("ab", 0));
    // The four-byte passes give the plain byte loop's result for every tail length.
    const char data[] = "The Quick Brown Fox!";
    for (u32 len = 0; len <= 20; ++len) {
        u32 crc = 0x55AA;
        // The cast to u8 keeps the table index from going negative where char is signed. The
        // nonzero start value also shows that it is carried into the first step.
        for (u32 i = 0; i < len; ++i) crc = (crc << 8) ^ Crc32Tab[(crc >> 24) ^ g_ChartoLower[static_cast<u8>(data[i])]];
        EXPECT_EQ(Name_Z::GetID(data, len, 0x55AAu), crc) << len;
    }
}

// Integer arguments are stored as the ID without hashing, so -1 keeps its bit pattern 0xFFFFFFFF.
TEST(Name_Z, FromStringAndRawId) {
    String_Z<256> s;
    s.StrCpy("ABC");
    EXPECT_EQ(Name_Z(s).GetID(), 0xF5D3E796u);
    EXPECT_EQ(Name_Z(-1).GetID(), 0xFFFFFFFFu);
    EXPECT_EQ(Name_Z(0x12345678u).GetID(), 0x12345678u);
}

TEST(Name_Z, SortingFunctionValues) {
    // 0x80000000 would be negative as a signed number and sort before 1; these values pin the
    // unsigned order.
    const Name_Z lo(1), hi(0x80000000u);
    EXPECT_EQ(Name_ZSortingFunction(&lo, &hi), -1);
    EXPECT_EQ(Name_ZSortingFunction(&hi, &lo), 1);  // unsigned comparison
    EXPECT_EQ(Name_ZSortingFunction(&lo, &lo), 1);  // equal answers 1, never 0
    EXPECT_EQ(Name_ZCompare(&lo, &lo), 0);
    EXPECT_EQ(Name_ZCompare(&lo, &hi), -1);
    EXPECT_EQ(Name_ZCompare(&hi, &lo), 1);
}

TEST(Name_Z, SortingWithDuplicatesTerminatesAndGroups) {
    std::vector<Name_Z> names;
    // 7919 % 13 is 2, so the products run through all 13 residues and each ID repeats 15 or 16
    // times. Residue 0 occurs at i = 0, 13, ... 195, which makes the 16 counted at the end. IDs
    // from 8 * 0x11111111 up have the top bit set.
    for (int i = 0; i < 200; ++i) names.push_back(Name_Z(static_cast<u32>((i * 7919u) % 13u) * 0x11111111u));
    SortNames(names.data(), static_cast<s32>(names.size()));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](Name_Z a, Name_Z b) { return a.ID < b.ID; }));
    // qsort requires a comparison that answers 0 for equal elements, so it gets Name_ZCompare and
    // not Name_ZSortingFunction.
    std::qsort(names.data(), names.size(), sizeof(Name_Z), Name_ZCompare);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](Name_Z a, Name_Z b) { return a.ID < b.ID; }));
    EXPECT_EQ(std::count(names.begin(), names.end(), Name_Z(0u)), 16);
}

namespace {
// Bytes weighted towards the folding edges: around 'A'..'Z', and the same low seven bits above 127.
std::vector<u8> FoldingEdgeBytes(size_t n, u32 seed) {
    // A fixed seed gives the same bytes on every run. Bits 8 and 9 of the generator choose the
    // range and bits from 12 up choose the byte in it; no range contains zero.
    std::vector<u8> v(n);
    for (u8& b : v) {
        seed = seed * 1664525u + 1013904223u;
        const u32 r = seed >> 8;
        switch (r % 4) {
            case 0: b = static_cast<u8>('@' + (r >> 4) % 28); break;        // '@' .. '['
            case 1: b = static_cast<u8>(0xC0 + (r >> 4) % 28); break;       // high bytes, same low bits
            case 2: b = static_cast<u8>('`' + (r >> 4) % 28); break;        // '`' .. '{'
            default: b = static_cast<u8>(1 + (r >> 4) % 255); break;       // anything but the terminator
        }
    }
    return v;
}
}  // namespace

TEST(Name_Z, SlicedFormsMatchTheByteLoopOnEveryLengthAndAlignment) {
    constexpr u32 kMax = 4096, kAlign = 16;
    // The extra kAlign bytes leave room for the largest offset: 15 + 4096 is still inside the 4112
    // bytes.
    const std::vector<u8> data = FoldingEdgeBytes(kMax + kAlign, 99);
    for (u32 off = 0; off < kAlign; ++off) {
        const u8* p = data.data() + off;
        const u32 seed = 0x9E3779B9u * (off + 1);
        u32 left = seed, right = seed;  // the one-byte loops, extended a byte per length
        for (u32 len = 0; len <= kMax; ++len) {
            // Each pass compares first and extends the reference values afterwards, so left and
            // right cover exactly len bytes here. Carrying them along avoids recomputing the
            // reference from the start for every length.
            ASSERT_EQ(Name_Z::GetID(p, len, seed), left) << "block form, offset " << off << " length " << len;
            ASSERT_EQ(Name_Z::GetTextID(reinterpret_cast<const char*>(p), len, seed), right)
                << "text form, offset " << off << " length " << len;
            if (len == kMax) break;
            const u8 c = g_ChartoLower[p[len]];
            left = (left << 8) ^ Crc32Tab[(left >> 24) ^ c];
            right = (right >> 8) ^ Crc32Tab[(right ^ c) & 0xFF];
        }
    }
}

TEST(Name_Z, RunTimeTextFormEqualsTheCompileTimeOne) {
    // constexpr forces evaluation by the compiler, while the calls through the plain pointer below
    // are not constant expressions. Both routes must agree, or a name built into the program would
    // not match the same name read at run time.
    constexpr u32 kLong = Name_Z::GetID("Engine/Core/A_Rather_Long_Resource_Name_Of_Some_Length.tga", 0);
    const char* text = "Engine/Core/A_Rather_Long_Resource_Name_Of_Some_Length.tga";
    EXPECT_EQ(Name_Z::GetID(text, 0), kLong);
    EXPECT_EQ(Name_Z(text).GetID(), kLong);
    EXPECT_EQ(Name_Z::GetID(static_cast<const char*>(nullptr), 7u), 7u);
    EXPECT_EQ(Name_Z::GetID("", 5u), 5u);
    EXPECT_EQ(Name_Z::GetID("ENGINE/CORE/A_RATHER_LONG_RESOURCE_NAME_OF_SOME_LENGTH.TGA", 0), kLong);
}

// The lengths lie on and around 12288 and then far above it, with odd tails. Starting at byte 3
// shifts the alignment, and the longest block ends exactly at the buffer's end: 3 + 2^20 + 61 =
// 2^20 + 64.
TEST(Name_Z, LongBlocksMatchTheByteLoop) {
    const std::vector<u8> data = FoldingEdgeBytes((1u << 20) + 64, 7);
    for (u32 len : {12287u, 12288u, 12289u, 12304u, 12351u, 65536u + 13u, (1u << 20) + 61u}) {
        u32 crc = 0xDEADBEEFu;
        for (u32 i = 0; i < len; ++i) crc = (crc << 8) ^ Crc32Tab[(crc >> 24) ^ g_ChartoLower[data[3 + i]]];
        EXPECT_EQ(Name_Z::GetID(data.data() + 3, len, 0xDEADBEEFu), crc) << len;
    }
}

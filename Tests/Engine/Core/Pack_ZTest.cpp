#include "Engine/Core/Pack_Z.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/UnPack_Z.h"
#include "Engine/Core/UnPackGroups_Z.h"
#include "Tests/Support/ProgramState.h"

namespace {

using Bytes = std::vector<u8>;

const Bytes kExample = {0x0C, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x10, 0x00,
                        0x00, 0x03, 0x61, 0x62, 0x63, 0x30, 0x02};

Bytes Packed(const Bytes& in) {
    Pack_Z pack(static_cast<u32>(in.size()));
    pack.Pack(in.data(), static_cast<s32>(in.size()));
    return Bytes(pack.GetPackedData(), pack.GetPackedData() + pack.GetPackedSize());
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Corpus(int kind, size_t n) {
    Bytes b(n);
    u32 seed = 12345u + static_cast<u32>(kind);
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    static const char* words[] = {"the ", "rat ", "runs ", "over ", "kitchen ", "table ", "\n", "soup ", "42 "};
    size_t i = 0;
    while (i < n) {
        switch (kind) {
            case 0: {  // text
                const char* w = words[next() >> 28 & 7];
                for (; *w && i < n; ++w) b[i++] = static_cast<u8>(*w);
                break;
            }
            case 1: b[i++] = static_cast<u8>(next() >> 24); break;  // noise
            case 2: b[i++] = 0; break;
            case 3:  // records: a counter among fixed fields
                b[i] = static_cast<u8>(i % 16 < 4 ? (i / 16) & 0xFF : (i % 16) * 3);
                ++i;
                break;
            default: b[i++] = static_cast<u8>((next() >> 24) & 3); break;  // few symbols
        }
    }
    return b;
}

class Pack_ZTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
};

TEST_F(Pack_ZTest, TheWorkedExampleBothWays) {
    EXPECT_EQ(Packed(Text("abcabcabcabc")), kExample);
    UnPack_Z unpack(kExample.data(), static_cast<u32>(kExample.size()));
    ASSERT_TRUE(unpack.IsValid());
    ASSERT_EQ(unpack.GetUnPackedSize(), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(unpack.GetUnPackedData()), 12), "abcabcabcabc");
    Pack_Z pack(12);
    EXPECT_EQ(pack.Pack(Text("abcabcabcabc").data(), 12), 100 - 17 * 100 / 12);
}

TEST_F(Pack_ZTest, ShortInputsAreLiteralsInOneGroup) {
    EXPECT_EQ(Packed(Text("a")), (Bytes{1, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 3, 'a'}));
    EXPECT_EQ(Packed(Text("ab")), (Bytes{2, 0, 0, 0, 14, 0, 0, 0, 0, 0, 0, 3, 'a', 'b'}));
    // Eleven different bytes: the worst case fits its capacity.
    const Bytes eleven = Text("0123456789X");
    const Bytes p = Packed(eleven);
    EXPECT_EQ(p.size(), Pack_Z::WorstCase(11));
}

TEST_F(Pack_ZTest, ARunBecomesALiteralAndReferencesOfDistanceOne) {
    const Bytes p = Packed(Bytes(40, 'z'));
    // 'z', then 34 + 5 bytes of distance 1 in mode 3: (31 << 11) + 0 and (2 << 11) + 0.
    EXPECT_EQ(p, (Bytes{40, 0, 0, 0, 17, 0, 0, 0, 0x60, 0, 0, 3, 'z', 0xF8, 0x00, 0x10, 0x00}));
}

TEST_F(Pack_ZTest, EqualMatchesTakeTheNearest) {
    // "abcXabcYabc": the last "abc" matches at distances 4 and 8: the nearest wins.
    const Bytes in = Text("abcXabcYabcQ");
    const Bytes p = Packed(in);
    UnPack_Z u(p.data(), static_cast<u32>(p.size()));
    ASSERT_TRUE(u.IsValid());
    // Items: a b c X (ref 3, dist 4) Y (ref 3, dist 4) Q.
    EXPECT_EQ(Bytes(p.begin() + 8, p.end()), (Bytes{0x0A, 0x00, 0, 3, 'a', 'b', 'c', 'X', 0x00, 0x03, 'Y', 0x00, 0x03, 'Q'}));
}

TEST_F(Pack_ZTest, RoundTripsOverACorpus) {
    const size_t sizes[] = {0, 1, 2, 3, 11, 12, 29, 30, 31, 61, 1000, 40000, 200000};
    for (int kind = 0; kind < 5; ++kind) {
        for (size_t n : sizes) {
            const Bytes in = Corpus(kind, n);
            Pack_Z pack(static_cast<u32>(n));
            const s32 saved = pack.Pack(in.data(), static_cast<s32>(n));
            ASSERT_LE(pack.GetPackedSize(), Pack_Z::WorstCase(static_cast<u32>(n)));
            if (n == 0) {
                EXPECT_EQ(saved, 0);
                EXPECT_EQ(pack.GetPackedSize(), 8u);
            }
            Bytes out(n + 1, 0xEE);
            UnPack_Z u(pack.GetPackedData(), pack.GetPackedSize(), out.data(), static_cast<u32>(n));
            ASSERT_TRUE(u.IsValid()) << kind << " " << n;
            EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin())) << kind << " " << n;
            EXPECT_EQ(out[n], 0xEE);
            if (kind == 2 && n == 200000) {
                EXPECT_LT(pack.GetPackedSize(), n / 15);  // 1,020 bytes per 64-byte group
            }
        }
    }
}

TEST_F(Pack_ZTest, ANullDestinationAllocatesExactlyTheSize) {
    const Bytes in = Corpus(0, 5000);
    const Bytes p = Packed(in);
    UnPack_Z u(p.data(), static_cast<u32>(p.size()));
    ASSERT_TRUE(u.IsValid());
    EXPECT_EQ(u.GetUnPackedSize(), 5000u);
    EXPECT_EQ(Bytes(u.GetUnPackedData(), u.GetUnPackedData() + 5000), in);
}

TEST_F(Pack_ZTest, PackRefusesMoreThanItsCapacity) {
    ReportCapture report;
    Pack_Z pack(4);
    EXPECT_EQ(pack.Pack(Text("abcde").data(), 5), -1);
    EXPECT_EQ(pack.GetPackedSize(), 0u);
    EXPECT_NE(report.Text().find("Pack_Z: 5 bytes refused"), std::string::npos);
}

TEST_F(Pack_ZTest, MalformedStreamsAreRefused) {
    ReportCapture report;
    const Bytes good = Packed(Corpus(0, 3000));
    // Every truncation.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        UnPack_Z u(good.data(), static_cast<u32>(cut));
        EXPECT_FALSE(u.IsValid()) << cut;
        EXPECT_EQ(u.GetUnPackedData(), nullptr);
    }
    // The header's compressed size cut short: the groups run out of input.
    Bytes shortSize = good;
    shortSize[4] = 20;
    shortSize[5] = shortSize[6] = shortSize[7] = 0;
    EXPECT_FALSE(UnPack_Z(shortSize.data(), static_cast<u32>(shortSize.size())).IsValid());
    Bytes tiny = good;
    tiny[4] = 7;
    tiny[5] = tiny[6] = tiny[7] = 0;
    EXPECT_FALSE(UnPack_Z(tiny.data(), static_cast<u32>(tiny.size())).IsValid());
    // A destination too small for the header's size.
    Bytes out(2999);
    EXPECT_FALSE(UnPack_Z(good.data(), static_cast<u32>(good.size()), out.data(), 2999).IsValid());
    // A reference reaching before the first byte: 'a', then distance 2.
    const Bytes far = {4, 0, 0, 0, 15, 0, 0, 0, 0x40, 0, 0, 3, 'a', 0x00, 0x01};
    Bytes dst(4, 0);
    EXPECT_FALSE(UnPack_Z(far.data(), static_cast<u32>(far.size()), dst.data(), 4).IsValid());
    // A size far beyond the data: a group runs out of input.
    const Bytes huge = {0xFF, 0xFF, 0, 0, 13, 0, 0, 0, 0, 0, 0, 3, 'a'};
    EXPECT_FALSE(UnPack_Z(huge.data(), static_cast<u32>(huge.size())).IsValid());
    // A header claiming 4 GB from a few bytes is refused before anything is allocated.
    const Bytes bomb = {0xF4, 0xFF, 0xFF, 0xFF, 13, 0, 0, 0, 0, 0, 0, 3, 'a'};
    EXPECT_FALSE(UnPack_Z(bomb.data(), static_cast<u32>(bomb.size())).IsValid());
    EXPECT_NE(report.Text().find("UnPack_Z: 4294967284 bytes cannot come from 13"), std::string::npos);
    EXPECT_NE(report.Text().find("UnPack_Z: corrupt stream"), std::string::npos);
}

TEST_F(Pack_ZTest, AReferenceIsCutAtTheExpandedSize) {
    // 'z' then a reference of 34 bytes, but only 10 bytes expected: the stream stops at 10.
    const Bytes s = {10, 0, 0, 0, 15, 0, 0, 0, 0x40, 0, 0, 3, 'z', 0xF8, 0x00};
    Bytes dst(11, 0xEE);
    UnPack_Z u(s.data(), static_cast<u32>(s.size()), dst.data(), 10);
    ASSERT_TRUE(u.IsValid());
    EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 10), Bytes(10, 'z'));
    EXPECT_EQ(dst[10], 0xEE);
}

// The groups expanded one item at a time, as the format says: the expanders must give these bytes.
bool ReferenceDecode(const u8* in, const u8* inEnd, u8* dst, u32 n) {
    u32 out = 0;
    while (out < n) {
        if (inEnd - in < 4) return false;
        u32 word = (u32(in[0]) << 24) | (u32(in[1]) << 16) | (u32(in[2]) << 8) | in[3];
        in += 4;
        const u32 mode = word & 3;
        for (u32 i = 0; i < 30 && out < n; ++i, word <<= 1) {
            if (word & 0x80000000u) {
                if (inEnd - in < 2) return false;
                const u32 w = (u32(in[0]) << 8) | in[1];
                in += 2;
                const u32 distance = (w & (0x3FFFu >> mode)) + 1;
                if (distance > out) return false;
                for (u32 k = (w >> (14 - mode)) + 3; k && out < n; --k, ++out) dst[out] = dst[out - distance];
            } else {
                if (in >= inEnd) return false;
                dst[out++] = *in++;
            }
        }
    }
    return true;
}

// Random groups: every mode, literal runs of every length, references of every length and of short
// and long distances (with `tooFar`, now and then one reaching before the first byte).
Bytes RandomGroups(u32 seed, u32 groups, u32& produced, bool tooFar = true) {
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    Bytes s;
    produced = 0;
    for (u32 g = 0; g < groups; ++g) {
        const u32 mode = next() >> 30;
        const u32 density = next() >> 28;  // how many references the group has
        u32 word = mode;
        Bytes items;
        for (u32 i = 0; i < 30; ++i) {
            const bool ref = produced > 0 && (next() >> 28) < density;
            if (!ref) {
                items.push_back(static_cast<u8>(next() >> 24));
                ++produced;
                continue;
            }
            word |= 0x80000000u >> i;
            const u32 maxDistance = std::min<u32>(0x3FFFu >> mode, produced - 1);
            u32 distance = (next() >> 24) < 200 ? (next() >> 16) % std::min<u32>(20, maxDistance + 1)
                                                 : (next() >> 8) % (maxDistance + 1);
            if (tooFar && (next() >> 24) == 0) distance = std::min<u32>(produced, 0x3FFFu >> mode);  // one too far
            const u32 lengthCode = (next() >> 8) % (4u << mode);
            const u32 w = (lengthCode << (14 - mode)) | distance;
            items.push_back(static_cast<u8>(w >> 8));
            items.push_back(static_cast<u8>(w));
            produced += lengthCode + 3;
        }
        for (int b = 3; b >= 0; --b) s.push_back(static_cast<u8>(word >> (8 * b)));
        s.insert(s.end(), items.begin(), items.end());
    }
    return s;
}

// Both expander forms against the item-by-item reference: the same answer, on success the same bytes,
// and nothing written past n. Answers the reference's answer.
bool ExpectBothFormsGiveTheReference(const Bytes& s, u32 n, u32 seed) {
    constexpr u32 kGuard = 64;
    Bytes want(n + kGuard, 0xEE);
    const bool ok = ReferenceDecode(s.data(), s.data() + s.size(), want.data(), n);
    Bytes plain(n + kGuard, 0xEE);
    EXPECT_EQ(unpack_detail::DecodePlain(s.data(), s.data() + s.size(), plain.data(), n), ok) << seed;
    if (ok) {
        EXPECT_EQ(plain, want) << seed;
    }
    EXPECT_TRUE(std::all_of(plain.begin() + n, plain.end(), [](u8 b) { return b == 0xEE; })) << seed;
    if (!unpack_detail::HaveShuffleDecode()) return ok;
    Bytes shuffled(n + kGuard, 0xEE);
    EXPECT_EQ(unpack_detail::DecodeShuffle(s.data(), s.data() + s.size(), shuffled.data(), n), ok) << seed;
    if (ok) {
        EXPECT_EQ(shuffled, want) << seed;
    }
    EXPECT_TRUE(std::all_of(shuffled.begin() + n, shuffled.end(), [](u8 b) { return b == 0xEE; })) << seed;
    return ok;
}

// GCC 12 at -O1 sees a size below zero in the cut's resize that the modulo rules out.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
TEST_F(Pack_ZTest, BothExpanderFormsGiveTheReferenceBytesOnRandomGroups) {
    for (u32 seed = 1; seed <= 300; ++seed) {
        u32 produced = 0;
        Bytes s = RandomGroups(seed, 1 + seed % 40, produced);
        u32 cutSeed = seed * 2654435761u;
        // Now and then a stream cut short, or a destination shorter or longer than what the groups make.
        if (seed % 7 == 0) s.resize(s.size() - (cutSeed >> 8) % s.size());
        u32 n = produced;
        if (seed % 5 == 0) n = (cutSeed >> 4) % (produced + 1);
        if (seed % 11 == 0) n = produced + 1 + (cutSeed >> 12) % 64;
        ExpectBothFormsGiveTheReference(s, n, seed);
    }
}
#pragma GCC diagnostic pop

// Streams far longer than the farthest reference (16 KiB), where the expanders stop checking
// distances: every mode and distance, ending exactly, cut short in a late group, or into a shorter
// destination.
TEST_F(Pack_ZTest, BothExpanderFormsGiveTheReferenceBytesPastTheFarthestReach) {
    for (u32 seed = 1; seed <= 12; ++seed) {
        u32 produced = 0;
        Bytes s = RandomGroups(1000 + seed, 400 + 40 * seed, produced, false);
        ASSERT_GT(produced, 0x4000u * 2) << seed;
        u32 n = produced;
        const bool cut = seed % 3 == 1;
        if (cut) s.resize(s.size() - 1 - seed * 7);
        if (seed % 3 == 2) n = produced - 1 - seed * 13;
        EXPECT_EQ(ExpectBothFormsGiveTheReference(s, n, seed), !cut) << seed;
    }
}

}  // namespace

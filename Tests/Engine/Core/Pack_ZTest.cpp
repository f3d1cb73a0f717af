#include "Engine/Core/Pack_Z.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/UnPack_Z.h"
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

}  // namespace

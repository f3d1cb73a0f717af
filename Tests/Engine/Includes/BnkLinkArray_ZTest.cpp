#include "Engine/Includes/BnkLinkArray_Z.h"

#include <gtest/gtest.h>

namespace {
struct Rec {
    Rec* Next;
    int Data[3];
};
using Pool = BnkLinkArray_Z<Rec, 256, 4>;
} // namespace

TEST(BnkLinkArray_Z, FirstGetCreatesABank) {
    Pool p;
    Rec* r = p.Get();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r, &p.GetFirstBank()->Records[0]);
    EXPECT_EQ(r->Next, nullptr);
    EXPECT_EQ(p.GetNbUsed(), 1);
    EXPECT_EQ(p.GetPeak(), 1);
    EXPECT_EQ(p.GetCapacity(), 256);
}

TEST(BnkLinkArray_Z, BanksOf256InAddressOrder) {
    Pool p;
    Rec* recs[257];
    for (int i = 0; i < 257; ++i) recs[i] = p.Get();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(recs[i], &p.GetFirstBank()->Records[i]);
    EXPECT_EQ(recs[256], &p.GetFirstBank()->Next->Records[0]);
    EXPECT_EQ(p.GetCapacity(), 512);
    // Released records come back last in, first out; the first bank with a free record serves.
    EXPECT_TRUE(p.Release(recs[5]));
    EXPECT_TRUE(p.Release(recs[256]));
    EXPECT_EQ(p.Get(), recs[5]);
    EXPECT_TRUE(p.Release(recs[7]));
    EXPECT_TRUE(p.Release(recs[9]));
    EXPECT_EQ(p.Get(), recs[9]);
    EXPECT_EQ(p.Get(), recs[7]);
    EXPECT_EQ(p.GetNbUsed(), 256);
    EXPECT_EQ(p.GetPeak(), 257);
}

TEST(BnkLinkArray_Z, ForeignAddressIsRefused) {
    Pool p;
    p.Get();
    Rec stray{};
    EXPECT_FALSE(p.Release(&stray));  // "BnkLinkArrayEle_Z Ele not Found"
    EXPECT_EQ(p.GetNbUsed(), 1);
    EXPECT_EQ(p.GetPeak(), 1);
    EXPECT_EQ(p.GetFirstBank()->NbFree, 255);
    Pool empty;
    EXPECT_FALSE(empty.Release(&stray));
}

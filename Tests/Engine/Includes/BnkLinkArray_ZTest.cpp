#include "Engine/Includes/BnkLinkArray_Z.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(BnkLinkArray_Z, AtTheCeilingGetAnswersNullAndRemembersTheRefusal) {
    Pool p(2);
    std::vector<Rec*> recs;
    for (int i = 0; i < 512; ++i) recs.push_back(p.Get());
    EXPECT_FALSE(p.TakeRefused());
    EXPECT_EQ(p.Get(), nullptr);
    EXPECT_EQ(p.GetNbBanks(), 2);
    EXPECT_EQ(p.GetNbUsed(), 512);
    EXPECT_TRUE(p.TakeRefused());
    EXPECT_FALSE(p.TakeRefused());
    // A released record is served again, from the first bank with one.
    EXPECT_TRUE(p.Release(recs[300]));
    EXPECT_TRUE(p.Release(recs[3]));
    EXPECT_EQ(p.Get(), recs[3]);
    EXPECT_EQ(p.Get(), recs[300]);
}

TEST(BnkLinkArray_Z, MinimizeReserveKeepsWhatThePeakSinceTheLastCallNeeds) {
    Pool p;
    std::vector<Rec*> recs;
    for (int i = 0; i < 1000; ++i) recs.push_back(p.Get());
    EXPECT_EQ(p.GetNbBanks(), 4);
    for (Rec* r : recs) p.Release(r);
    EXPECT_EQ(p.MinimizeReserve(), 0);  // the peak since the start needed four banks
    EXPECT_EQ(p.GetNbBanks(), 4);
    // A steady use of 300 keeps two banks and allocates nothing.
    recs.clear();
    for (int i = 0; i < 300; ++i) recs.push_back(p.Get());
    EXPECT_EQ(p.MinimizeReserve(), 2);
    EXPECT_EQ(p.GetNbBanks(), 2);
    EXPECT_EQ(p.GetCapacity(), 512);
    for (Rec* r : recs) p.Release(r);
    recs.clear();
    for (int i = 0; i < 300; ++i) recs.push_back(p.Get());
    EXPECT_EQ(p.GetNbBanks(), 2);
    // Minimize frees every wholly free bank: a bank with one record in use stays.
    for (int i = 1; i < 300; ++i) p.Release(recs[i]);
    EXPECT_EQ(p.Minimize(), 1);
    EXPECT_EQ(p.GetNbBanks(), 1);
    EXPECT_EQ(p.Find(recs[0]), p.GetFirstBank());
    p.Release(recs[0]);
    EXPECT_EQ(p.Minimize(), 1);
    EXPECT_EQ(p.GetFirstBank(), nullptr);
    EXPECT_EQ(p.GetCapacity(), 0);
    EXPECT_NE(p.Get(), nullptr);  // and grows again
}

// The particle display-list cache on the shared pool: its clock, the entry to reclaim, Minimize
// (lists dropped, the deferred keep, the trim) and the destructor.
#include "Engine/Wii/GCParticlesManager_Z.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/DisplayList_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ProgramState.h"

namespace {

using Pool = GCParticlesManager_Z;
using Entry = Pool::Entry;
using Item = Pool::Item;

// The array an entry in use was last given (only compared).
Item g_Array[1];

class GCParticlesManager_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        pool = std::make_unique<Pool>();
    }
    void TearDown() override {
        pool.reset();
        gData.MainRdr = nullptr;
        ResetProgramState();
    }

    // A display list holding 32 bytes.
    static DisplayList_Z* List() {
        u8 bytes[40] = {0, 0, 0, 32, 0, 0, 0, 0};
        ReadCursor_Z c(bytes, sizeof bytes);
        DisplayList_Z* l = new DisplayList_Z;
        EXPECT_TRUE(l->Load(c));
        return l;
    }
    // Grows the item array to n items, the new ones unchained.
    void Items(int n) {
        const int old = pool->Items.GetSize();
        ASSERT_TRUE(pool->Items.SetSize(n, false));
        for (int i = old; i < n; ++i) pool->Items[i] = Item{};
    }
    // Chains items (in the order given) and answers head, tail and count.
    struct Chain {
        s16 head = -1, tail = -1;
        s32 count = 0;
    };
    Chain Link(std::initializer_list<s16> items) {
        Chain c;
        s16 prev = -1;
        for (s16 i : items) {
            pool->Items[i].Prev = prev;
            pool->Items[i].Next = -1;
            if (prev >= 0) pool->Items[prev].Next = i;
            else c.head = i;
            prev = i;
            ++c.count;
        }
        c.tail = prev;
        return c;
    }
    // Empties the free chain, then makes it the items given.
    void Free(std::initializer_list<s16> items) {
        const Chain c = Link(items);
        pool->FreeFirst = c.head, pool->FreeLast = c.tail, pool->NbFree = s16(c.count);
    }
    // An entry holding chains a and b, last used at stamp.
    s32 Holding(const Chain& a, const Chain& b, f32 stamp) {
        Entry e;
        e.State = Pool::STATE_INUSE;
        e.ArrayPtr = g_Array;
        e.First = a.head, e.Last = a.tail, e.NbUsed = s16(a.count);
        e.FreeFirst = b.head, e.FreeLast = b.tail, e.NbFree = s16(b.count);
        e.Time = stamp;
        return pool->Entries.Add(e);
    }
    // The free chain from its head, as the pool links it.
    std::vector<s16> FreeChain() const {
        std::vector<s16> out;
        for (s16 i = pool->FreeFirst; i >= 0 && out.size() <= size_t(pool->Items.GetSize()); i = pool->Items[i].Next)
            out.push_back(i);
        return out;
    }

    std::unique_ptr<Pool> pool;
};

TEST_F(GCParticlesManager_ZTest, NewPoolHasItemsZeroAndOneFree) {
    EXPECT_STREQ(pool->GetName(), "GCParticlesManager_Z");
    ASSERT_EQ(pool->Items.GetSize(), 2);
    EXPECT_EQ(pool->Entries.GetSize(), 0);
    EXPECT_EQ(pool->FreeFirst, 0);
    EXPECT_EQ(pool->FreeLast, 1);
    EXPECT_EQ(pool->NbFree, 2);
    EXPECT_EQ(FreeChain(), (std::vector<s16>{0, 1}));
    EXPECT_EQ(pool->Items[1].Prev, 0);
    EXPECT_EQ(pool->Items[0].Prev, -1);
    EXPECT_EQ(pool->Items[1].Next, -1);
    EXPECT_EQ(pool->Time, 0.0f);
    EXPECT_EQ(pool->LRUTime, 2.0f);
}

TEST_F(GCParticlesManager_ZTest, LeastRecentlyUsedEntry) {
    pool->Update(6.0f);
    const struct {
        const char* rule;
        std::vector<std::pair<u32, f32>> entries;  // state, stamp
        s32 lru;
    } cases[] = {
        {"equally old: the first", {{0, 1.0f}, {0, 1.0f}}, 0},
        {"the oldest", {{0, 3.0f}, {0, 1.0f}, {0, 2.0f}}, 1},
        {"only entries holding items", {{2, 0.0f}, {1, 0.0f}, {0, 3.5f}}, 2},
        {"younger than the minimum age: none", {{0, 4.5f}, {0, 5.0f}}, -1},
        {"exactly the minimum age: none", {{0, 4.0f}}, -1},
        {"stamped after the clock: age 0", {{0, 9.0f}, {0, 3.0f}}, 1},
    };
    for (const auto& c : cases) {
        pool->Entries.Flush();
        for (const auto& [state, stamp] : c.entries) {
            Entry e;
            e.State = state;
            e.Time = stamp;
            pool->Entries.Add(e);
        }
        EXPECT_EQ(pool->GetLRUObjectEntry(pool->LRUTime), c.lru) << c.rule;
    }
    // A clock that went back never makes an entry the oldest, whatever the minimum asked.
    pool->Entries.Flush();
    Entry e;
    e.State = Pool::STATE_INUSE;
    e.Time = 100.0f;
    pool->Entries.Add(e);
    EXPECT_EQ(pool->GetLRUObjectEntry(-1.0f), 0);  // age 0 > -1
    EXPECT_EQ(pool->GetLRUObjectEntry(0.0f), -1);
}

TEST_F(GCParticlesManager_ZTest, ClockPassingTenKeepsTheAges) {
    pool->Update(9.75f);
    Entry holding, empty;
    holding.State = Pool::STATE_INUSE, holding.Time = 9.5f;
    empty.State = Pool::STATE_RESERVED, empty.Time = 3.0f;
    pool->Entries.Add(holding);
    pool->Entries.Add(empty);
    pool->Update(0.5f);
    EXPECT_EQ(pool->Time, 0.25f);
    EXPECT_EQ(pool->Entries[0].Time, -0.5f);
    EXPECT_EQ(pool->Time - pool->Entries[0].Time, 0.75f);
    EXPECT_EQ(pool->Entries[1].Time, 3.0f);  // not holding: left alone
    // A long step moves by whole tens; a non-finite one is ignored.
    pool->Update(25.0f);
    EXPECT_EQ(pool->Time, 5.25f);
    EXPECT_EQ(pool->Time - pool->Entries[0].Time, 25.75f);
    pool->Update(std::numeric_limits<f32>::infinity());
    pool->Update(std::numeric_limits<f32>::quiet_NaN());
    EXPECT_EQ(pool->Time, 5.25f);
}

TEST_F(GCParticlesManager_ZTest, MinimizeWithYoungEntriesDropsOnlyTheLists) {
    Items(4);
    Free({});
    const Chain a = Link({0, 1, 2, 3});
    Holding(a, Chain{}, 0.0f);
    pool->Update(1.0f);
    gData.FrameCount = 10;
    const u32 stamps[4] = {5, 9, 10, 12};
    for (int i = 0; i < 4; ++i) pool->Items[i].List = List(), pool->Items[i].FrameStamp = stamps[i];
    EXPECT_EQ(pool->Minimize(), 1);
    EXPECT_EQ(pool->Entries[0].State, Pool::STATE_INUSE);  // too young to release
    EXPECT_EQ(pool->Items.GetSize(), 4);
    // Stamped before frame count + 2: dropped; the later one stays.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool->Items[i].List, nullptr) << i;
    EXPECT_NE(pool->Items[3].List, nullptr);
}

TEST_F(GCParticlesManager_ZTest, ListsPendingInTheDeferredListStayUntilItIsReplayed) {
    GCRenderer_Z renderer;
    gData.MainRdr = &renderer;
    Items(3);
    Free({});
    Holding(Link({0, 1, 2}), Chain{}, 0.0f);
    gData.FrameCount = 10;
    const u32 stamps[3] = {9, 10, 10};
    for (int i = 0; i < 3; ++i) pool->Items[i].List = List(), pool->Items[i].FrameStamp = stamps[i];
    // Two draws recorded in the deferred list and not replayed yet.
    ASSERT_GE(renderer.PrimList.Add(), 0);
    ASSERT_GE(renderer.PrimList.Add(), 0);
    ASSERT_EQ(renderer.GetPendingDrawCount(), 2);
    pool->Minimize();
    EXPECT_EQ(pool->Items[0].List, nullptr);
    EXPECT_NE(pool->Items[1].List, nullptr);
    EXPECT_NE(pool->Items[2].List, nullptr);
    // Once replayed, the next Minimize drops them as stamped before the next two frames.
    renderer.PrimList.Flush();
    pool->Minimize();
    EXPECT_EQ(pool->Items[1].List, nullptr);
    EXPECT_EQ(pool->Items[2].List, nullptr);
}

TEST_F(GCParticlesManager_ZTest, ReleasingAnEntryAppendsChainAThenChainB) {
    Items(8);
    Free({0});
    const s32 both = Holding(Link({1, 2}), Link({3}), 0.0f);
    const s32 onlyB = Holding(Chain{}, Link({4, 5}), 0.5f);
    const s32 young = Holding(Link({6, 7}), Chain{}, 9.0f);
    pool->Update(9.5f);
    pool->Items[7].FrameStamp = 1000;  // (keeps the array from shrinking to the free tail)
    gData.FrameCount = 1;
    pool->Minimize();
    // Oldest first: the entry of stamp 0, then the one with an empty chain A.
    EXPECT_EQ(FreeChain(), (std::vector<s16>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(pool->NbFree, 6);
    EXPECT_EQ(pool->FreeLast, 5);
    EXPECT_EQ(pool->Items[4].Prev, 3);
    EXPECT_EQ(pool->Items[1].Prev, 0);
    for (s32 e : {both, onlyB}) {
        EXPECT_EQ(pool->Entries[e].State, Pool::STATE_RESERVED);
        EXPECT_EQ(pool->Entries[e].ArrayPtr, nullptr);
    }
    EXPECT_EQ(pool->Entries[young].State, Pool::STATE_INUSE);
    EXPECT_EQ(pool->Entries[young].ArrayPtr, g_Array);
    EXPECT_EQ(pool->Items.GetSize(), 8);  // item 7 is held
}

TEST_F(GCParticlesManager_ZTest, TrailingFreeItemsAreTrimmedUpToOneInUse) {
    const struct {
        const char* rule;
        std::initializer_list<s16> free;
        int size;
        std::vector<s16> chain;
    } cases[] = {
        {"the last item is held: nothing trimmed", {4, 1, 3}, 6, {4, 1, 3}},
        {"trailing free items go, down to the held one", {3, 5, 1, 4}, 3, {1}},
        {"every item free: the array empties", {0, 1, 2, 3, 4, 5}, 0, {}},
    };
    for (const auto& c : cases) {
        pool = std::make_unique<Pool>();
        Items(6);
        Free(c.free);
        for (s16 i = 0; i < 6; ++i) pool->Items[i].List = nullptr;
        pool->Minimize();
        EXPECT_EQ(pool->Items.GetSize(), c.size) << c.rule;
        EXPECT_EQ(pool->Items.GetSpare(), 0) << c.rule;
        EXPECT_EQ(FreeChain(), c.chain) << c.rule;
        EXPECT_EQ(size_t(pool->NbFree), c.chain.size()) << c.rule;
        EXPECT_EQ(pool->FreeLast, c.chain.empty() ? -1 : c.chain.back()) << c.rule;
    }
    EXPECT_EQ(pool->Items.GetArrayPtr(), nullptr);
}

TEST_F(GCParticlesManager_ZTest, TrailingUnusedEntriesAreRemoved) {
    Entry held, unused;
    held.State = Pool::STATE_RESERVED;
    unused.State = Pool::STATE_FREE;
    for (const Entry& e : {unused, held, unused, unused}) pool->Entries.Add(e);
    pool->Minimize();
    EXPECT_EQ(pool->Entries.GetSize(), 2);
    EXPECT_EQ(pool->Entries.GetSpare(), 0);
    pool->Entries[1].State = Pool::STATE_FREE;
    pool->Minimize();
    EXPECT_EQ(pool->Entries.GetSize(), 0);
    EXPECT_EQ(pool->Entries.GetArrayPtr(), nullptr);
}

TEST_F(GCParticlesManager_ZTest, BrokenChainsAreReportedNotFollowed) {
    Items(4);
    // A free chain that loops: 2 -> 3 -> 2.
    Free({2, 3});
    pool->Items[3].Next = 2;
    {
        AssertCapture capture;
        pool->Minimize();
        EXPECT_EQ(capture.records.size(), 1u);
        EXPECT_EQ(pool->Items.GetSize(), 4);  // nothing trimmed
    }
    // An entry whose chain leaves the items: reported, skipped, the entry released all the same.
    pool->Items[3].Next = -1;
    Free({0});
    Chain bad;
    bad.head = 1, bad.tail = 40, bad.count = 2;
    const s32 e = Holding(bad, Link({2}), -5.0f);
    pool->Items[3].FrameStamp = 1000;
    AssertCapture capture;
    pool->Minimize();
    EXPECT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(pool->Entries[e].State, Pool::STATE_RESERVED);
    EXPECT_EQ(FreeChain(), (std::vector<s16>{0, 2}));
}

// A list that counts its deletions.
int g_Deleted = 0;
struct CountedList : DisplayList_Z {
    ~CountedList() override { ++g_Deleted; }
};

TEST_F(GCParticlesManager_ZTest, DestructorDeletesEveryList) {
    // (The sanitizer build also checks that their bytes are freed.)
    Items(5);
    g_Deleted = 0;
    for (int i = 0; i < 4; ++i) {
        u8 bytes[40] = {0, 0, 0, 32, 0, 0, 0, 0};
        ReadCursor_Z c(bytes, sizeof bytes);
        CountedList* l = new CountedList;
        ASSERT_TRUE(l->Load(c));
        pool->Items[i].List = l;
    }
    pool.reset();
    EXPECT_EQ(g_Deleted, 4);
}

}  // namespace

// The particle element pool: growth, reclaiming idle entries, the element lists, Minimize and the
// clock.
#include "Engine/Anim/ParticlesManager_Z.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Tests/Support/ProgramState.h"

namespace {

using Pool = ParticlesManager_Z;

class ParticlesManager_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        pool = std::make_unique<Pool>();
    }
    void TearDown() override {
        pool.reset();
        ResetProgramState();
    }
    // A reserved entry of that capacity fetched into use.
    s32 InUse(s16 capacity) {
        const s32 h = pool->NewObjectEntry(capacity);
        EXPECT_GE(h, 0);
        EXPECT_NE(pool->UpdateObjectEntry(h), nullptr);
        return h;
    }
    s32 ListLength(s16 first) const {
        s32 n = 0;
        for (s16 i = first; i >= 0 && n <= pool->Items.GetSize(); i = pool->Items[i].Next) ++n;
        return n;
    }
    std::unique_ptr<Pool> pool;
};

TEST_F(ParticlesManager_ZTest, AFreshPoolHasTwoFreeItemsAndNoEntry) {
    EXPECT_STREQ(pool->GetName(), "ParticlesManager");
    EXPECT_EQ(pool->Items.GetSize(), 2);
    EXPECT_EQ(pool->Entries.GetSize(), 0);
    EXPECT_EQ(pool->NbFree, 2);
    EXPECT_EQ(pool->FreeFirst, 0);
    EXPECT_EQ(pool->FreeLast, 1);
    EXPECT_EQ(pool->Time, 0.0f);
    EXPECT_EQ(pool->LRUTime, 2.0f);
    // Vec4f records: the item array is aligned for them.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pool->Items.GetArrayPtr()) % 16, 0u);
}

TEST_F(ParticlesManager_ZTest, TheFirstFetchesGrowThePoolByAnEighthOrSixteenPlusTheCapacity) {
    const s32 a = pool->NewObjectEntry(100);
    ASSERT_EQ(a, 0);
    EXPECT_EQ(pool->Entries[a].State, Pool::STATE_RESERVED);
    EXPECT_EQ(pool->Items.GetSize(), 2);  // no memory until the first fetch
    bool reallocated = false;
    Pool::Entry* e = pool->UpdateObjectEntry(a, &reallocated);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(reallocated);
    EXPECT_EQ(pool->Items.GetSize(), 118);
    EXPECT_EQ(e->State, Pool::STATE_INUSE);
    EXPECT_EQ(e->NbFree, 100);
    EXPECT_EQ(e->NbUsed, 0);
    EXPECT_EQ(ListLength(e->FreeFirst), 100);
    EXPECT_EQ(pool->NbFree, 18);
    EXPECT_EQ(ListLength(pool->FreeFirst), 18);
    EXPECT_EQ(e->GetArrayPtr(), pool->Items.GetArrayPtr());
    // A second element of 200: 118 / 8 = 14, so 16 + 200 more.
    const s32 b = pool->NewObjectEntry(200);
    ASSERT_NE(pool->UpdateObjectEntry(b, &reallocated), nullptr);
    EXPECT_TRUE(reallocated);
    EXPECT_EQ(pool->Items.GetSize(), 334);
    EXPECT_EQ(pool->NbFree, 34);
    // The next fetch of an entry in use takes nothing.
    ASSERT_NE(pool->UpdateObjectEntry(a, &reallocated), nullptr);
    EXPECT_FALSE(reallocated);
    EXPECT_EQ(pool->Items.GetSize(), 334);
}

TEST_F(ParticlesManager_ZTest, HandlesAndCapacitiesThatGetNoEntry) {
    EXPECT_EQ(pool->NewObjectEntry(0), -1);
    EXPECT_EQ(pool->NewObjectEntry(-5), -1);
    EXPECT_EQ(pool->UpdateObjectEntry(-1), nullptr);
    EXPECT_EQ(pool->UpdateObjectEntry(0), nullptr);
    const s32 h = pool->NewObjectEntry(4);
    pool->ReleaseObjectEntry(h);
    bool reallocated = true;
    EXPECT_EQ(pool->UpdateObjectEntry(h, &reallocated), nullptr);  // free
    EXPECT_FALSE(reallocated);
    // Out of range and negative releases do nothing; a free entry is the first reused.
    pool->ReleaseObjectEntry(7);
    pool->ReleaseObjectEntry(-3);
    EXPECT_EQ(pool->NewObjectEntry(9), h);
    EXPECT_EQ(pool->Entries[h].NbFree, 9);
    EXPECT_EQ(pool->Entries.GetSize(), 1);
}

TEST_F(ParticlesManager_ZTest, ElementsAreTakenAndGivenBackLastInFirstOutWithoutAllocation) {
    const s32 h = InUse(4);
    Pool::Entry* e = pool->UpdateObjectEntry(h);
    const void* array = pool->Items.GetArrayPtr();
    s16 got[4];
    for (s16& i : got) i = e->AllocEle();
    EXPECT_EQ(e->AllocEle(), -1);
    EXPECT_EQ(e->NbUsed, 4);
    EXPECT_EQ(e->NbFree, 0);
    EXPECT_EQ(e->FreeFirst, -1);
    EXPECT_EQ(e->FreeLast, -1);
    // Birth order along the used list.
    std::vector<s16> used;
    for (s16 i = e->First; i >= 0; i = pool->Items[i].Next) used.push_back(i);
    EXPECT_EQ(used, (std::vector<s16>{got[0], got[1], got[2], got[3]}));
    EXPECT_EQ(e->Last, got[3]);
    EXPECT_EQ(pool->Items[got[2]].Prev, got[1]);
    // Middle, then first: the used list stays linked; the last given back is the first taken.
    e->ReleaseEle(got[1]);
    e->ReleaseEle(got[0]);
    EXPECT_EQ(e->First, got[2]);
    EXPECT_EQ(pool->Items[got[2]].Prev, -1);
    EXPECT_EQ(e->NbUsed, 2);
    EXPECT_EQ(e->NbFree, 2);
    EXPECT_EQ(e->FreeLast, got[1]);
    EXPECT_EQ(e->AllocEle(), got[0]);
    EXPECT_EQ(e->AllocEle(), got[1]);
    EXPECT_EQ(e->Last, got[1]);
    e->ReleaseEle(-1);
    EXPECT_EQ(e->NbUsed, 4);
    EXPECT_EQ(pool->Items.GetArrayPtr(), array);
    // Nothing live: nothing to release.
    for (s16 i : got) e->ReleaseEle(i);
    e->ReleaseEle(got[0]);
    EXPECT_EQ(e->NbUsed, 0);
    EXPECT_EQ(e->NbFree, 4);
}

TEST_F(ParticlesManager_ZTest, TheLeastRecentlyUsedEntryIsStrictlyOlderThanTheLimit) {
    const struct {
        const char* rule;
        std::vector<f32> times;  // entries in use, fetched at these clock times
        f32 now;
        s32 lru;
    } cases[] = {
        {"the oldest", {3.0f, 1.0f, 2.0f}, 6.0f, 1},
        {"equally old: the first", {1.0f, 1.0f}, 6.0f, 0},
        {"exactly the limit: none", {4.0f}, 6.0f, -1},
        {"younger: none", {5.0f, 4.5f}, 6.0f, -1},
    };
    for (const auto& c : cases) {
        pool = std::make_unique<Pool>();
        for (f32 t : c.times) pool->Entries[InUse(2)].Time = t;
        pool->Time = c.now;
        EXPECT_EQ(pool->GetLRUObjectEntry(2.0f), c.lru) << c.rule;
    }
    // Only entries in use count.
    pool = std::make_unique<Pool>();
    pool->NewObjectEntry(3);
    pool->Time = 9.0f;
    EXPECT_EQ(pool->GetLRUObjectEntry(2.0f), -1);
}

TEST_F(ParticlesManager_ZTest, AnIdleEntryGivesItsItemsBackAndRestartsEmptyWithItsCapacity) {
    const s32 idle = InUse(100);
    Pool::Entry* e = pool->UpdateObjectEntry(idle);
    for (int i = 0; i < 30; ++i) e->AllocEle();
    pool->Update(2.5f);
    const s32 items = pool->Items.GetSize();
    // 118 items, 18 free: the new entry of 50 takes the idle one's 100 instead of growing.
    const s32 other = InUse(50);
    EXPECT_EQ(pool->Items.GetSize(), items);
    EXPECT_EQ(pool->Entries[other].State, Pool::STATE_INUSE);
    const Pool::Entry& r = pool->Entries[idle];
    EXPECT_EQ(r.State, Pool::STATE_RESERVED);
    EXPECT_EQ(r.GetArrayPtr(), nullptr);
    EXPECT_EQ(r.NbUsed + r.NbFree, 100);  // its counts stay
    EXPECT_EQ(pool->NbFree, 18 + 100 - 50);
    // Its next fetch takes the same capacity, empty.
    bool reallocated = false;
    Pool::Entry* again = pool->UpdateObjectEntry(idle, &reallocated);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(reallocated);
    EXPECT_EQ(again->NbUsed, 0);
    EXPECT_EQ(again->NbFree, 100);
    EXPECT_EQ(again->First, -1);
    // Releasing a reclaimed entry only marks it free.
    pool->Update(5.0f);
    InUse(200);
    ASSERT_EQ(pool->Entries[idle].State, Pool::STATE_RESERVED);
    const s16 freeBefore = pool->NbFree;
    pool->ReleaseObjectEntry(idle);
    EXPECT_EQ(pool->Entries[idle].State, Pool::STATE_FREE);
    EXPECT_EQ(pool->NbFree, freeBefore);
}

TEST_F(ParticlesManager_ZTest, PastTheItemLimitTheFetchFailsAndTheNextFrameRetries) {
    // Two entries fill most of the pool; the first then goes idle.
    const s32 a = InUse(15000);
    const s32 b = InUse(15000);
    ASSERT_NE(pool->UpdateObjectEntry(b), nullptr);
    const s32 items = pool->Items.GetSize();
    pool->Update(3.0f);
    pool->UpdateObjectEntry(b);  // b stays young
    const s32 big = pool->NewObjectEntry(30000);
    const void* array = pool->Items.GetArrayPtr();
    EXPECT_EQ(pool->UpdateObjectEntry(big), nullptr);
    EXPECT_EQ(pool->Entries[big].State, Pool::STATE_RESERVED);
    EXPECT_EQ(pool->Entries[a].State, Pool::STATE_RESERVED);  // reclaimed, and it stays so
    EXPECT_EQ(pool->Entries[b].State, Pool::STATE_INUSE);
    EXPECT_EQ(pool->Items.GetSize(), items);
    EXPECT_EQ(pool->Items.GetArrayPtr(), array);
    // Once b is given back, the next frame's fetch succeeds.
    pool->ReleaseObjectEntry(b);
    EXPECT_NE(pool->UpdateObjectEntry(big), nullptr);
    EXPECT_LE(pool->Items.GetSize(), Pool::MaxItems);
}

TEST_F(ParticlesManager_ZTest, MinimizeTrimsOnlyTrailingFreeItemsAndDropsTrailingFreeEntries) {
    const s32 a = InUse(20);   // items 0.. of the first growth
    const s32 b = InUse(20);
    const s32 c = InUse(20);
    (void)a;
    pool->ReleaseObjectEntry(c);
    pool->ReleaseObjectEntry(b);
    const s32 before = pool->Items.GetSize();
    EXPECT_EQ(pool->Minimize(), 1);
    // a holds items in the first growth: everything after its last item goes.
    s32 highest = -1;
    const Pool::Entry& ea = pool->Entries[a];
    for (s16 i = ea.FreeFirst; i >= 0; i = pool->Items[i].Next) highest = std::max<s32>(highest, i);
    EXPECT_LT(pool->Items.GetSize(), before);
    EXPECT_EQ(pool->Items.GetSize(), highest + 1);
    EXPECT_EQ(pool->Items.GetSpare(), 0);
    EXPECT_EQ(ListLength(pool->FreeFirst), pool->NbFree);
    EXPECT_EQ(pool->Entries.GetSize(), 1);
    EXPECT_EQ(pool->Entries.GetSpare(), 0);
    // Everything free: both arrays empty.
    pool->ReleaseObjectEntry(a);
    pool->Minimize();
    EXPECT_EQ(pool->Items.GetSize(), 0);
    EXPECT_EQ(pool->Items.GetArrayPtr(), nullptr);
    EXPECT_EQ(pool->Entries.GetSize(), 0);
    EXPECT_EQ(pool->NbFree, 0);
    EXPECT_EQ(pool->FreeFirst, -1);
    EXPECT_EQ(pool->FreeLast, -1);
    // And the pool still works.
    EXPECT_GE(InUse(8), 0);
}

TEST_F(ParticlesManager_ZTest, MinimizeWithALiveLastItemTrimsNothingButFreesSpareRoom) {
    const s32 a = InUse(3);  // 2 + 16 + 3 = 21 items, a holds the first 3
    pool->ReleaseObjectEntry(a);
    const s32 b = InUse(21);  // all of them: the last item is b's
    ASSERT_EQ(pool->NbFree, 0);
    pool->NewObjectEntry(5);
    const s32 freeEntry = pool->NewObjectEntry(5);
    pool->ReleaseObjectEntry(freeEntry);
    const s32 items = pool->Items.GetSize();
    pool->Minimize();
    EXPECT_EQ(pool->Items.GetSize(), items);
    EXPECT_EQ(pool->Items.GetSpare(), 0);
    EXPECT_EQ(pool->Entries.GetSize(), 2);  // the trailing free entry dropped, the reserved one kept
    EXPECT_EQ(pool->Entries.GetSpare(), 0);
    EXPECT_EQ(pool->Entries[b].State, Pool::STATE_INUSE);
}

TEST_F(ParticlesManager_ZTest, MinimizeReclaimsIdleEntries) {
    const s32 a = InUse(10);
    pool->Update(3.0f);
    pool->Minimize();
    EXPECT_EQ(pool->Entries[a].State, Pool::STATE_RESERVED);
    EXPECT_EQ(pool->Items.GetSize(), 0);  // every item was free once a gave them back
    EXPECT_NE(pool->UpdateObjectEntry(a), nullptr);
    EXPECT_EQ(pool->Entries[a].NbFree, 10);
}

TEST_F(ParticlesManager_ZTest, TheClockWrapKeepsTheAgesOfTheEntriesInUse) {
    const s32 used = InUse(2);
    const s32 reserved = pool->NewObjectEntry(2);
    pool->Update(9.0f);
    pool->UpdateObjectEntry(used);  // fetched at 9
    pool->Entries[reserved].Time = 9.0f;
    pool->Update(1.5f);
    EXPECT_EQ(pool->Time, 0.5f);
    EXPECT_EQ(pool->Entries[used].Time, -1.0f);
    EXPECT_EQ(pool->Time - pool->Entries[used].Time, 1.5f);
    EXPECT_EQ(pool->Entries[reserved].Time, 9.0f);  // rewritten at its first fetch
}

}  // namespace

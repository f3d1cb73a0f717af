// The console renderer's transient block pool: sizes, first fit, exhaustion, bad handles, reset.
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {
// The pool's observable state: the used handles in address order with their addresses, the bytes
// in use and the free head.
struct PoolState {
    std::vector<std::pair<s32, u32>> used;
    u32 inUse;
    s32 freeHead;
    bool operator==(const PoolState&) const = default;
};
// Follows the used chain from its head through each record's next until a negative index ends it.
// Comparing two of these snapshots shows whether a call moved, added or dropped a block, or
// changed the byte count or the free head.
PoolState State(const GCRenderer_Z& r) {
    const GCRenderer_Z::BlockPool_Z& p = r.GetBlockPool();
    PoolState s{{}, p.GetInUse(), p.GetFreeHead()};
    for (s32 h = p.GetUsedHead(); h >= 0; h = p.GetBlock(h).next) s.used.push_back({h, p.GetBlock(h).address});
    return s;
}
}  // namespace

TEST_F(GCRenderer_ZTest, BlockSizesRoundToThirtyTwoBytes) {
    struct Case {
        s32 size;
        s16 handle;
        u32 inUse;
    } cases[] = {{1, 0, 32}, {32, 0, 32}, {33, 0, 64}, {262144, 0, 262144}, {262145, -1, 0}, {0, -1, 0},
                 {-1, -1, 0}, {-40, -1, 0}};
    for (const Case& c : cases) {
        // Each case starts from an empty pool, so a successful request gets record 0 at the very
        // start of the memory. 262144 bytes fill the pool exactly; one byte more cannot be met and
        // leaves nothing in use.
        R->ResetBlockPool();
        EXPECT_EQ(R->AllocBlock(c.size), c.handle) << c.size;
        EXPECT_EQ(R->GetBlockPool().GetInUse(), c.inUse) << c.size;
        if (c.handle >= 0) {
            EXPECT_EQ(R->GetBlockPtr(c.handle), R->GetBlockPool().GetHostStart()) << c.size;
        }
    }
    R->ResetBlockPool();
    const s16 a = R->AllocBlock(100);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(R->GetBlockPtr(a)) % 32, 0u);
}

TEST_F(GCRenderer_ZTest, FreedFirstBlockIsReusedFirst) {
    const s16 a = R->AllocBlock(64);
    const s16 b = R->AllocBlock(64);
    void* first = R->GetBlockPtr(a);
    R->FreeBlock(a);
    // 40 rounds up to 64, so this block fills the gap left by a exactly. The next 64 bytes find no
    // room before b and land right behind it.
    const s16 c = R->AllocBlock(40);  // fits the gap before b
    EXPECT_EQ(R->GetBlockPtr(c), first);
    const s16 d = R->AllocBlock(64);  // does not: after b
    EXPECT_EQ(static_cast<u8*>(R->GetBlockPtr(d)), static_cast<u8*>(R->GetBlockPtr(b)) + 64);
    EXPECT_EQ(R->GetBlockPool().GetInUse(), 64u + 64u + 64u);
}

TEST_F(GCRenderer_ZTest, RecordsRunOutBeforeBytes) {
    // 256 blocks of 32 bytes take only 8192 of the 262144 bytes, so the next request fails for
    // want of a record, not of memory.
    for (s32 i = 0; i < 256; ++i) ASSERT_EQ(R->AllocBlock(32), i);
    const PoolState full = State(*R);
    EXPECT_EQ(R->AllocBlock(32), -1);
    EXPECT_EQ(State(*R), full);
    EXPECT_LT(R->GetBlockPool().GetInUse(), 262144u);
}

TEST_F(GCRenderer_ZTest, BadHandlesChangeNothing) {
    MemAssertCapture reports;
    // An empty pool ignores every handle.
    const PoolState empty = State(*R);
    // With nothing in use even 256 goes unreported; the same handle is reported further down, once
    // a block is live.
    for (s32 h : {-1, -2, 0, 5, 256}) R->FreeBlock(h);
    EXPECT_EQ(State(*R), empty);
    EXPECT_TRUE(reports.records.empty());

    const s16 a = R->AllocBlock(64);
    const s16 b = R->AllocBlock(96);
    // b stays allocated so that the pool is not empty, while a becomes a stale handle that must be
    // refused like one never given out, such as 7.
    R->FreeBlock(a);
    const PoolState before = State(*R);
    struct Case {
        s32 handle;
        bool reported;
    } cases[] = {{-1, false}, {-2, false}, {-32768, false}, {256, true}, {1000, true}, {a, true}, {7, true}};
    for (const Case& c : cases) {
        reports.Clear();
        R->FreeBlock(c.handle);
        EXPECT_EQ(State(*R), before) << c.handle;
        EXPECT_EQ(R->GetBlockPtr(c.handle), nullptr) << c.handle;
        // FreeBlock and GetBlockPtr each report a bad handle once, hence two records; negative
        // handles are ignored silently by both.
        EXPECT_EQ(reports.records.size(), c.reported ? 2u : 0u) << c.handle;  // the free and the address
        for (const auto& r : reports.records) EXPECT_EQ(r.expression, ARAMX_HANDLE_CHECK);
    }
    EXPECT_NE(R->GetBlockPtr(b), nullptr);
}

TEST_F(GCRenderer_ZTest, ResetRelinksEveryRecord) {
    for (s32 i = 0; i < 10; ++i) R->AllocBlock(1000);
    // Freeing from the middle puts records 3 and 7 back out of index order, so the check of the
    // links below proves that the reset rebuilt the whole chain.
    R->FreeBlock(3);
    R->FreeBlock(7);
    const u32 inUse = R->GetBlockPool().GetInUse();
    R->ResetBlockPool();
    // BlockPoolUsed keeps the amount in use just before the reset: eight remaining blocks of 1000
    // rounded to 1024, or 8192 bytes.
    EXPECT_EQ(R->BlockPoolUsed, inUse);
    const GCRenderer_Z::BlockPool_Z& p = R->GetBlockPool();
    EXPECT_EQ(p.GetUsedHead(), -1);
    EXPECT_EQ(p.GetFreeHead(), 0);
    EXPECT_EQ(p.GetInUse(), 0u);
    for (s32 i = 0; i < 256; ++i) {
        EXPECT_EQ(p.GetBlock(i).flags, 0u) << i;
        EXPECT_EQ(p.GetBlock(i).next, i < 255 ? i + 1 : -1) << i;
    }
    for (s32 i = 0; i < 4; ++i) EXPECT_EQ(R->AllocBlock(50), i);
    EXPECT_EQ(R->GetBlockPtr(0), p.GetHostStart());
}

TEST_F(GCRenderer_ZTest, ShutFreesThePoolAndInitMakesItAgain) {
    ASSERT_GE(R->AllocBlock(64), 0);
    R->Shut();
    EXPECT_FALSE(R->GetBlockPool().IsInitialised());
    EXPECT_EQ(R->GetBlockPool().GetInUse(), 0u);
    // Without its memory the pool refuses a request with -1, as it does when full; after Init the
    // numbering starts at 0 again.
    EXPECT_EQ(R->AllocBlock(64), -1);
    ASSERT_TRUE(R->Init(640, 480));
    EXPECT_EQ(R->AllocBlock(64), 0);
}

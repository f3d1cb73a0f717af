#include "Engine/Core/S_Malloc_Z.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Tests/Support/AssertCapture.h"

namespace {

alignas(4096) u8 g_Region[1 << 20];

constexpr u32 kDir = sizeof(s_FREE_MEM_BUCKETS);

class S_Malloc_Z : public ::testing::Test {
protected:
    void Fresh(u32 size) { s_Init(g_Region, size); }
    // Offset of a pointer from the region start.
    static u32 Off(const void* p) { return static_cast<u32>(static_cast<const u8*>(p) - g_Region); }
    static s_MEM_BLOCK* Header(const void* p) { return s_GetHeader(p); }
    static u32 SizeOf(const void* p) { return s_GetBlockSize(s_GetHeader(p)); }
    static const s_MEM_BLOCK* BlockAt(u32 address) { return static_cast<const s_MEM_BLOCK*>(s_HeapPointer(address)); }
    MemAssertCapture capture;
};

TEST_F(S_Malloc_Z, BucketOfFollowsTheSizeTable) {
    struct Case {
        u32 x, bucket;
    } cases[] = {{0, 0},      {31, 0},     {32, 1},     {63, 1},     {64, 2},       {127, 2},
                 {128, 3},    {255, 3},    {256, 4},    {511, 4},    {512, 5},      {1023, 5},
                 {1024, 6},   {2047, 6},   {2048, 7},   {4095, 7},   {4096, 8},     {8191, 8},
                 {8192, 9},   {65535, 9},  {65536, 9},  {0xFFFFFFF8u, 9}};
    for (const Case& c : cases) EXPECT_EQ(s_BucketOf(c.x), c.bucket) << c.x;
}

TEST_F(S_Malloc_Z, FreshHeapIsOneFreeBlock) {
    struct Case {
        u32 heap, bucket;
    } cases[] = {{8248, 9}, {8247, 8}, {1 << 20, 9}};
    for (const Case& c : cases) {
        Fresh(c.heap);
        s_FREE_MEM_BUCKETS* d = s_GetDirectory();
        EXPECT_EQ(s_GetNbFreeBlocks(), 1u);
        EXPECT_EQ(d->count[c.bucket], 1u) << c.heap;
        EXPECT_EQ(d->capacity, 16u);
        EXPECT_EQ(s_GetFreeMem(), c.heap - kDir);
        EXPECT_EQ(s_GetLargestFree(), c.heap - kDir);
        EXPECT_EQ(s_GetBucketEntry(c.bucket, 0), s_HeapAddress(g_Region) + kDir);
        EXPECT_EQ(s_BestFitLimit(), s_HeapAddress(g_Region) + (c.heap / 10) * 8);
    }
}

TEST_F(S_Malloc_Z, RegionTooSmallForABlockLeavesTheHeapUnset) {
    Fresh(40);
    EXPECT_FALSE(s_IsInitialised());
    EXPECT_EQ(s_malloc(4, 4), nullptr);
    EXPECT_EQ(s_VerifyMem(), 1);  // no directory
    EXPECT_EQ(s_GetNbFreeBlocks(), 0u);
}

TEST_F(S_Malloc_Z, AlignmentZeroBehavesAsFour) {
    Fresh(65536);
    void* a = s_malloc(10, 0);
    Fresh(65536);
    void* b = s_malloc(10, 4);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Off(a), kDir + 8);
    EXPECT_EQ(Header(a)->w1 >> 29, 0u);
    EXPECT_NE(s_malloc(0, 4), nullptr);  // a request of 0 bytes still yields a block
}

TEST_F(S_Malloc_Z, AlignedBlocksKeepTheirPaddingWord) {
    Fresh(65536);
    for (u32 align : {8u, 16u, 64u, 512u}) {
        u8* p = static_cast<u8*>(s_malloc(20, align));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
        EXPECT_EQ(4u << (Header(p)->w1 >> 29), align);
        EXPECT_EQ(s_GetUsableSize(p) >= 20, true);
        std::memset(p, 0xAB, 20);
    }
    EXPECT_EQ(s_VerifyMem(), 1);
}

TEST_F(S_Malloc_Z, InvalidAlignmentIsRefusedWithAReport) {
    Fresh(65536);
    for (u32 align : {12u, 20u, 1024u, 768u}) {
        capture.Clear();
        EXPECT_EQ(s_malloc(16, align), nullptr) << align;
        ASSERT_EQ(capture.records.size(), 1u);
        EXPECT_EQ(capture.records[0].message, "Memory error: invalid alignment !");
    }
    EXPECT_NE(s_malloc(16, 2), nullptr);  // rounded up to 4
    EXPECT_EQ(s_GetNbFreeBlocks(), 1u);
}

TEST_F(S_Malloc_Z, OverflowingSizesFailAndChangeNothing) {
    Fresh(65536);
    u32 freeBefore = s_GetFreeMem();
    for (u32 size : {0xFFFFFFFFu, 0xFFFFFFFCu, 0xFFFFFFF0u, 0x80000000u, 65536u})
        for (u32 align : {4u, 512u}) {
            EXPECT_EQ(s_malloc(size, align), nullptr) << size;
            EXPECT_EQ(s_malloc_end(size, align), nullptr) << size;
        }
    u8* p = static_cast<u8*>(s_malloc(64, 4));
    std::memset(p, 7, 64);
    EXPECT_EQ(s_realloc(p, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(p[63], 7);
    s_free(p);
    EXPECT_EQ(s_GetFreeMem(), freeBefore);
    EXPECT_EQ(s_GetNbFreeBlocks(), 1u);
}

TEST_F(S_Malloc_Z, SmallSlackStaysInTheBlock) {
    Fresh(65536);
    void* a = s_malloc(64, 4);
    void* b = s_malloc(64, 4);
    void* c = s_malloc(64, 4);
    ASSERT_EQ(SizeOf(b), 72u);
    s_free(b);  // a 72-byte hole between a and c
    EXPECT_EQ(s_GetNbFreeBlocks(), 2u);
    void* d = s_malloc(40, 4);  // 48 used, 24 left: stays in the block
    EXPECT_EQ(d, b);
    EXPECT_EQ(SizeOf(d), 72u);
    EXPECT_EQ(s_GetNbFreeBlocks(), 1u);
    s_free(d);
    void* e = s_malloc(24, 4);  // 32 used, 40 left: a new free block
    EXPECT_EQ(e, b);
    EXPECT_EQ(SizeOf(e), 32u);
    EXPECT_EQ(s_GetNbFreeBlocks(), 2u);
    EXPECT_EQ(s_GetDirectory()->count[1], 1u);  // the 40-byte block: x = 32
    (void)a, (void)c;
    EXPECT_EQ(s_VerifyMem(), 1);
}

TEST_F(S_Malloc_Z, AllocEndUsesTheWholeBlockOrCutsItsTop) {
    Fresh(8248);  // one block of 8,200
    u8* p = static_cast<u8*>(s_malloc_end(8160, 4));  // need 8,168: 8,200 <= need + 32
    EXPECT_EQ(Off(p), kDir + 8);
    EXPECT_EQ(s_GetNbFreeBlocks(), 0u);

    Fresh(65536);
    u8* q = static_cast<u8*>(s_malloc_end(100, 64));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 64, 0u);
    EXPECT_EQ(Off(q), ((65536u - 100) & ~63u));
    EXPECT_LE(Off(q) + 100, 65536u);
    EXPECT_EQ(s_GetNbFreeBlocks(), 1u);
    EXPECT_EQ(s_GetLargestFree(), Off(q) - 8 - kDir);  // the free block stays below
    EXPECT_EQ(s_GetAllocatedMem(), 100u);
    s_free(q);
    EXPECT_EQ(s_GetFreeMem(), 65536u - kDir);
    EXPECT_EQ(s_VerifyMem(), 1);
}

TEST_F(S_Malloc_Z, BestFitBelowTheLimitLowestFitAbove) {
    for (bool highHole : {true, false}) {
        Fresh(100000);  // best-fit limit at 80,000
        u8* low = static_cast<u8*>(s_malloc(192, 4));  // 200-byte block
        s_malloc(16, 4);
        u32 filler = highHole ? 80000u : 20000u;
        s_malloc(filler, 4);
        u8* exact = static_cast<u8*>(s_malloc(112, 4));  // 120-byte block
        s_malloc(16, 4);
        ASSERT_EQ(s_HeapAddress(exact) >= s_BestFitLimit(), highHole);
        s_free(low);
        s_free(exact);
        void* p = s_malloc(108, 4);  // need 116: 120 fits best
        EXPECT_EQ(p, highHole ? low : exact);
    }
}

TEST_F(S_Malloc_Z, FreeingCoalescesWithBothNeighbours) {
    Fresh(65536);
    void* a = s_malloc(100, 4);
    void* b = s_malloc(200, 4);
    void* c = s_malloc(300, 4);
    void* guard = s_malloc(16, 4);
    u32 total = SizeOf(a) + SizeOf(b) + SizeOf(c);
    s_free(a);
    s_free(c);
    EXPECT_EQ(s_GetNbFreeBlocks(), 3u);
    s_free(b);
    EXPECT_EQ(s_GetNbFreeBlocks(), 2u);
    EXPECT_EQ(SizeOf(s_malloc(total - 8, 4)), total);  // the merged block, reused whole
    (void)guard;
    EXPECT_EQ(s_VerifyMem(), 1);
}

TEST_F(S_Malloc_Z, ReallocMovesWheneverAnotherBlockFits) {
    Fresh(65536);
    u8* p = static_cast<u8*>(s_malloc(100, 4));
    for (u32 i = 0; i < 100; ++i) p[i] = static_cast<u8>(i);
    u8* bigger = static_cast<u8*>(s_realloc(p, 400));
    EXPECT_NE(bigger, p);
    for (u32 i = 0; i < 100; ++i) ASSERT_EQ(bigger[i], i);
    u8* smaller = static_cast<u8*>(s_realloc(bigger, 40));
    EXPECT_NE(smaller, bigger);
    for (u32 i = 0; i < 40; ++i) ASSERT_EQ(smaller[i], i);
    EXPECT_EQ(s_realloc(nullptr, 10), nullptr);
    s_free(nullptr);
    EXPECT_EQ(s_VerifyMem(), 1);
}

TEST_F(S_Malloc_Z, ReallocInPlaceOnlyWhenNothingElseFits) {
    Fresh(8248);
    u8* p = static_cast<u8*>(s_malloc(8000, 4));  // 8,008 used, 192 free above
    std::memset(p, 0x5A, 8000);
    EXPECT_EQ(s_realloc(p, 4000), p);  // shrinks; the tail joins the free block above
    EXPECT_EQ(SizeOf(p), 4008u);
    EXPECT_EQ(s_GetNbFreeBlocks(), 1u);
    EXPECT_EQ(s_GetLargestFree(), 8200u - 4008u);
    EXPECT_EQ(s_GetAllocatedMem(), 8000u - 8008u + 4000u);
    EXPECT_EQ(s_realloc(p, 6000), p);  // grows into the free block above
    EXPECT_EQ(SizeOf(p), 6008u);
    EXPECT_EQ(p[3999], 0x5A);
    EXPECT_EQ(s_realloc(p, 9000), nullptr);  // the block stays valid
    EXPECT_EQ(SizeOf(p), 6008u);
    EXPECT_EQ(s_TestIntegrity(Header(p)), 1);  // no 8,200-byte free block for s_VerifyMem here
}

// 22 blocks of 24 bytes in a row; freeing every other one leaves holes in bucket 0.
std::vector<void*> SmallRow(u32 n) {
    std::vector<void*> row;
    for (u32 i = 0; i < n; ++i) row.push_back(s_malloc(16, 4));
    return row;
}

TEST_F(S_Malloc_Z, BucketStorageGrowsOnTheEleventhBlock) {
    Fresh(65536);
    std::vector<void*> row = SmallRow(23);
    for (u32 i = 0; i < 10; ++i) s_free(row[2 * i]);
    EXPECT_EQ(s_GetDirectory()->count[0], 10u);
    EXPECT_EQ(s_GetDirectory()->capacity, 16u);
    EXPECT_FALSE(s_StorageInHeap());
    s_free(row[20]);
    EXPECT_EQ(s_GetDirectory()->capacity, 24u);
    EXPECT_TRUE(s_StorageInHeap());
    EXPECT_NE(s_GetDirectory()->storage, 0u);
    EXPECT_EQ(s_GetDirectory()->count[0], 11u);
    EXPECT_EQ(s_VerifyMem(), 1);
    for (u32 i = 0; i < 11; ++i) EXPECT_EQ(SizeOf(s_malloc(16, 4)), 24u);  // the holes are reused
}

TEST_F(S_Malloc_Z, BucketStorageThatCannotGrowStopsTheProgram) {
    EXPECT_DEATH(
        {
            Fresh(700);
            std::vector<void*> row = SmallRow(22);
            for (u32 i = 0; i < 11; ++i) s_free(row[2 * i]);
        },
        "no room to grow the free-block index");
}

TEST_F(S_Malloc_Z, VerifyMemOnSoundAndDamagedHeaps) {
    Fresh(65536);
    void* a = s_malloc(100, 4);
    void* b = s_malloc(100, 4);
    s_malloc(100, 4);
    s_free(a);
    EXPECT_EQ(s_VerifyMem(), 1);
    s_MEM_BLOCK* h = Header(b);
    u32 saved = h->w1;
    h->w1 += 1;  // the next link now points 4 bytes further
    EXPECT_EQ(s_VerifyMem(), 0);
    h->w1 = saved;
    EXPECT_EQ(s_VerifyMem(), 1);
}

TEST_F(S_Malloc_Z, WithoutAnEightKilobyteFreeBlockTheWalksFindNothing) {
    Fresh(8248);
    void* p = s_malloc(8000, 4);
    ASSERT_EQ(s_GetDirectory()->count[9], 0u);
    EXPECT_EQ(s_VerifyMem(), 0);
    s_MarkMem(1);
    EXPECT_EQ(Header(p)->w0 & 0x40000000u, 0u);
    EXPECT_EQ(s_ShowUnMarkedMem(), 0);

    Fresh(65536);
    void* q = s_malloc(100, 4);
    void* r = s_malloc(100, 4);
    s_MarkMem(1);
    EXPECT_NE(Header(q)->w0 & 0x40000000u, 0u);
    EXPECT_EQ(s_ShowUnMarkedMem(), 0);
    s_malloc(50, 4);
    EXPECT_EQ(s_ShowUnMarkedMem(), 1);  // allocated since the mark
    s_MarkMem(0);
    EXPECT_EQ(s_ShowUnMarkedMem(), 3);
    (void)r;
}

TEST_F(S_Malloc_Z, RangeQueriesFormatTheOverlappingBlocks) {
    Fresh(65536);
    void* a = s_malloc(100, 4);
    void* b = s_malloc(200, 4);
    u32 low = s_HeapAddress(a), high = s_HeapAddress(b) + 50;
    EXPECT_EQ(s_getnbfindalloc(low, high), 2);
    EXPECT_EQ(s_getnbfindalloc(high + 300, high + 400), 0);
    char text[64];
    std::vector<std::string> lines;
    for (s32 i = 0; i < 2; ++i) {
        EXPECT_GT(s_getfindalloc(i, text, sizeof text, low, high), 0);
        lines.push_back(text);
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines[0], "| Size : 100/108 |\n");
    EXPECT_EQ(lines[1], "| Size : 200/208 |\n");
    EXPECT_EQ(s_getfindalloc(2, text, sizeof text, low, high), 0);
}

// A test that damages a chosen block's previous link, so that it fails the block check.
void BreakPrevLink(const void* user) {
    s_MEM_BLOCK* h = s_GetHeader(user);
    h->w0 = (h->w0 & 0xC0000000u) | ((h->w0 + 2) & 0x3FFFFFFFu);
}

TEST_F(S_Malloc_Z, IntegrityFailuresAreReportedAndRefused) {
    struct Case {
        const char* message;
        s32 line;
    } expected[] = {{"Memory error: Free of an invalid block !", 1412},
                    {"Memory Integrity Error (Alloc) !", 1462},
                    {"Memory Integrity Error (Alloc End)!", 1537},
                    {"Memory Integrity Error (Realloc) !", 1659}};
    // Free twice: the block is listed once, the heap unchanged.
    Fresh(65536);
    void* a = s_malloc(100, 4);
    s_malloc(16, 4);
    s_free(a);
    u32 freeBlocks = s_GetNbFreeBlocks(), freeMem = s_GetFreeMem();
    s_free(a);
    EXPECT_EQ(s_GetNbFreeBlocks(), freeBlocks);
    EXPECT_EQ(s_GetFreeMem(), freeMem);
    EXPECT_EQ(s_VerifyMem(), 1);
    s32 stackWord = 0;
    s_free(&stackWord);  // not a heap pointer at all
    // Alloc: the hole chosen by best fit is damaged.
    Fresh(65536);
    void* hole = s_malloc(100, 4);
    s_malloc(16, 4);
    s_free(hole);
    BreakPrevLink(static_cast<u8*>(hole));
    EXPECT_EQ(s_malloc(100, 4), nullptr);
    // Alloc end: the largest block is damaged.
    Fresh(65536);
    void* top = s_malloc(100, 4);
    u32 largest = s_GetBucketEntry(9, 0);
    (void)top;
    s_MEM_BLOCK* h = static_cast<s_MEM_BLOCK*>(s_HeapPointer(largest));
    h->w0 = (h->w0 & 0xC0000000u) | ((h->w0 + 2) & 0x3FFFFFFFu);
    EXPECT_EQ(s_malloc_end(100, 4), nullptr);
    // Realloc: the block itself is damaged.
    Fresh(65536);
    void* r = s_malloc(100, 4);
    s_malloc(16, 4);
    BreakPrevLink(s_malloc(16, 4));
    void* r2 = s_malloc(16, 4);
    BreakPrevLink(r2);
    EXPECT_EQ(s_realloc(r2, 10), nullptr);
    (void)r;

    ASSERT_EQ(capture.records.size(), 5u);
    const MemAssertRecord* got[] = {&capture.records[0], &capture.records[2], &capture.records[3],
                                    &capture.records[4]};
    EXPECT_EQ(capture.records[1].message, expected[0].message);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i]->message, expected[i].message);
        EXPECT_EQ(got[i]->expression, "s_QuickTestIntegrity(block)");
        EXPECT_EQ(got[i]->file, "S_MALLOC");
        EXPECT_EQ(got[i]->line, expected[i].line);
    }
}

TEST_F(S_Malloc_Z, StatisticsFollowAllocationsAndFrees) {
    Fresh(65536);
    void* a = s_malloc(10, 4);  // counts the rounded request
    void* b = s_malloc(100, 64);
    EXPECT_EQ(s_GetAllocatedMem(), 112u);
    EXPECT_EQ(s_GetFreeMem(), 65536u - kDir - SizeOf(a) - SizeOf(b));
    s_free(a);
    EXPECT_EQ(s_GetAllocatedMem(), 112u - 12u);  // less the usable size of the freed block
    (void)b;
}

}  // namespace

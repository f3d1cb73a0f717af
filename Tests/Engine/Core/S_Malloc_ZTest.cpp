/*
 * Exercises a heap laid over one static region: a directory of ten size buckets at the start, then
 * blocks linked to their neighbours by two header words. Small tests fix single rules such as
 * rounding, splitting, merging, alignment and refusal of damaged blocks, with offsets worked out
 * by hand. A final test replays a long pseudo-random trace through the heap and through
 * ReferenceHeap, a plain model that must choose the same address at every step. The heap is global
 * state, so a test calls Fresh before it allocates, and pointers from before that call are dead.
 */
#include "Engine/Core/S_Malloc_Z.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "Tests/Support/AssertCapture.h"

namespace {

// The region's own alignment exceeds the largest block alignment, 512, so an aligned offset from
// its start is also an aligned address.
alignas(4096) u8 g_Region[1 << 20];

// This comes to 48 bytes: a heap of 8,248 bytes starts with one block of 8,200.
constexpr u32 kDir = sizeof(s_FREE_MEM_BUCKETS);

class S_Malloc_Z : public ::testing::Test {
protected:
    void Fresh(u32 size) { s_Init(g_Region, size); }
    // Offset of a pointer from the region start.
    static u32 Off(const void* p) { return static_cast<u32>(static_cast<const u8*>(p) - g_Region); }
    static s_MEM_BLOCK* Header(const void* p) { return s_GetHeader(p); }
    static u32 SizeOf(const void* p) { return s_GetBlockSize(s_GetHeader(p)); }
    static const s_MEM_BLOCK* BlockAt(u32 address) { return static_cast<const s_MEM_BLOCK*>(s_HeapPointer(address)); }
    // Collects the reports of failed heap checks in the order they occur, so tests can compare
    // their text.
    MemAssertCapture capture;
};

// The argument is a block's size less its 8-byte header. Bucket 0 takes values below 32, bucket b
// from 1 up starts at 32 << (b - 1), and bucket 9 has no upper bound.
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
        // The division comes first and drops the remainder: 8248 / 10 * 8 is 6592.
        EXPECT_EQ(s_BestFitLimit(), s_HeapAddress(g_Region) + (c.heap / 10) * 8);
    }
}

TEST_F(S_Malloc_Z, RegionTooSmallForABlockLeavesTheHeapUnset) {
    // Forty bytes cannot hold even the 48-byte directory.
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
    // The top three bits of w1 hold k, where the alignment is 4 << k. Here k is 0, for an
    // alignment of 4.
    EXPECT_EQ(Header(a)->w1 >> 29, 0u);
    EXPECT_NE(s_malloc(0, 4), nullptr);  // a request of 0 bytes still yields a block
}

TEST_F(S_Malloc_Z, AlignedBlocksKeepTheirPaddingWord) {
    Fresh(65536);
    // These give k = 1, 2, 4 and 7; 7 is the largest value three bits can hold.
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
    // 12, 20 and 768 are multiples of 4 but not powers of two. 1024 would need k = 8, which does
    // not fit in three bits.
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
    // The sizes fail at different points. 0xFFFFFFFF wraps to 0 when rounded up to 4, 0xFFFFFFFC
    // wraps when header and alignment are added, 0xFFFFFFF0 wraps so only with alignment 512, and
    // the last two are simply larger than the heap.
    for (u32 size : {0xFFFFFFFFu, 0xFFFFFFFCu, 0xFFFFFFF0u, 0x80000000u, 65536u})
        for (u32 align : {4u, 512u}) {
            EXPECT_EQ(s_malloc(size, align), nullptr) << size;
            EXPECT_EQ(s_malloc_end(size, align), nullptr) << size;
        }
    u8* p = static_cast<u8*>(s_malloc(64, 4));
    std::memset(p, 7, 64);
    // A failed realloc must leave the old block allocated with its contents, so p is still read
    // and freed below.
    EXPECT_EQ(s_realloc(p, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(p[63], 7);
    s_free(p);
    EXPECT_EQ(s_GetFreeMem(), freeBefore);
    EXPECT_EQ(s_GetNbFreeBlocks(), 1u);
}

// What is left after an allocation becomes a free block of its own from 32 bytes up; a smaller
// rest stays inside the allocated block.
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
    // 65536 - 100 = 65436 rounds down to 65408, a multiple of 64. The header sits at 65400, so the
    // free block below keeps 65400 - 48 = 65352 bytes.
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

// Best fit picks a block first. If that block lies at or above the limit, the lowest block that
// fits is taken instead, so the same request gets the exact hole in one round and the low one in
// the other.
TEST_F(S_Malloc_Z, BestFitBelowTheLimitLowestFitAbove) {
    for (bool highHole : {true, false}) {
        Fresh(100000);  // best-fit limit at 80,000
        u8* low = static_cast<u8*>(s_malloc(192, 4));  // 200-byte block
        // The 16-byte blocks stay allocated to keep both holes from merging with free space beside
        // them.
        s_malloc(16, 4);
        u32 filler = highHole ? 80000u : 20000u;
        s_malloc(filler, 4);
        u8* exact = static_cast<u8*>(s_malloc(112, 4));  // 120-byte block
        s_malloc(16, 4);
        // The directory, the 200-byte block, the 24-byte guard and the filler put the second hole
        // at offset 80280 or 20280, on either side of 80,000.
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
    // Without this block, c would merge with the free rest of the heap as soon as it is freed.
    void* guard = s_malloc(16, 4);
    u32 total = SizeOf(a) + SizeOf(b) + SizeOf(c);
    s_free(a);
    s_free(c);
    EXPECT_EQ(s_GetNbFreeBlocks(), 3u);
    s_free(b);
    EXPECT_EQ(s_GetNbFreeBlocks(), 2u);
    // The blocks are 108 + 208 + 308 = 624 bytes. A request of 616 plus the header fills the
    // merged block exactly.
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
    // Even a shrink moves, because realloc asks for a new block before it considers the old one.
    // The copy is limited to the smaller size.
    u8* smaller = static_cast<u8*>(s_realloc(bigger, 40));
    EXPECT_NE(smaller, bigger);
    for (u32 i = 0; i < 40; ++i) ASSERT_EQ(smaller[i], i);
    // A null pointer gives null here, unlike the C library's realloc, which would allocate.
    EXPECT_EQ(s_realloc(nullptr, 10), nullptr);
    s_free(nullptr);
    EXPECT_EQ(s_VerifyMem(), 1);
}

TEST_F(S_Malloc_Z, ReallocInPlaceOnlyWhenNothingElseFits) {
    Fresh(8248);
    u8* p = static_cast<u8*>(s_malloc(8000, 4));  // 8,008 used, 192 free above
    std::memset(p, 0x5A, 8000);
    // The 192 free bytes cannot hold 4,008, so the block is cut where it stands. The 4,000 bytes
    // cut off join the 192 above.
    EXPECT_EQ(s_realloc(p, 4000), p);  // shrinks; the tail joins the free block above
    EXPECT_EQ(SizeOf(p), 4008u);
    EXPECT_EQ(s_GetNbFreeBlocks(), 1u);
    EXPECT_EQ(s_GetLargestFree(), 8200u - 4008u);
    // 8000 - 8008 wraps below zero in unsigned arithmetic and adding 4000 brings it back, to
    // 3,992.
    EXPECT_EQ(s_GetAllocatedMem(), 8000u - 8008u + 4000u);
    // The 4,192 free bytes are too few for a move, but together with the block's own 4,008 they
    // cover the 6,008 needed.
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
    // Each request takes 16 + 8 = 24 bytes, cut in turn from the bottom of the free space.
    for (u32 i = 0; i < n; ++i) row.push_back(s_malloc(16, 4));
    return row;
}

TEST_F(S_Malloc_Z, BucketStorageGrowsOnTheEleventhBlock) {
    Fresh(65536);
    // The odd blocks stay allocated, so the holes cannot merge, and blocks 21 and 22 keep the last
    // hole away from the free rest.
    std::vector<void*> row = SmallRow(23);
    for (u32 i = 0; i < 10; ++i) s_free(row[2 * i]);
    EXPECT_EQ(s_GetDirectory()->count[0], 10u);
    EXPECT_EQ(s_GetDirectory()->capacity, 16u);
    EXPECT_FALSE(s_StorageInHeap());
    // Growth starts when a block is added to a bucket already holding capacity - 6 = 10 entries.
    // The new capacity is 16 * 3 / 2 = 24.
    s_free(row[20]);
    EXPECT_EQ(s_GetDirectory()->capacity, 24u);
    EXPECT_TRUE(s_StorageInHeap());
    EXPECT_NE(s_GetDirectory()->storage, 0u);
    EXPECT_EQ(s_GetDirectory()->count[0], 11u);
    EXPECT_EQ(s_VerifyMem(), 1);
    for (u32 i = 0; i < 11; ++i) EXPECT_EQ(SizeOf(s_malloc(16, 4)), 24u);  // the holes are reused
}

// The new index needs 24 * 10 * 4 = 960 bytes plus a header. After the row, 700 - 48 - 528 = 124
// bytes remain. The death test runs this in a child process, so the parent's heap is untouched.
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
    // The low bits of w1 hold the distance to the next block in units of four bytes, below the
    // alignment bits.
    h->w1 += 1;  // the next link now points 4 bytes further
    EXPECT_EQ(s_VerifyMem(), 0);
    h->w1 = saved;
    EXPECT_EQ(s_VerifyMem(), 1);
}

TEST_F(S_Malloc_Z, WithoutAnEightKilobyteFreeBlockTheWalksFindNothing) {
    Fresh(8248);
    void* p = s_malloc(8000, 4);
    ASSERT_EQ(s_GetDirectory()->count[9], 0u);
    // The 192 bytes left fall in a lower bucket. With bucket 9 empty, s_VerifyMem returns 0
    // although nothing is damaged, and marking reaches no block.
    EXPECT_EQ(s_VerifyMem(), 0);
    s_MarkMem(1);
    // The mark is one of the two bits that w0 keeps above its 30-bit previous link.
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
    // With the marks cleared, all three allocated blocks count as unmarked.
    EXPECT_EQ(s_ShowUnMarkedMem(), 3);
    (void)r;
}

TEST_F(S_Malloc_Z, RangeQueriesFormatTheOverlappingBlocks) {
    Fresh(65536);
    void* a = s_malloc(100, 4);
    void* b = s_malloc(200, 4);
    // The range starts at a's data and ends 50 bytes into b, so partial overlap counts. Beyond b
    // there is only free space.
    u32 low = s_HeapAddress(a), high = s_HeapAddress(b) + 50;
    EXPECT_EQ(s_getnbfindalloc(low, high), 2);
    EXPECT_EQ(s_getnbfindalloc(high + 300, high + 400), 0);
    char text[64];
    std::vector<std::string> lines;
    for (s32 i = 0; i < 2; ++i) {
        EXPECT_GT(s_getfindalloc(i, text, sizeof text, low, high), 0);
        lines.push_back(text);
    }
    // Sorting keeps the check independent of the order in which blocks are listed. Each line gives
    // the requested size, then the block size with its header.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines[0], "| Size : 100/108 |\n");
    EXPECT_EQ(lines[1], "| Size : 200/208 |\n");
    EXPECT_EQ(s_getfindalloc(2, text, sizeof text, low, high), 0);
}

// A test that damages a chosen block's previous link, so that it fails the block check.
void BreakPrevLink(const void* user) {
    s_MEM_BLOCK* h = s_GetHeader(user);
    // The masks change the 30-bit link alone and carry the two flag bits over unchanged.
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
    // The second free is reported and refused; otherwise the block would be listed twice and could
    // be handed out twice.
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
    // The 108-byte hole is an exact fit and gets chosen. Its failed check ends the request, with
    // no second try in the large free block.
    EXPECT_EQ(s_malloc(100, 4), nullptr);
    // Alloc end: the largest block is damaged.
    Fresh(65536);
    void* top = s_malloc(100, 4);
    // Buckets are sorted largest first, so entry 0 of bucket 9 is the block s_malloc_end will
    // take.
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
    // Record 1 belongs to the stack pointer, the second refused free, so it is left out here and
    // compared by message alone.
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
    // Alignment padding belongs to the block but not to the allocated count. The first block takes
    // 20 bytes and ends at offset 68; the second puts its data at 128, so it spans 52 + 8 + 100 =
    // 160 bytes.
    EXPECT_EQ(s_GetFreeMem(), 65536u - kDir - SizeOf(a) - SizeOf(b));
    s_free(a);
    EXPECT_EQ(s_GetAllocatedMem(), 112u - 12u);  // less the usable size of the freed block
    (void)b;
}

// A straightforward model of the allocator's block choices, on addresses only: the blocks in an
// ordered map, the free ones in ten arrays kept sorted by size (largest first, later additions after
// equal sizes), searched by plain scans. Replaying one trace through it and through the heap must
// give the same address for every request.
class ReferenceHeap {
public:
    ReferenceHeap(u32 start, u32 size) : start_(start), end_(start + size), limit_(start + (size / 10) * 8) {
        blocks_[start + kDir] = {};
        Add(start + kDir);
    }
    u32 Malloc(u32 size, u32 alignment) {
        // need covers the worst case: an 8-byte header plus up to a - 4 bytes of padding, as
        // blocks start on multiples of 4. For 20 bytes at 64 it is 20 + 64 + 4 = 88.
        u32 a = alignment ? (alignment + 3) & ~3u : 4, n = (size + 3) & ~3u, need = n + a + 4;
        u32 block = 0;
        // Higher buckets hold larger blocks, so the first bucket with a fit has the best one. The
        // starting bucket may also hold blocks that are too small.
        for (u32 b = s_BucketOf(need - 8); b < S_NB_BUCKETS && !block; ++b) block = BestIn(b, need);
        if (!block) return 0;
        if (block >= limit_) block = FirstFit(need);
        // k must be stored before User is called, because User derives the padding from it.
        blocks_[block].k = static_cast<u32>(__builtin_ctz(a >> 2));
        u32 user = User(block);
        // The block leaves its bucket before Split shortens it, since bucket order rests on
        // current sizes.
        Remove(block);
        Split(block, n + (user - block - 8) + 8);
        Extend();
        return user;
    }
    u32 MallocEnd(u32 size, u32 alignment) {
        u32 a = alignment ? (alignment + 3) & ~3u : 4, n = (size + 3) & ~3u, need = n + a + 4;
        s32 top = S_NB_BUCKETS - 1;
        while (top >= 0 && buckets_[top].empty()) --top;
        if (top < 0 || Size(buckets_[top][0]) < need) return 0;
        u32 block = buckets_[top][0];
        Remove(block);
        // A rest of 32 bytes or less is not worth a block, so the whole one is handed out and its
        // data starts at the bottom.
        if (Size(block) <= need + 32) {
            blocks_[block].k = static_cast<u32>(__builtin_ctz(a >> 2));
            Extend();
            return User(block);
        }
        u32 user = (End(block) - n) & ~(a - 1);
        // This entry must exist before Add runs: it ends the lower block, whose size decides its
        // bucket.
        blocks_[user - 8] = {false, static_cast<u32>(__builtin_ctz(a >> 2))};
        Add(block);
        Extend();
        return user;
    }
    void Free(u32 user) {
        u32 block = BlockOf(user);
        blocks_[block].free = false;
        auto it = blocks_.find(block);
        if (it != blocks_.begin() && std::prev(it)->second.free) {
            block = std::prev(it)->first;
            // The merged block will have a new size, so the neighbour leaves its old bucket first
            // and Add files the result again.
            Remove(block);
            blocks_.erase(it);
        }
        auto next = std::next(blocks_.find(block));
        if (next != blocks_.end() && next->second.free) {
            Remove(next->first);
            blocks_.erase(next);
        }
        blocks_[block].k = 0;
        Add(block);
        Extend();
    }
    u32 Realloc(u32 user, u32 size) {
        u32 block = BlockOf(user), n = (size + 3) & ~3u, a = 4u << blocks_[block].k;
        // The old block stays allocated during the search, so the new address always differs. Its
        // stored k carries the alignment over.
        if (u32 moved = Malloc(n, a)) {
            Free(user);
            return moved;
        }
        // The data does not move here, so the padding in front of it still counts towards the
        // size.
        u32 need = n + (user - block - 8) + 8;
        if (need <= Size(block)) {
            Split(block, need);
            Extend();
            return user;
        }
        auto next = std::next(blocks_.find(block));
        // Growth in place reaches upwards only, into a free block directly above; Split then
        // returns what is not needed.
        if (next != blocks_.end() && next->second.free && Size(block) + Size(next->first) >= need) {
            Remove(next->first);
            blocks_.erase(next);
            Split(block, need);
            Extend();
            return user;
        }
        return 0;
    }
    const std::vector<u32>& Bucket(u32 b) const { return buckets_[b]; }
    u32 Capacity() const { return capacity_; }

private:
    // A block's size is not stored: it is the distance to the next key in the map. k gives the
    // alignment as 4 << k.
    struct Block {
        bool free = false;
        u32 k = 0;
    };
    u32 End(u32 b) const {
        auto next = std::next(blocks_.find(b));
        return next == blocks_.end() ? end_ : next->first;
    }
    u32 Size(u32 b) const { return End(b) - b; }
    u32 User(u32 b) const {
        u32 a = 4u << blocks_.at(b).k, r = (b + 8) & (a - 1);
        return b + 8 + (r ? a - r : 0);
    }
    u32 BlockOf(u32 user) const {
        // Padding can put the header well below the data, so the block is the last one starting at
        // or before user - 8. For data at 128 in a block at 68, the search from 120 finds 68.
        auto it = std::prev(blocks_.upper_bound(user - 8));
        return it->first;
    }
    void Add(u32 b) {
        std::vector<u32>& v = buckets_[s_BucketOf(Size(b) - 8)];
        // The flag only asks for growth. The entry still goes into the present storage, and Extend
        // acts once the caller has finished its change.
        if (v.size() >= capacity_ - 6) needToExtend_ = true;
        size_t at = 0;
        while (at < v.size() && Size(v[at]) >= Size(b)) ++at;
        v.insert(v.begin() + static_cast<long>(at), b);
        blocks_[b].free = true;
    }
    void Remove(u32 b) {
        // Searching every bucket by address works even if the block's size no longer matches the
        // bucket it was filed in.
        for (std::vector<u32>& v : buckets_) v.erase(std::remove(v.begin(), v.end(), b), v.end());
        blocks_[b].free = false;
    }
    u32 BestIn(u32 bucket, u32 need) const {
        u32 best = 0;
        for (u32 b : buckets_[bucket])
            if (Size(b) >= need && (!best || Size(b) < Size(best) || (Size(b) == Size(best) && b < best))) best = b;
        return best;
    }
    u32 FirstFit(u32 need) const {
        u32 best = 0;
        for (const std::vector<u32>& v : buckets_)
            for (u32 b : v)
                if (Size(b) >= need && (!best || b < best)) best = b;
        return best;
    }
    void Split(u32 block, u32 size) {
        u32 t = block + size;
        auto next = std::next(blocks_.find(block));
        // When the block above is free, the rest joins it however small it is. Otherwise it must
        // reach 32 bytes to become a block.
        if (next != blocks_.end() && next->second.free && next->first - block > size) {
            Remove(next->first);
            blocks_.erase(next);
            blocks_[t] = {};
            Add(t);
        } else if (End(block) - block >= size + 32) {
            blocks_[t] = {};
            Add(t);
        }
    }
    void Extend() {
        // Malloc and Free below call Extend again; the reallocating_ flag stops that from
        // recursing.
        if (!needToExtend_ || reallocating_) return;
        reallocating_ = true;
        u32 capacity = capacity_ * 3 / 2;
        u32 storage = Malloc(capacity * S_NB_BUCKETS * 4, 4);
        // The new capacity takes effect after the new storage is allocated and before the old is
        // freed. This order decides the addresses, so it has to match the heap's.
        capacity_ = capacity;
        // The first storage lies outside the heap and is recorded as 0, so there is nothing to
        // free on the first growth.
        if (storage_) Free(storage_);
        storage_ = storage;
        reallocating_ = false;
        needToExtend_ = false;
    }
    u32 start_, end_, limit_;
    std::map<u32, Block> blocks_;
    std::vector<u32> buckets_[S_NB_BUCKETS];
    u32 capacity_ = S_BUCKET_START_CAPACITY, storage_ = 0;
    bool needToExtend_ = false, reallocating_ = false;
};

TEST_F(S_Malloc_Z, BlockChoicesEqualAStraightforwardIndexOnALongTrace) {
    // The second size is not a multiple of 4, so the end of the region is unaligned too.
    for (u32 heap : {1u << 20, 300000u + 3u}) {
        Fresh(heap);
        const u32 base = s_HeapAddress(g_Region);
        ReferenceHeap ref(base, heap);
        std::vector<void*> live;
        s64 liveBytes = 0;  // kept below half the heap: the index's own growth must always fit
        u32 seed = 2024 + heap;
        auto next = [&] {
            // The seed wraps modulo 2^32, and the shift drops the low bits, which repeat soonest
            // in such a generator.
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        static constexpr u32 kAlign[] = {0, 4, 4, 4, 8, 16, 32, 64, 512};
        for (u32 step = 0; step < 60000; ++step) {
            const u32 r = next() % 100;
            const u32 size = next() % 100 < 95 ? next() % 300 : 1000 + next() % 30000;
            const u32 align = kAlign[next() % 9];
            // Fill towards the top of the heap for a while, then drain, so that both fits are used.
            const bool filling = (step / 5000) % 2 == 0;
            // Counting the request twice leaves a margin. While the heap is this full, steps can
            // only free.
            const bool tight = liveBytes + 2 * s64{size} > s64{heap} / 2;
            // Filling steps allocate in 55 of 100 cases, draining steps in 35. Reallocation takes
            // the values up to 69 and freeing the rest.
            if (r < (filling ? 55u : 35u) && !tight) {
                const bool end = next() % 10 == 0;
                void* p = end ? s_malloc_end(size, align) : s_malloc(size, align);
                const u32 expected = end ? ref.MallocEnd(size, align) : ref.Malloc(size, align);
                ASSERT_EQ(p ? s_HeapAddress(p) : 0u, expected) << "step " << step << (end ? " end" : "");
                if (p) live.push_back(p), liveBytes += s_GetUsableSize(p);
            } else if (r < 70 && !live.empty() && !tight) {
                const size_t i = next() % live.size();
                // Read before the call, because a successful realloc frees the old block.
                const u32 before = s_GetUsableSize(live[i]);
                void* p = s_realloc(live[i], size);
                const u32 expected = ref.Realloc(s_HeapAddress(live[i]), size);
                ASSERT_EQ(p ? s_HeapAddress(p) : 0u, expected) << "step " << step << " realloc";
                if (p) live[i] = p, liveBytes += s64{s_GetUsableSize(p)} - s64{before};
            } else if (!live.empty()) {
                const size_t i = next() % live.size();
                ref.Free(s_HeapAddress(live[i]));
                liveBytes -= s_GetUsableSize(live[i]);
                s_free(live[i]);
                // Order in the list does not matter, so the last pointer fills the gap.
                live[i] = live.back();
                live.pop_back();
            }
        }
        // The first round compares the directories while blocks are still live and then frees
        // them; the second compares the drained heaps.
        for (int round = 0; round < 2; ++round) {
            // The directory as the console keeps it: counts, capacity, and each bucket's order.
            EXPECT_EQ(s_GetDirectory()->capacity, ref.Capacity());
            for (u32 b = 0; b < S_NB_BUCKETS; ++b) {
                ASSERT_EQ(s_GetDirectory()->count[b], ref.Bucket(b).size()) << b;
                // The order within a bucket must agree too, including where blocks of equal size
                // stand.
                for (u32 i = 0; i < ref.Bucket(b).size(); ++i) EXPECT_EQ(s_GetBucketEntry(b, i), ref.Bucket(b)[i]) << b;
            }
            for (void* p : live) {
                ref.Free(s_HeapAddress(p));
                s_free(p);
            }
            live.clear();
        }
        EXPECT_EQ(s_VerifyMem(), 1);
        EXPECT_TRUE(capture.records.empty());
    }
}

}  // namespace

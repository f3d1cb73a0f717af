/*
 * Exercises the engine heap through the Z_ allocation calls and compares the manager's counters,
 * free-memory figures and captured assert records after each step. The fixture turns the host
 * allocator off and calls Init before each test, so a test may leave blocks or raised counts
 * behind without upsetting the next. Two tests then switch to the host allocator partway through,
 * to check that its blocks are still charged against the heap's figures. The last two cover
 * contiguous memory from the second bank and a plain copy helper.
 */
#include "Engine/Core/MemoryManager_Z.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Core/HostHeap_Z.h"
#include "Engine/Core/S_Malloc_Z.h"
#include "Engine/Core/Sys_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Platform/OS/OS.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// The capture member is built with the fixture, before SetUp runs, so tests that expect exactly
// one record also rely on Init reporting nothing.
class MemoryManager_Z_Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The switch outlives a single test, so its value is kept here and put back in TearDown,
        // which runs even when an ASSERT ends the test early.
        saved = MemHostUsesHostAllocator();
        MemHostUseHostAllocator(false);
        MemManager.Init();
    }
    void TearDown() override { MemHostUseHostAllocator(saved); }
    bool saved = false;
    MemAssertCapture capture;
};

using MemoryManager_Z = MemoryManager_Z_Test;

TEST_F(MemoryManager_Z, HeapIsTheArenaLessTheTopFilledWithFourteen) {
    u8* lo = static_cast<u8*>(OSGetArenaLo());
    u8* hi = static_cast<u8*>(OSGetArenaHi());
    EXPECT_EQ(MemManager.GetHeapBase(), lo);
    EXPECT_EQ(MemManager.GetHeapSize(), static_cast<u32>(hi - lo) - 64000u);
    u8* end = lo + MemManager.GetHeapSize();
    for (u8* p : {lo + 4096, lo + MemManager.GetHeapSize() / 2, end - 1}) EXPECT_EQ(*p, 14);
    // An empty heap is already 48 bytes short of its size. Later tests expect this same figure
    // once their blocks are freed.
    EXPECT_EQ(MemManager.GetFreeMem(), MemManager.GetHeapSize() - 48u);
    EXPECT_EQ(MemManager.GetFragments(), 1u);
    EXPECT_EQ(MemManager.GetNbAlloc(), 0u);
    EXPECT_TRUE(Z_Verify());
}

TEST_F(MemoryManager_Z, FailedAllocReportsAndStillCounts) {
    // Ten bytes more than the whole heap, so the request cannot fit whatever is free.
    u32 size = MemManager.GetHeapSize() + 10;
    EXPECT_EQ(Z_Alloc(size, "Texture", "Tex.cpp", 12, 4), nullptr);
    ASSERT_EQ(capture.records.size(), 1u);
    char text[128];
    std::snprintf(text, sizeof text, "Not enough mem; alloc: %ukb \"Texture\"", size / 1024);
    EXPECT_EQ(capture.records[0].message, text);
    EXPECT_EQ(capture.records[0].expression, "mem");
    EXPECT_EQ(capture.records[0].file, "Memory_Z");
    EXPECT_EQ(capture.records[0].line, 73);
    // The count rises although no block was handed out, so after a failure it is larger than the
    // number of live blocks.
    EXPECT_EQ(MemManager.GetNbAlloc(), 1u);
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), 1u);
}

TEST_F(MemoryManager_Z, CountsFollowAllocAllocEndAndFree) {
    void* a = Z_Alloc(100, "A", __FILE__, __LINE__);
    void* b = Z_AllocEnd(100, "B", __FILE__, __LINE__);
    ASSERT_TRUE(a && b);
    EXPECT_GT(b, a);  // from the upper end of the largest free block
    EXPECT_EQ(MemManager.GetNbAlloc(), 2u);
    // This size is 256 bytes short of 4 GB and can never fit. Unlike Z_Alloc, a failed Z_AllocEnd
    // neither reports nor counts.
    EXPECT_EQ(Z_AllocEnd(0xFFFFFF00u, "C", __FILE__, __LINE__), nullptr);
    EXPECT_TRUE(capture.records.empty());  // silent
    EXPECT_EQ(MemManager.GetNbAlloc(), 2u);
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), 2u);
    Z_Free(nullptr);
    EXPECT_EQ(MemManager.GetNbAlloc(), 2u);
    Z_Free(a);
    Z_Free(b);
    EXPECT_EQ(MemManager.GetNbAlloc(), 0u);
    EXPECT_EQ(MemManager.GetFreeMem(), MemManager.GetHeapSize() - 48u);
}

TEST_F(MemoryManager_Z, FailedReallocKeepsTheOldBlock) {
    u8* p = static_cast<u8*>(Z_Alloc(100, "P", __FILE__, __LINE__));
    std::memset(p, 0x33, 100);
    // Asking for the full heap size must fail, because even an empty heap has less than that free.
    u32 size = MemManager.GetHeapSize();
    EXPECT_EQ(Z_Realloc(p, size, "P", __FILE__, __LINE__), nullptr);
    ASSERT_EQ(capture.records.size(), 1u);
    char text[128];
    std::snprintf(text, sizeof text, "Not enough mem; re-alloc: %ukb", size / 1024);
    EXPECT_EQ(capture.records[0].message, text);
    EXPECT_EQ(capture.records[0].line, 179);
    EXPECT_EQ(p[99], 0x33);
    EXPECT_EQ(MemManager.GetNbAlloc(), 1u);      // realloc changes the period count only
    // The first allocation makes one and the failed realloc makes two.
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), 2u);
    // After the failure p is still a live block, so it can be resized again; once this call
    // succeeds only q may be used.
    u8* q = static_cast<u8*>(Z_Realloc(p, 300, "P", __FILE__, __LINE__));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q[99], 0x33);
    EXPECT_TRUE(Z_Verify());
}

TEST_F(MemoryManager_Z, UpdateEndsAPeriodPastTwoSeconds) {
    Z_Alloc(1 << 20, "Big", __FILE__, __LINE__);
    EXPECT_EQ(MemManager.Update(1.0f), 0);
    EXPECT_EQ(MemManager.Update(1.0f), 0);  // exactly 2.0: not past
    // The maximum stays at zero while the period runs and is filled in when Update ends it.
    EXPECT_EQ(MemManager.GetMaxMemUsed(), 0u);
    // The total is now 2.25, past the limit of 2.
    EXPECT_EQ(MemManager.Update(0.25f), 1);
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), 0u);
    EXPECT_EQ(MemManager.GetMaxMemUsed(), MemManager.GetMemUsed());
    EXPECT_GE(MemManager.GetMemUsed(), 1u << 20);
    EXPECT_EQ(MemManager.Update(0.25f), 0);  // a new period started
}

TEST_F(MemoryManager_Z, ShutReportsLeaks) {
    MemManager.Shut();
    EXPECT_TRUE(capture.records.empty());
    void* p = Z_Alloc(64, "Leak", __FILE__, __LINE__);
    MemManager.Shut();
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].message, "Leaks Found");
    EXPECT_EQ(capture.records[0].expression, "NbLeak==1");
    EXPECT_EQ(capture.records[0].file, "Memory_Z");
    EXPECT_EQ(capture.records[0].line, 35);
    Z_Free(p);
    // Once the free-block index lives in the heap, it is the one block left.
    void* row[23];
    for (void*& r : row) r = Z_Alloc(16, "Row", __FILE__, __LINE__);
    // Frees blocks 0, 2, up to 22, twelve in all. The odd ones stay live so that the freed ones
    // remain separate, and that many free blocks moves the index into the heap.
    for (u32 i = 0; i < 23; i += 2) Z_Free(row[i]);
    ASSERT_TRUE(s_StorageInHeap());
    for (u32 i = 1; i < 23; i += 2) Z_Free(row[i]);
    // Drops the record of the earlier leak, so that only the second Shut is judged.
    capture.Clear();
    MemManager.Shut();
    EXPECT_TRUE(capture.records.empty());
}

TEST_F(MemoryManager_Z, StatusFiguresAreTheHeaps) {
    u32 before = MemManager.GetMemUsed();
    void* p = Z_Alloc(1 << 20, "Big", __FILE__, __LINE__);
    // A block costs 8 bytes more than was asked for; GetAllocatedMem below leaves those out.
    EXPECT_EQ(MemManager.GetMemUsed() - before, (1u << 20) + 8u);
    EXPECT_EQ(MemManager.GetMemUsed(), MemManager.GetHeapSize() - MemManager.GetFreeMem());
    EXPECT_EQ(MemManager.GetAllocatedMem(), 1u << 20);
    EXPECT_EQ(MemManager.GetLargestFree(), MemManager.GetFreeMem());
    Z_Free(p);
    u32 stack[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    MemManager.SetCallStackPtrs(stack, 8);  // the console's version leaves them
    EXPECT_EQ(stack[7], 8u);
}

// On the host allocator (the sanitizer build's), a block leaves the heap's own blocks whole but
// comes out of its free memory: the largest free block follows the free memory down.
TEST_F(MemoryManager_Z, OnTheHostAllocatorTheLargestFreeBlockIsNoLargerThanTheFreeMemory) {
    MemHostUseHostAllocator(true);
    const u32 free = MemManager.GetFreeMem();
    void* p = Z_Alloc(1 << 20, "Host", __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    EXPECT_LT(MemManager.GetFreeMem(), free);
    EXPECT_LE(MemManager.GetLargestFree(), MemManager.GetFreeMem());
    Z_Free(p);
    EXPECT_EQ(MemManager.GetFreeMem(), free);
    MemHostUseHostAllocator(false);
}

TEST_F(MemoryManager_Z, FreeOfAForeignPointerIsReportedAndIgnored) {
    int local = 0;
    Z_Free(&local);
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].message, "Memory error: Free of an invalid block !");
    EXPECT_TRUE(Z_Verify());
}

TEST_F(MemoryManager_Z, HostAllocatorPathKeepsTagsLimitsAndFigures) {
    void* engine = Z_Alloc(40, "Engine", __FILE__, __LINE__);
    MemHostUseHostAllocator(true);
    u32 usedBefore = MemManager.GetMemUsed();
    u8* p = static_cast<u8*>(Z_Alloc(100, "Host", __FILE__, __LINE__, 64));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(s_IsInHeap(p));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    // On the host path the charge is exactly the 100 bytes requested, without the 8 extra bytes of
    // a heap block.
    EXPECT_EQ(MemManager.GetMemUsed() - usedBefore, 100u);
    std::memset(p, 9, 100);
    u8* q = static_cast<u8*>(Z_Realloc(p, 200, "Host", __FILE__, __LINE__));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q[99], 9);
    // The heap's size still limits requests here, even though the memory would come from the host.
    EXPECT_EQ(Z_Alloc(MemManager.GetHeapSize(), "TooBig", __FILE__, __LINE__), nullptr);
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].message.rfind("Not enough mem; alloc: ", 0), 0u);
    // The old block lies in the engine heap, so this realloc carries it from one allocator to the
    // other.
    u8* moved = static_cast<u8*>(Z_Realloc(engine, 80, "Engine", __FILE__, __LINE__));
    EXPECT_FALSE(s_IsInHeap(moved));  // new blocks go where the switch says
    Z_Free(q);
    Z_Free(moved);
    EXPECT_EQ(HostHeap_Z::GetNbBlocks(), 0u);
    // Engine and Host make two, the failed TooBig makes three, the reallocs add nothing, and the
    // two frees leave one.
    EXPECT_EQ(MemManager.GetNbAlloc(), 1u);  // the failed request counts
    EXPECT_TRUE(Z_Verify());
}

TEST_F(MemoryManager_Z, ContiguousMemoryComesFromTheSecondBank) {
    EXPECT_EQ(Z_AllocContiguous(1000, "Tex", __FILE__, __LINE__), nullptr);  // no bank manager yet
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].message, "Plus de ARAM !!!");
    AramManager_Z* aram = new AramManager_Z;
    ASSERT_TRUE(aram->Init());
    void* p = Z_AllocContiguous(1000, "Tex", __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(OSAddrToConsole(p), OS_MEM2_BASE);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 128, 0u);
    // The 1000 bytes are rounded up to 1024, which is 8 times 128.
    EXPECT_EQ(aram->GetAllocatedTotal(), 1024u);
    Z_FreeContiguous(p);
    EXPECT_EQ(aram->GetAllocatedTotal(), 0u);
    delete aram;
}

TEST(Sys_Z, MemCpyFromCopiesAndAdvances) {
    for (u32 count : {0u, 1u, 7u, 64u}) {
        u8 src[64], dst[64] = {};
        // Values start at 1, so no source byte is zero and a byte copied too far would show up in
        // the zeroed destination.
        for (u32 i = 0; i < 64; ++i) src[i] = static_cast<u8>(i + 1);
        void* next = Sys_Z::MemCpyFrom(dst, src, count);
        // The result points past the bytes read in the source, not past those written, so
        // successive calls can walk through one buffer.
        EXPECT_EQ(next, src + count);
        EXPECT_EQ(std::memcmp(dst, src, count), 0);
        // With a count of 64 there is no byte after the copy to look at, as dst[64] would be
        // outside the array.
        if (count < 64) {
            EXPECT_EQ(dst[count], 0);
        }
    }
}

}  // namespace

/*
 * Exercises the block manager of the second memory bank: allocation, reuse of gaps, cleaning by
 * age, refused calls and copies into the bank. The fixture starts the heap and then a new manager,
 * sets the frame counter to 0 and installs a dropper that records owners. Blocks are asked for in
 * bytes, rounded up to 128-byte granules and named by a handle, with -1 for a refusal. Reports
 * from refused calls land in the capture, which the tests count and compare. The last test covers
 * the generic manager, which hands out no blocks.
 */
#include "Engine/Wii/AramManager_Z.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OS.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// A reference to the global frame counter, so assigning to it moves the time that Update measures
// ages against.
u32& g_Frame = gData.FrameCount;
std::vector<u32> g_Dropped;
// Records the owner instead of dropping a resource, and checks the mask it is called with.
s32 Drop(u32 owner, u8 mask) {
    EXPECT_EQ(mask, 0x04);
    g_Dropped.push_back(owner);
    return 1;
}

class AramManager_Z_Test : public ::testing::Test {
protected:
    void SetUp() override {
        MemManager.Init();
        aram.reset(new AramManager_Z);
        ASSERT_TRUE(aram->Init());
        g_Frame = 0;
        g_Dropped.clear();
        AramManager_Z::SetResourceDropper(&Drop);
    }
    // The dropper is set on the class, not on one manager, so it would otherwise stay installed
    // after this test.
    void TearDown() override {
        AramManager_Z::SetResourceDropper(nullptr);
        g_Frame = 0;
    }
    std::unique_ptr<AramManager_Z> aram;
    MemAssertCapture capture;
};
using AramManager_Z_ = AramManager_Z_Test;

TEST_F(AramManager_Z_, BlocksAre128ByteGranulesInTheSecondBank) {
    // A request for 0 bytes is refused and uses up no handle: the next block still gets handle 0.
    EXPECT_EQ(aram->AllocBlock(0, XRamManager_Z::NO_OWNER, -1), -1);
    s16 h = aram->AllocBlock(1, XRamManager_Z::NO_OWNER, -1);
    ASSERT_EQ(h, 0);
    EXPECT_EQ(aram->GetBlockSize(h), 128u);
    EXPECT_EQ(aram->GetBlockPtr(h), OSGetMEM2ArenaLo());
    EXPECT_EQ(aram->GetBlockAddr(h), OSAddrToConsole(OSGetMEM2ArenaLo()));
    EXPECT_GE(aram->GetBlockAddr(h), OS_MEM2_BASE);
    EXPECT_EQ(aram->GetMemAllocated(), 0u);  // kept, not reported
    EXPECT_EQ(aram->GetAllocatedTotal(), 128u);
    EXPECT_EQ(aram->GetBlockPtr(-1), nullptr);
    EXPECT_EQ(aram->GetBlockSize(-1), 0xFFFFFFFFu);
}

TEST_F(AramManager_Z_, GapsAreReusedLowestFirst) {
    s16 a = aram->AllocBlock(300, 1, -1);
    s16 b = aram->AllocBlock(300, 2, -1);
    s16 c = aram->AllocBlock(300, 3, -1);
    void* at = aram->GetBlockPtr(b);
    aram->FreeBlock(b);
    s16 d = aram->AllocBlock(200, 4, -1);
    EXPECT_EQ(aram->GetBlockPtr(d), at);
    // 300 bytes round up to 384 and 200 to 256, so the total is 1152 - 384 + 256 = 1024.
    EXPECT_EQ(aram->GetAllocatedTotal(), 384u * 3 - 384u + 256u);
    (void)a, (void)c;
}

TEST_F(AramManager_Z_, The2049thBlockFailsWhileBytesRemain) {
    // 2048 blocks of 128 bytes take only 256 KB, so it is the number of blocks that runs out, not
    // the memory.
    for (s32 i = 0; i < 2048; ++i) ASSERT_EQ(aram->AllocBlock(128, XRamManager_Z::NO_OWNER, -1), i);
    EXPECT_EQ(aram->AllocBlock(128, XRamManager_Z::NO_OWNER, -1), -1);
    EXPECT_EQ(AramManager_Alloc(128), nullptr);
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].message, "Plus de ARAM !!!");
    EXPECT_EQ(capture.records[0].expression, "ptr != 0");
    EXPECT_EQ(capture.records[0].file, "ARAM_RV_Z");
    EXPECT_EQ(capture.records[0].line, 106);
}

TEST_F(AramManager_Z_, UnusedResourceDataIsCleanedAfterTenFrames) {
    s16 used = aram->AllocBlock(1000, 77, -1);
    s16 plain = aram->AllocBlock(1000, XRamManager_Z::NO_OWNER, -1);
    g_Frame = 5;
    EXPECT_EQ(aram->Get(used, 5), aram->GetBlockPtr(used));
    aram->LockBlockAt(plain, 5);
    g_Frame = 15;
    aram->Update();
    EXPECT_TRUE(g_Dropped.empty());
    // The block was last used in frame 5. At frame 15 its age is exactly 10 and it stays; at 16
    // the age is 11 and its owner is dropped. The other block is locked at the same frame but has
    // no owner, so nothing is dropped for it.
    g_Frame = 16;
    aram->Update();
    ASSERT_EQ(g_Dropped.size(), 1u);
    EXPECT_EQ(g_Dropped[0], 77u);
    EXPECT_EQ(aram->GetAllocator().GetBlock(used).lockFrame, -1);
    EXPECT_EQ(aram->GetBlockSize(used), 1024u);  // the data stays
    g_Frame = 40;
    aram->Update();
    EXPECT_EQ(g_Dropped.size(), 1u);  // unlocked: nothing more
}

TEST_F(AramManager_Z_, StaleHandlesAndUnknownAddressesAreRefused) {
    s16 h = aram->AllocBlock(128, XRamManager_Z::NO_OWNER, -1);
    aram->AllocBlock(128, XRamManager_Z::NO_OWNER, -1);
    aram->FreeBlock(h);
    aram->FreeBlock(h);  // its record is not in use any more
    EXPECT_EQ(aram->GetAllocatedTotal(), 128u);
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].expression, ARAMX_HANDLE_CHECK);
    capture.Clear();
    void* p = AramManager_Alloc(500);
    ASSERT_NE(p, nullptr);
    // 500 bytes take 512, so this address lies inside the block; a free is accepted only at the
    // block's start.
    AramManager_Free(static_cast<u8*>(p) + 128);
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].message, "ARAM Block Not Found : Moved or Released.");
    AramManager_Free(p);
    EXPECT_EQ(aram->GetAllocatedTotal(), 128u);
    EXPECT_TRUE(aram->Init());  // a second start keeps the blocks
    EXPECT_EQ(aram->GetAllocatedTotal(), 128u);
}

TEST_F(AramManager_Z_, WriteCopiesIntoTheBankOnly) {
    s16 h = aram->AllocBlock(256, XRamManager_Z::NO_OWNER, -1);
    const char text[] = "sample data";
    aram->Write(text, aram->GetBlockPtr(h), sizeof text, 0);
    EXPECT_STREQ(static_cast<const char*>(aram->GetBlockPtr(h)), text);
    char outside[16];
    aram->Write(text, outside, sizeof text, 0);
    EXPECT_EQ(capture.records.size(), 1u);
    // Exactly 4 GB above the block: a 32-bit distance would wrap it back into the bank.
    auto* far = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(aram->GetBlockPtr(h)) + (uintptr_t(1) << 32));
    aram->Write(text, far, sizeof text, 0);
    EXPECT_EQ(capture.records.size(), 2u);
}

TEST(XRamManager_Z, GenericManagerDoesNothing) {
    MemManager.Init();
    XRamManager_Z* x = new XRamManager_Z;
    EXPECT_TRUE(x->Init());
    EXPECT_EQ(x->AllocBlock(100, 0, -1), -1);
    EXPECT_EQ(x->GetBlockPtr(0), nullptr);
    EXPECT_EQ(x->GetMemAllocated(), 0u);
    x->EndGet(Z_Alloc(64, "Copy", __FILE__, __LINE__));  // frees the copy
    // The one allocation left is the manager object itself, which the delete below gives back.
    EXPECT_EQ(MemManager.GetNbAlloc(), 1u);
    x->Update();
    x->Shut();
    delete x;
    EXPECT_EQ(MemManager.GetNbAlloc(), 0u);
}

}  // namespace

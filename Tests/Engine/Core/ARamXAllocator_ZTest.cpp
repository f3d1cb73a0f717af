#include "Engine/Core/ARamXAllocator_Z.h"

#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Tests/Support/AssertCapture.h"

namespace {

using Pool = ARamXAllocator_Z<256, 32, 262144>;

class ARamXAllocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        MemManager.Init();
        pool = std::make_unique<Pool>();
        ASSERT_TRUE(pool->InitPool());
    }
    void TearDown() override { pool->Shut(); }
    std::unique_ptr<Pool> pool;
    MemAssertCapture capture;
};

TEST_F(ARamXAllocatorTest, SizesRoundToTheAlignment) {
    struct Case {
        u32 size, taken;
    } cases[] = {{1, 32}, {32, 32}, {33, 64}, {262144, 262144}};
    for (const Case& c : cases) {
        pool->Reset();
        s16 h = pool->AllocBlock(c.size);
        ASSERT_EQ(h, 0) << c.size;
        EXPECT_EQ(pool->GetBlockSize(h), c.taken);
        EXPECT_EQ(pool->GetInUse(), c.taken);
        EXPECT_EQ(pool->GetBlockPtr(h), pool->GetHostStart());
    }
    pool->Reset();
    EXPECT_EQ(pool->AllocBlock(0), -1);
    EXPECT_EQ(pool->AllocBlock(262145), -1);
    EXPECT_EQ(pool->AllocBlock(0xFFFFFFF0u), -1);  // would wrap when rounded
    EXPECT_EQ(pool->GetInUse(), 0u);
}

TEST_F(ARamXAllocatorTest, FreedGapIsReusedFirst) {
    s16 a = pool->AllocBlock(100);
    s16 b = pool->AllocBlock(100);
    void* at = pool->GetBlockPtr(a);
    pool->FreeBlock(a);
    s16 c = pool->AllocBlock(128);
    EXPECT_EQ(pool->GetBlockPtr(c), at);
    s16 d = pool->AllocBlock(32);  // no room before b any more: after it
    EXPECT_EQ(static_cast<u8*>(pool->GetBlockPtr(d)), static_cast<u8*>(pool->GetBlockPtr(b)) + 128);
    EXPECT_EQ(pool->GetInUse(), 128u + 128u + 32u);
}

TEST_F(ARamXAllocatorTest, RecordsRunOutBeforeBytes) {
    for (s32 i = 0; i < 256; ++i) ASSERT_EQ(pool->AllocBlock(32), i);
    EXPECT_EQ(pool->AllocBlock(32), -1);
    pool->FreeBlock(17);
    EXPECT_EQ(pool->AllocBlock(32), 17);
}

TEST_F(ARamXAllocatorTest, BadHandlesAndSecondStartAreReported) {
    s16 a = pool->AllocBlock(64);
    pool->FreeBlock(-1);
    EXPECT_EQ(pool->GetBlockPtr(-1), nullptr);
    EXPECT_EQ(pool->GetBlockAddr(-1), 0xFFFFFFFFu);
    EXPECT_TRUE(capture.records.empty());
    pool->FreeBlock(300);
    pool->FreeBlock(5);  // not in use
    EXPECT_EQ(pool->GetBlockPtr(9), nullptr);
    ASSERT_EQ(capture.records.size(), 3u);
    for (const auto& r : capture.records) {
        EXPECT_EQ(r.expression, ARAMX_HANDLE_CHECK);
        EXPECT_EQ(r.file, "ARamXAllocator_Z");
    }
    EXPECT_EQ(pool->GetInUse(), 64u);
    capture.Clear();
    int local;
    EXPECT_FALSE(pool->FreeAddress(&local));
    EXPECT_FALSE(pool->Init(&local, 1024));
    Pool fresh;
    EXPECT_FALSE(fresh.Init(nullptr, 1024));
    ASSERT_EQ(capture.records.size(), 3u);
    EXPECT_EQ(capture.records[0].message, "ARAM Block Not Found : Moved or Released.");
    EXPECT_EQ(capture.records[0].line, 262);
    EXPECT_EQ(capture.records[1].message, "ARamXAllocator_Z already initialised");
    EXPECT_EQ(capture.records[1].expression, "!_bStart&&!_bEnd");
    EXPECT_EQ(capture.records[1].line, 52);
    EXPECT_EQ(capture.records[2].message, "Invalid Init Parameters ARamXAllocator_Z");
    EXPECT_EQ(capture.records[2].expression, "BStart&&BSize");
    EXPECT_EQ(capture.records[2].line, 53);
    EXPECT_EQ(pool->GetBlockSize(a), 64u);
}

}  // namespace

#include "Engine/Core/Alloc_Z.h"

#include <gtest/gtest.h>

#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/S_Malloc_Z.h"

namespace {

struct Small_Z : Alloc_Z {
    u32 words[3];
};
struct alignas(16) Vector_Z : Alloc_Z {
    float v[4];
};
struct alignas(64) Wide_Z : Alloc_Z {
    u8 bytes[64];
};
struct Counted_Z : Alloc_Z {
    Counted_Z() { ++alive; }
    ~Counted_Z() { --alive; }
    static int alive;
};
int Counted_Z::alive = 0;

class Alloc_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = MemHostUsesHostAllocator();
        MemHostUseHostAllocator(false);
        MemManager.Init();
    }
    void TearDown() override { MemHostUseHostAllocator(saved); }
    bool saved = false;
};
using Alloc_Z_ = Alloc_ZTest;

TEST_F(Alloc_Z_, ClassNewUsesTheEngineHeapAtTheTypesAlignment) {
    Small_Z* s = new Small_Z;
    EXPECT_TRUE(s_IsInHeap(s));
    EXPECT_EQ(s_GetHeader(s)->w1 >> 29, 0u);  // a 12-byte object: alignment 4
    Vector_Z* v = NEW_Z("Vector_Z") Vector_Z;
    EXPECT_TRUE(s_IsInHeap(v));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v) % 16, 0u);
    Wide_Z* w = new Wide_Z[3];
    EXPECT_TRUE(s_IsInHeap(w));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
    EXPECT_EQ(MemManager.GetNbAlloc(), 3u);
    delete s;
    delete v;
    delete[] w;
    EXPECT_EQ(MemManager.GetNbAlloc(), 0u);
    EXPECT_TRUE(Z_Verify());
}

TEST_F(Alloc_Z_, ArraysAndPlacementConstructAndDestroy) {
    Counted_Z* many = NEW_Z("Counted") Counted_Z[5];
    EXPECT_EQ(Counted_Z::alive, 5);
    delete[] many;
    EXPECT_EQ(Counted_Z::alive, 0);
    alignas(Counted_Z) u8 room[sizeof(Counted_Z)];
    Counted_Z* in = new (static_cast<void*>(room)) Counted_Z;
    EXPECT_EQ(static_cast<void*>(in), room);
    in->~Counted_Z();
    EXPECT_EQ(MemManager.GetNbAlloc(), 0u);
}

TEST_F(Alloc_Z_, ExhaustionGivesNullInsteadOfAnObject) {
    struct Huge_Z : Alloc_Z {
        u8 bytes[256u << 20];
    };
    Huge_Z* h = new Huge_Z;
    EXPECT_EQ(h, nullptr);
}

TEST(Z_AlignFor, TakesTheLargerOfTypeAndRequest) {
    EXPECT_EQ(Z_AlignFor<Vector_Z>(4), 16u);
    EXPECT_EQ(Z_AlignFor<u32>(32), 32u);
    EXPECT_EQ(Z_AlignForSize(12), 4u);
    EXPECT_EQ(Z_AlignForSize(24), 8u);
    EXPECT_EQ(Z_AlignForSize(48), 16u);
    EXPECT_EQ(Z_AlignForSize(2), 4u);
}

}  // namespace

#ifndef NDEBUG
#include <thread>

namespace {
TEST(Alloc_ZThreads, HeapUseFromAnotherThreadStopsInDebugBuilds) {
    EXPECT_DEATH(
        {
            MemManager.Init();
            std::thread t([] { Z_Alloc(16, "Thread", __FILE__, __LINE__); });
            t.join();
        },
        "other than the main one");
}
}  // namespace
#endif

// IT_Break: the class-wide list of breakables and the stick's test over all of them.
#include <gtest/gtest.h>

#include <memory>

#include "Game/Items/IT_Break.h"

TEST(ItBreakTest, EveryListedBreakableTestsTheStickUntilDeleted) {
    const u32 before = IT_Break::GetAgentCount();
    auto a = std::make_unique<IT_Break>();
    auto b = std::make_unique<IT_Break>();
    ASSERT_EQ(IT_Break::GetAgentCount(), before + 2);
    const Segment_Z seg(Vec3f(1, 2, 3), Vec3f(0, 0, 1), 0.5f);
    IT_Break::TestBreakAll(BREAK_FLAG_STICK, seg, nullptr);
    EXPECT_EQ(a->Tests, 1);
    EXPECT_EQ(b->Tests, 1);
    EXPECT_EQ(b->LastTestKind, 0x20u);
    EXPECT_EQ(b->LastSegment.Origin.y, 2.0f);
    EXPECT_EQ(b->LastSegment.Length, 0.5f);
    a.reset();
    EXPECT_EQ(IT_Break::GetAgentCount(), before + 1);
    IT_Break::TestBreakAll(BREAK_FLAG_STICK, seg, nullptr);
    EXPECT_EQ(b->Tests, 2);
}

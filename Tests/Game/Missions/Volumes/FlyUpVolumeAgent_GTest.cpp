// FlyUpVolumeAgent_G: the upward force of the updrafts at a point.
#include <gtest/gtest.h>

#include <memory>

#include "Game/Missions/Volumes/FlyUpVolumeAgent_G.h"

TEST(FlyUpVolumeAgentTest, TheFirstVolumeHoldingThePointGivesItsForceByHeight) {
    auto a = std::make_unique<FlyUpVolumeAgent_G>();
    a->BoxMin = Vec3f(0, 0, 0);
    a->BoxMax = Vec3f(2, 10, 2);
    a->Force = 4.0f;
    a->LowHeight = 2.0f;
    a->HighHeight = 6.0f;
    auto b = std::make_unique<FlyUpVolumeAgent_G>();
    b->BoxMin = Vec3f(1, 0, 0);
    b->BoxMax = Vec3f(3, 10, 2);
    b->Force = 9.0f;
    b->LowHeight = 0.0f;
    b->HighHeight = 10.0f;
    struct Row {
        Vec3f At;
        f32 Force;
    };
    const Row rows[] = {
        {Vec3f(0.5f, 1, 1), 4.0f},   // below the lower height: full
        {Vec3f(0.5f, 2, 1), 4.0f},
        {Vec3f(0.5f, 4, 1), 2.0f},   // halfway
        {Vec3f(0.5f, 6, 1), 0.0f},   // the upper height
        {Vec3f(1.5f, 4, 1), 2.0f},   // in both: the first listed
        {Vec3f(2.5f, 5, 1), 4.5f},   // the second alone
        {Vec3f(5, 5, 1), 0.0f},      // outside every volume
        {Vec3f(0.5f, 11, 1), 0.0f},  // above the box
    };
    for (const Row& row : rows) EXPECT_NEAR(FlyUpVolumeAgent_G::GetForceVolumes(row.At), row.Force, 1e-6f) << row.At.x << " " << row.At.y;
    a.reset();
    EXPECT_NEAR(FlyUpVolumeAgent_G::GetForceVolumes(Vec3f(1.5f, 5, 1)), 4.5f, 1e-6f);
    b.reset();
    EXPECT_EQ(FlyUpVolumeAgent_G::GetForceVolumes(Vec3f(1.5f, 5, 1)), 0.0f);
}

// A volume whose reference heights do not span (upper at or below lower): full below, none above.
TEST(FlyUpVolumeAgentTest, AFlatSpanIsFullBelowAndNoneAbove) {
    FlyUpVolumeAgent_G v;
    v.BoxMin = Vec3f(0, 0, 0);
    v.BoxMax = Vec3f(1, 10, 1);
    v.Force = 3.0f;
    v.LowHeight = 5.0f;
    v.HighHeight = 5.0f;
    EXPECT_EQ(v.ForceAt(4.0f), 3.0f);
    EXPECT_EQ(v.ForceAt(5.0f), 3.0f);
    EXPECT_EQ(v.ForceAt(5.5f), 0.0f);
    v.HighHeight = 2.0f;
    EXPECT_EQ(v.ForceAt(5.5f), 0.0f);
}

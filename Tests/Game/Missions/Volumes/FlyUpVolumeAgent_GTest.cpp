// FlyUpVolumeAgent_G: the upward force of the updrafts at a point.
#include <gtest/gtest.h>

#include <memory>

#include "Game/Missions/Volumes/FlyUpVolumeAgent_G.h"

TEST(FlyUpVolumeAgentTest, TheFirstVolumeHoldingThePointGivesItsForceByHeight) {
    auto a = std::make_unique<FlyUpVolumeAgent_G>();
    a->Place(Vec3f(0, 2, 0), Vec3f(2, 6, 2), 4.0f);
    auto b = std::make_unique<FlyUpVolumeAgent_G>();
    b->Place(Vec3f(1, 0, 0), Vec3f(3, 10, 2), 0.0f);  // 0: the default force 2.0
    EXPECT_EQ(b->Force, 2.0f);
    struct Row {
        Vec3f At;
        f32 Force;
    };
    const Row rows[] = {
        {Vec3f(0.5f, 2, 1), 4.0f},   // the bottom: full
        {Vec3f(0.5f, 4, 1), 2.0f},   // halfway: half
        {Vec3f(0.5f, 6, 1), 0.0f},   // the top: none
        {Vec3f(0.5f, 1, 1), 0.0f},   // below the box
        {Vec3f(1.5f, 4, 1), 2.0f},   // in both: the first listed
        {Vec3f(1.5f, 1, 1), 1.8f},   // the second alone
        {Vec3f(2.5f, 0, 1), 2.0f},   // the second's bottom, its default force
        {Vec3f(5, 5, 1), 0.0f},      // outside every volume
    };
    for (const Row& row : rows) EXPECT_NEAR(FlyUpVolumeAgent_G::GetForceVolumes(row.At), row.Force, 1e-5f) << row.At.x << " " << row.At.y;
    a.reset();
    EXPECT_NEAR(FlyUpVolumeAgent_G::GetForceVolumes(Vec3f(1.5f, 5, 1)), 1.0f, 1e-5f);
    b.reset();
    EXPECT_EQ(FlyUpVolumeAgent_G::GetForceVolumes(Vec3f(1.5f, 5, 1)), 0.0f);
    EXPECT_EQ(FlyUpVolumeAgent_G::instances.GetSize(), 0u);
}

// A box of no height would divide 0 by 0: its force is full where it holds the point.
TEST(FlyUpVolumeAgentTest, AFlatBoxGivesTheFullForce) {
    FlyUpVolumeAgent_G v;
    v.Place(Vec3f(0, 5, 0), Vec3f(1, 5, 1), 3.0f);
    EXPECT_EQ(FlyUpVolumeAgent_G::GetForceVolumes(Vec3f(0.5f, 5, 0.5f)), 3.0f);
    EXPECT_EQ(FlyUpVolumeAgent_G::GetForceVolumes(Vec3f(0.5f, 5.1f, 0.5f)), 0.0f);
}

// A volume made but never placed or registered is not listed and holds nothing.
TEST(FlyUpVolumeAgentTest, AnUnplacedVolumeHoldsNothing) {
    FlyUpVolumeAgent_G v;
    EXPECT_EQ(FlyUpVolumeAgent_G::instances.GetSize(), 0u);
    EXPECT_EQ(FlyUpVolumeAgent_G::GetForceVolumes(Vec3f(0, 0, 0)), 0.0f);
}

// The sphere through which a physics body meets the trigger volumes: its level of detail's
// "COLLECT" sphere when it has one, else the body's radius about its node; the other sphere kinds
// are the mover's own answers.
#include <gtest/gtest.h>

#include "Tests/Game/Physics/PhysicsBodyFixture.h"

namespace {
class PhysicObjVolumesTest : public PhysicsBodyTest {};

TEST_F(PhysicObjVolumesTest, ABodyWithoutACollectSphereMeetsTheVolumesWithItsRadiusAboutItsNode) {
    Lod_Z* lod = ShapesLod("RAFTLIKE", {{Vec3f(0.3f, 0, 0), 0.13f}, {Vec3f(-0.3f, 0, 0), 0.13f}});
    PhysicObj_G* b = NewBody(BodyNode("BODY", lod, Vec3f(2, 0.5f, -3)));
    ASSERT_NE(b, nullptr);
    b->Radius = 0.46f;
    Sphere_Z s;
    ASSERT_TRUE(b->GetSphere(s, MOVE_SPHERE_COLLECT, 0));
    EXPECT_FLOAT_EQ(s.Center.x, 2.0f);
    EXPECT_FLOAT_EQ(s.Center.y, 0.5f);
    EXPECT_FLOAT_EQ(s.Center.z, -3.0f);
    EXPECT_FLOAT_EQ(s.Radius, 0.46f);
    // No "DURL" sphere either: that answer stays the mover's (none).
    EXPECT_FALSE(b->GetSphere(s, MOVE_SPHERE_DURL, 0));
    // A body of no radius meets nothing.
    b->Radius = 0.0f;
    EXPECT_FALSE(b->GetSphere(s, MOVE_SPHERE_COLLECT, 0));
}

TEST_F(PhysicObjVolumesTest, ABodysOwnCollectSphereIsTheOneTheVolumesMeet) {
    Lod_Z* lod = NewLod("WITHCOLLECT");
    SphereCol_Z c;
    c.Sphere = Sphere_Z(Vec3f(0, 0.2f, 0), 0.25f);
    c.Flag = 0;
    c.Name = Name_Z("COLLECT");
    lod->GetColSpheres().Add(c);
    PhysicObj_G* b = NewBody(BodyNode("BODY", lod, Vec3f(1, 0, 1)));
    ASSERT_NE(b, nullptr);
    b->Radius = 0.9f;
    Sphere_Z s;
    ASSERT_TRUE(b->GetSphere(s, MOVE_SPHERE_COLLECT, 0));
    EXPECT_FLOAT_EQ(s.Radius, 0.25f);
    EXPECT_NEAR(s.Center.y, 0.2f, 1e-5);
}
}  // namespace

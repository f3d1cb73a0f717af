// The chase camera's occlusion and collision in the two rooms: the resolution out of a wall, the
// wall normal and the stick blocks, the jump of a far wanted place, the rise over a low block, the
// recovery jump behind the pillar and under the low ceiling, the probes left out on a rope, the
// near clip, and the first-frame pull-in that never flips the camera past the hero.
#include <cmath>

#include "Tests/Game/Camera/ChaseFixture.h"

namespace {

class ChaseCollisionTest : public ChaseCameraTest {
protected:
    // A rat at p in the rooms, at rest, with the context of a first frame.
    CameraContext Rat(const Vec3f& p, f32 yaw = 0.0f) {
        AddChaseHero("Player_G", p, yaw);
        CameraContext ctx;
        EXPECT_TRUE(Context(ctx, true));
        return ctx;
    }
    Vec3f Resolve(CameraContext& ctx, const Sphere_Z& s, const Vec3f& offset, bool first) {
        CameraZone z(W);
        return Camera->CAM_Chase_ConstrainToCollision(z.Zone, ctx, s, offset, Dt, first);
    }
    Vec3f Push(CameraContext& ctx, const Sphere_Z& s, const Vec3f& offset, bool first = false) {
        CameraZone z(W);
        return Camera->CAM_Chase_PushCamForCollision(z.Zone, ctx, s, offset, Dt, first);
    }
};

TEST_F(ChaseCollisionTest, AWantedPlaceInsideAWallEndsOneRadiusInFront) {
    CameraContext ctx = Rat(Vec3f(7, 0, 0), 0.0f);
    const f32 camR = ctx.Size * ctx.ColRadius;
    const Sphere_Z s(Vec3f(7, 0.3f, 0), 0.2f);
    // Start free, then want a place 0.1 inside the east wall (inner face x = 8).
    Resolve(ctx, s, Vec3f(0.5f, 0, 0), true);
    Vec3f out;
    for (s32 i = 0; i < 20; ++i) out = Resolve(ctx, s, Vec3f(1.1f, 0, 0), false);
    const Vec3f eye = s.Center + out;
    EXPECT_NEAR(eye.x, 8.0f - camR, 0.03f);
    EXPECT_FALSE(Layout.Inside(eye));
    ExpectVec(Camera->WallNormal, -1, 0, 0, 0.05f);
    // A stick move into the wall is removed, along it is kept.
    Camera->StickXSmooth = Camera->StickYSmooth = 0;
    ctx.StickX = 0.5f;
    Vec3f before = out;
    ctx.StickSmooth = 1e6f;
    Vec3f turned = Camera->CAM_Chase_PlayerMove(ctx, before, s, Dt, false);
    EXPECT_LE(turned.x, before.x + 1e-5f);
}

TEST_F(ChaseCollisionTest, AWantedPlaceTwentyRadiiAwayIsReachedInOneStep) {
    CameraContext ctx = Rat(Vec3f(4, 0, 0));
    const f32 camR = ctx.Size * ctx.ColRadius;
    const Sphere_Z s(Vec3f(4, 1.5f, 0), 0.2f);
    Resolve(ctx, s, Vec3f(0, 0, 0), true);
    const Vec3f far(20 * camR, 0, 0);
    const Vec3f out = Resolve(ctx, s, far, false);
    ExpectVec(out, far.x, far.y, far.z, 1e-5f);
    EXPECT_EQ(Camera->Collided, 0);
}

TEST_F(ChaseCollisionTest, CeilingAndFloorBlockTheStick) {
    CameraContext ctx = Rat(Vec3f(4, 0, 0));
    const Sphere_Z s(Vec3f(4, 1.5f, 0), 0.2f);
    struct Row {
        f32 Wanted;      // eye height
        f32 StickY;      // the stick that would go into the surface
        bool Ceiling;
    };
    for (const Row& r : {Row{3.05f, -0.5f, true}, Row{-0.05f, 0.5f, false}}) {
        Camera->StickBlockUp = Camera->StickBlockDown = 0;
        Resolve(ctx, s, Vec3f(0.3f, r.Wanted - 1.5f - 0.3f, 0), true);
        Resolve(ctx, s, Vec3f(0.3f, r.Wanted - 1.5f, 0), false);
        EXPECT_NEAR(r.Ceiling ? Camera->StickBlockUp : Camera->StickBlockDown, 0.33f, 1e-6f) << r.Ceiling;
        // The stick cannot move into the surface for 0.33 s.
        ctx.StickY = r.StickY;
        ctx.StickSmooth = 1e6f;
        Camera->StickYSmooth = 0;
        s32 blocked = 0;
        for (s32 i = 0; i < 30; ++i) {
            Camera->CAM_Chase_PlayerMove(ctx, Vec3f(0.5f, 0, 0), s, Dt, false);
            if (Camera->StickYSmooth == 0.0f) ++blocked;
        }
        EXPECT_EQ(blocked, 17) << r.Ceiling;  // 0.33 s of frames
    }
}

TEST_F(ChaseCollisionTest, ALowBlockBetweenMakesTheCameraRiseAtEachProbe) {
    CameraContext ctx = Rat(Vec3f(-1.5f, 0, -2), -1.5707964f);
    const Sphere_Z s(Vec3f(-1.5f, 0.3f, -2), 0.2f);
    Vec3f r(-1.5f, 0, 0);  // the camera at x = -3, the block between
    Push(ctx, s, r, true);
    s32 rises = 0;
    for (s32 i = 0; i < 50; ++i) {
        const f32 e0 = std::atan2(r.y, std::fabs(r.x));
        const Vec3f next = Push(ctx, s, r, false);
        const f32 e1 = std::atan2(next.y, std::fabs(next.x));
        if (e1 > e0 + 1e-5f) {
            EXPECT_NEAR(e1 - e0, Dt, 1e-3f);
            ++rises;
        }
        r = next;
        CameraZone z(W);
        if (!Camera->CAM_Chase_IsPersoHidden(z.Zone, ctx, s, r)) break;
    }
    EXPECT_GT(rises, 3);
    EXPECT_GT(Camera->StickBlockDown, 0.0f);
}

TEST_F(ChaseCollisionTest, HiddenBehindThePillarTheRecoveryJumpsToTheFirstFreeDirection) {
    // The hero east of the pillar, the camera wanted behind it (west), out of view.
    CameraContext ctx = Rat(Vec3f(-3, 0, 0), 1.5707964f);
    const f32 camR = ctx.Size * ctx.ColRadius;
    const Sphere_Z s(Vec3f(-3, 0.3f, 0), 0.2f);
    const Vec3f r(-2.25f, 0, 0);
    Push(ctx, s, r, true);
    s32 frames = 0;
    Vec3f out = r;
    while (frames < 200) {
        ++frames;
        Camera->SnapOffset = false;
        out = Push(ctx, s, r, false);
        if (Camera->NoSweep) break;
    }
    EXPECT_NEAR(frames * Dt, 1.5f, 0.05f);
    EXPECT_TRUE(Camera->SnapOffset);
    // The first free direction of the fan, found by brute force.
    const Vec3f origin = ctx.Pos + Vec3f(0, 0.1f, 0);
    const Vec3f start = Camera->CAM_Chase_ComputeInitialPosition(ctx, Vec3f(r.x, 0, r.z));
    Vec3f probe[2] = {start, start};
    Vec3f expected;
    bool found = false;
    for (s32 i = 0; i < 8 && !found; ++i)
        for (s32 k = 0; k < 2 && !found; ++k) {
            probe[k] = Quat(k == 0 ? 0.39f : -0.39f, Vec3f(0, 1, 0)) * probe[k];
            Vec3f d = probe[k];
            d.Normalize();
            if (!Layout.SegmentCrosses(origin, origin + d * (probe[k].GetNorm() + camR))) expected = probe[k], found = true;
        }
    ASSERT_TRUE(found);
    const Vec3f eye = s.Center + out;
    ExpectVec(eye, origin.x + expected.x, origin.y + expected.y, origin.z + expected.z, 1e-4f);
    EXPECT_FALSE(Layout.SegmentCrosses(origin, eye));
}

TEST_F(ChaseCollisionTest, UnderTheLowCeilingTheRecoveryComesAfterOneAndAHalfSeconds) {
    CameraContext ctx = Rat(Vec3f(6.5f, 0, 3), 0.0f);
    const Sphere_Z s(Vec3f(6.5f, 0.3f, 3), 0.2f);
    const Vec3f r(0, 0.7f, -2.0f);  // out from under the slab, above it
    Push(ctx, s, r, true);
    s32 frames = 0;
    while (frames < 200) {
        ++frames;
        Push(ctx, s, r, false);
        if (Camera->NoSweep) break;
    }
    EXPECT_NEAR(frames * Dt, 1.5f, 0.05f);
}

TEST_F(ChaseCollisionTest, OnARopeNoSideOrUpProbeRunsAndTheNearIsSmall) {
    // A side obstacle: the hero by the low block with the camera beside it.
    CameraContext ctx = Rat(Vec3f(-2.18f, 0, -2), 0.0f);
    const Sphere_Z s(Vec3f(-2.18f, 0.3f, -2), 0.2f);
    const Vec3f r(0, 0, -0.5f);
    Push(ctx, s, r, true);
    Camera->ProbeTimer = 1;
    Push(ctx, s, r, false);
    const bool blockedOnFoot = Camera->PlusSideBlocked || Camera->MinusSideBlocked;
    EXPECT_TRUE(blockedOnFoot);
    ctx.OnRope = true;
    Camera->ProbeTimer = 1;
    Push(ctx, s, r, false);
    EXPECT_FALSE(Camera->PlusSideBlocked || Camera->MinusSideBlocked);
    EXPECT_EQ(Camera->ProbeTimer, 0.0f);
    CameraZone z(W);
    Camera->CAM_Chase_ComputeMinimumNear(z.Zone, ctx, Vec3f(4, 1.5f, 0), Dt, true);
    EXPECT_EQ(Camera->Near, 0.05f);
}

TEST_F(ChaseCollisionTest, InOpenSpaceTheNearGrowsWithinTwoSeconds) {
    CameraContext ctx = Rat(Vec3f(4, 0, 0));
    CameraZone z(W);
    const f32 wanted = std::fmin(std::fmax(Camera->CAM_Chase_ConvertDistToNear(0.5f) - 0.025f, 0.05f), 0.3f);
    EXPECT_LT(Camera->CAM_Chase_ConvertDistToNear(0.5f), 0.5f);
    s32 frames = 0;
    Camera->CAM_Chase_ComputeMinimumNear(z.Zone, ctx, Vec3f(4, 1.5f, 0), Dt, true);
    while (Camera->Near < wanted - 1e-6f && frames < 200) {
        Camera->CAM_Chase_ComputeMinimumNear(z.Zone, ctx, Vec3f(4, 1.5f, 0), Dt, false);
        ++frames;
    }
    EXPECT_LE(frames * Dt, 2.0f);
    EXPECT_NEAR(Camera->Near, wanted, 1e-6f);
    // By a wall the free radius stays at the wall's distance.
    Camera->CAM_Chase_ComputeMinimumNear(z.Zone, ctx, Vec3f(7.9f, 1.5f, 0), Dt, true);
    for (s32 i = 0; i < 100; ++i) Camera->CAM_Chase_ComputeMinimumNear(z.Zone, ctx, Vec3f(7.9f, 1.5f, 0), Dt, false);
    EXPECT_NEAR(Camera->NearFreeRadius, 0.1f, 1e-3f);
}

TEST_F(ChaseCollisionTest, TheFirstFramePullInNeverFlipsTheCameraPastTheHero) {
    // The hero with its back against the east wall: the wall is nearer than one camera radius
    // from the target centre.
    CameraContext ctx = Rat(Vec3f(7.96f, 0, 0), -1.5707964f);
    const f32 D = ctx.Distance * ctx.Size;
    const Sphere_Z s(Vec3f(7.96f, 0.3f, 0), 0.2f);
    const Vec3f offset(D, 0, 0);
    const Vec3f r = Push(ctx, s, offset, true);
    EXPECT_GT(r * offset, 0.0f);
    EXPECT_NEAR(r.GetNorm(), ctx.CloseFactor * D, 1e-5f);
    // The resolution of the same frame pushes the eye out of the wall, on the hero's side of it.
    const Vec3f out = Resolve(ctx, s, r, true);
    EXPECT_LT(s.Center.x + out.x, 8.0f);
    EXPECT_FALSE(Layout.Inside(s.Center + out));
}

}  // namespace

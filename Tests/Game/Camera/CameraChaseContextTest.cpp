// The chase camera's context: the kitchen boy's overrides, the state booleans, the order of the
// per-state overrides, the refusals and the teleport; the blur factor; the target (ground point,
// relative target, the height held during jumps, the bounded lag).
#include "Tests/Game/Camera/ChaseFixture.h"

namespace {

// Apart from the last test, which calls SpeedSmooth alone, the tests add a hero, set its pose, its
// state or a global, then have Context fill a CameraContext and read the result. The flag passed
// to Context marks a first frame. With false the frame continues from the call before it, which
// the velocity, blur and ground checks rely on, so the order of calls inside those tests matters.
class ChaseContextTest : public ChaseCameraTest {};

TEST_F(ChaseContextTest, TheKitchenBoysOverridesHold) {
    AddChaseHero("ChaseKitchenBoy", Vec3f(-4, 0, 2));
    CameraContext ctx;
    ASSERT_TRUE(Context(ctx, true));
    EXPECT_TRUE(ctx.IsHuman);
    EXPECT_EQ(ctx.Size, 1.8f);
    EXPECT_EQ(ctx.StickSpeed, 6.0f);
    EXPECT_EQ(ctx.Pitch, -0.25f);
    EXPECT_EQ(ctx.Distance, 0.75f);
    EXPECT_EQ(ctx.ColRadius, 0.2f);
    EXPECT_EQ(ctx.TargetLift, 0.0f);
    EXPECT_EQ(ctx.TargetHeight, 0.8f);
    EXPECT_EQ(ctx.TargetFront, 0.2f);
    // HalfSize is TargetHeight scaled by Size: 0.8 x 1.8 = 1.44, the height at which the standing
    // target is expected further down.
    EXPECT_FLOAT_EQ(ctx.HalfSize, 0.8f * 1.8f);
    EXPECT_EQ(ctx.CloseDirFactor, 1.0f);
    EXPECT_EQ(ctx.WantedFov, 95.0f);
    // The rat keeps the defaults.
    CameraContext rat;
    Camera->GetLodMove() = LodMove_ZHdl();
    AddChaseHero("Player_G", Vec3f(-4, 0, 2));
    ASSERT_TRUE(Context(rat, true));
    EXPECT_EQ(rat.Size, 0.2f);
    EXPECT_EQ(rat.Distance, 2.5f);
    EXPECT_EQ(rat.StickSpeed, 15.0f);
    EXPECT_FLOAT_EQ(rat.HalfSize, 0.1f);
    EXPECT_EQ(rat.Pitch, 0.0f);
}

TEST_F(ChaseContextTest, StateBooleansFollowTheStateAndItsFlags) {
    AddChaseHero("Player_G", Vec3f(-4, 0, 2));
    struct Row {
        MOVE_STATES State;
        bool OnRope, UTurning, OnBeam, OnWall, Dashing, Landing, OnBall;
    };
    // UTURNROPE and UTURNBEAMRUN each set two booleans at once, while LANDROPE counts as landing
    // but not as being on the rope. WAIT is the control row, with nothing set.
    const Row rows[] = {
        {UTURNROPE, true, true, false, false, false, false, false},
        {WALKBEAMRUN, false, false, true, false, false, false, false},
        {UTURNBEAMRUN, false, true, true, false, false, false, false},
        {WALLCLIMBMOVE, false, false, false, true, false, false, false},
        {DASH, false, false, false, false, true, false, false},
        {LANDROPE, false, false, false, false, false, true, false},
        {BALLWALKING, false, false, false, false, false, false, true},
        {WAIT, false, false, false, false, false, false, false},
    };
    for (const Row& r : rows) {
        State(r.State);
        // A fresh context for each row, so a boolean set by one state cannot carry over into the
        // next check.
        CameraContext ctx;
        ASSERT_TRUE(Context(ctx, true));
        EXPECT_EQ(ctx.OnRope, r.OnRope) << r.State;
        EXPECT_EQ(ctx.UTurning, r.UTurning) << r.State;
        EXPECT_EQ(ctx.OnBeam, r.OnBeam) << r.State;
        EXPECT_EQ(ctx.OnWall, r.OnWall) << r.State;
        EXPECT_EQ(ctx.Dashing, r.Dashing) << r.State;
        EXPECT_EQ(ctx.Landing, r.Landing) << r.State;
        EXPECT_EQ(ctx.OnBall, r.OnBall) << r.State;
    }
}

TEST_F(ChaseContextTest, LaterOverrideRowsWin) {
    AddChaseHero("Player_G", Vec3f(-4, 0, 2));
    State(DASH);
    CameraContext dash;
    ASSERT_TRUE(Context(dash, true));
    EXPECT_EQ(dash.Pitch, 0.4f);
    // The state is still DASH here, so both overrides apply and -0.35 replacing 0.4 shows that the
    // platform zone is applied after the dash.
    Creature->InPlatformCameraZone = true;
    CameraContext platform;
    ASSERT_TRUE(Context(platform, true));
    EXPECT_EQ(platform.Pitch, -0.35f);
    Creature->InPlatformCameraZone = false;
    State(WALKBEAMRUN);
    gChaseActiveMission = 13;
    CameraContext dream;
    ASSERT_TRUE(Context(dream, true));
    EXPECT_EQ(dream.Pitch, -0.4f);  // the rope row comes after the dream row
    // Mission 13 is still active, so leaving the beam takes away only the later override and the
    // pitch goes from -0.4 to -0.2.
    State(WAIT);
    CameraContext still;
    ASSERT_TRUE(Context(still, true));
    EXPECT_EQ(still.Pitch, -0.2f);
    State(POLEGRAB);
    gChaseActiveMission = -1;
    CameraContext pole;
    ASSERT_TRUE(Context(pole, true));
    EXPECT_EQ(pole.Distance, 3.5f);
    EXPECT_EQ(pole.PushWeight, 0.0f);
}

TEST_F(ChaseContextTest, AChaseMissionOrTheFishingAvatarRefusesTheFrame) {
    AddChaseHero("Player_G", Vec3f(-4, 0, 2));
    gChaseActiveMission = 8;
    CameraContext ctx;
    EXPECT_FALSE(Context(ctx, true));
    // Even a refused call has filled in Move by the time it returns false.
    EXPECT_EQ(ctx.Move, Move);
    gChaseActiveMission = -1;
    EXPECT_TRUE(Context(ctx, true));
    Camera->GetLodMove() = LodMove_ZHdl();
    AddChaseHero("ChaseFisher", Vec3f(-4, 0, 2));
    CameraContext fish;
    EXPECT_FALSE(Context(fish, true));
    // The refused frame runs the curve chase: the fishing framing above the spot.
    Frames(200);
    // CamPos and LookAt are the smoothed values, so 200 frames (4 s) are run to let them settle.
    // The eye ends 0.95 straight above the hero's spot and looks at a point 0.55 up and 0.6 ahead
    // of it.
    ExpectVec(Camera->CamPos, -4, 0.95f, 2, 1e-3f);
    ExpectVec(Camera->LookAt, -4, 0.55f, 2.6f, 1e-3f);
}

TEST_F(ChaseContextTest, MoreThanThirtyUnitsASecondIsATeleport) {
    AddChaseHero("Player_G", Vec3f(-4, 0, 2));
    CameraContext ctx;
    ASSERT_TRUE(Context(ctx, true));
    Pose(Vec3f(-4, 0, 2.5f), 0.0f);  // 25 units a second
    ASSERT_TRUE(Context(ctx, false));
    // The velocity is the move since the previous call divided by the frame time: 0.5 / 0.02 = 25,
    // still under the limit of thirty.
    EXPECT_NEAR(ctx.Velocity.z, 25.0f, 1e-3f);
    EXPECT_FALSE(Camera->NeedsCut);
    Pose(Vec3f(-4, 0, 3.2f), 0.0f);  // 35 units a second
    ASSERT_TRUE(Context(ctx, false));
    // This step is 3.2 - 2.5 = 0.7, or 35 units a second. The velocity is zeroed instead of
    // reported, so the jump does not pass for very fast running, and a cut is requested.
    ExpectVec(ctx.Velocity, 0, 0, 0);
    EXPECT_TRUE(Camera->NeedsCut);
}

TEST_F(ChaseContextTest, TheStickComesFromTheStickRecordUnlessTheStripsShow) {
    AddChaseHero("Player_G", Vec3f(-4, 0, 2));
    Camera->Joy.X = 0.3f;
    Camera->Joy.Y = -0.2f;
    Camera->Joy.Event = 1;
    CameraContext ctx;
    ASSERT_TRUE(Context(ctx, true));
    EXPECT_EQ(ctx.StickX, 0.3f);
    EXPECT_EQ(ctx.StickY, -0.2f);
    EXPECT_TRUE(ctx.StickRecenter);
    // While the interface shows its cinema strips the stick does nothing.
    gCameraPlayerHooks.CinemaStripsShown = [] { return true; };
    CameraContext strips;
    ASSERT_TRUE(Context(strips, true));
    // The hook is global, so it is cleared as soon as the context is built. Joy still holds 0.3,
    // -0.2 and the event, which means the zeros below come from the strips and not from an idle
    // stick.
    gCameraPlayerHooks.CinemaStripsShown = nullptr;
    EXPECT_EQ(strips.StickX, 0.0f);
    EXPECT_EQ(strips.StickY, 0.0f);
    EXPECT_FALSE(strips.StickRecenter);
}

// ---- blur ----

TEST_F(ChaseContextTest, DashingAwayFromTheViewBlursAndWidens) {
    AddChaseHero("Player_G", Vec3f(-4, 0, 2));
    State(DASH);
    // No camera frame runs in this test, so the view is set by hand: from z 1.5 toward z 2, along
    // +z, the way the hero faces.
    Camera->CamPos = Vec3f(-4, 0.3f, 1.5f);
    Camera->LookAt = Vec3f(-4, 0.3f, 2);
    CameraContext first;
    ASSERT_TRUE(Context(first, true));
    EXPECT_EQ(first.Blur, 0.0f);  // no blur on a first frame
    // A step of 0.015 in one frame is 0.75 units a second along the view. It gives a blur of one
    // half, which takes 0.25 off the distance of 2.5 and adds 7.5 degrees to the 95 of the field
    // of view.
    Pose(Vec3f(-4, 0, 2 + 0.75f * Dt), 0.0f);
    CameraContext away;
    ASSERT_TRUE(Context(away, false, Dt));
    EXPECT_NEAR(away.Blur, 0.5f, 1e-3f);
    EXPECT_NEAR(away.Distance, 2.25f, 1e-3f);
    EXPECT_NEAR(away.WantedFov, 102.5f, 1e-2f);
    EXPECT_EQ(away.Pitch, 0.4f);
    // The same step back, now toward the camera: the blur, distance and field of view return to
    // their plain values, while the pitch of 0.4 stays because it comes from the DASH state.
    Pose(Vec3f(-4, 0, 2), 0.0f);
    CameraContext toward;
    ASSERT_TRUE(Context(toward, false, Dt));
    EXPECT_EQ(toward.Blur, 0.0f);
    EXPECT_EQ(toward.Distance, 2.5f);
    EXPECT_EQ(toward.WantedFov, 95.0f);
    EXPECT_EQ(toward.Pitch, 0.4f);
}

// ---- target ----

TEST_F(ChaseContextTest, TheKitchenBoyStandingStillAimsAboveAndAhead) {
    AddChaseHero("ChaseKitchenBoy", Vec3f(-4, 0, 2));
    CameraContext ctx;
    ASSERT_TRUE(Context(ctx, true));
    const Sphere_Z t = Camera->CAM_Chase_ComputeTarget(ctx, Dt, true);
    // Height 0.8 x 1.8 = 1.44 above the feet, and 0.2 x 1.8 = 0.36 ahead of z 2, which gives 2.36.
    ExpectVec(t.Center, -4, 1.44f, 2.36f);
    EXPECT_EQ(t.Radius, 1.8f);
    State(WALLCLIMBWAIT);
    CameraContext wall;
    ASSERT_TRUE(Context(wall, true));
    // On the wall the target is one full Size up with no forward part. The result is an offset
    // from the hero, so the position -4, 0, 2 does not appear in it.
    ExpectVec(Camera->CAM_Chase_GetRelativeTarget(wall), 0, 1.8f, 0);
}

TEST_F(ChaseContextTest, AJumpDoesNotLiftTheTargetAndALedgeRaisesTheReference) {
    AddChaseHero("Player_G", Vec3f(-4, 0, 2));
    CameraContext ctx;
    ASSERT_TRUE(Context(ctx, true));
    EXPECT_EQ(ctx.TargetDrop, 0.0f);
    struct Row {
        f32 Height;
        MOVE_STATES State;
        f32 Drop;
    };
    // The rows share one context and run as consecutive frames. Each rise of 0.3 is 15 units a
    // second, below the teleport limit. At 0.3 the drop cancels the whole height; at 0.6 it
    // cancels 0.46 while waiting but only 0.3 in LANDROPE.
    for (const Row& r : {Row{0.3f, WAIT, 0.3f}, Row{0.6f, WAIT, 0.46f}, Row{0.6f, LANDROPE, 0.3f}}) {
        State(r.State);
        Pose(Vec3f(-4, r.Height, 2), 0.0f);
        ASSERT_TRUE(Context(ctx, false));
        EXPECT_NEAR(ctx.GroundDist, r.Height, 1e-4f);
        EXPECT_NEAR(ctx.TargetDrop, r.Drop, 1e-4f) << r.Height << " " << r.State;
    }
    // Over the low ceiling's slab (top 0.75): the reference takes the higher ground at once.
    State(WAIT);
    Pose(Vec3f(6.5f, 1.05f, 3), 0.0f);
    ASSERT_TRUE(Context(ctx, false));
    EXPECT_NEAR(Camera->GroundRef, 0.75f, 1e-4f);
    // The drop is measured from the new ground: 1.05 - 0.75 = 0.3, not the full 1.05 above the
    // floor.
    EXPECT_NEAR(ctx.TargetDrop, 0.3f, 1e-4f);
}

TEST_F(ChaseContextTest, TheTargetHeightLagIsBounded) {
    struct Row {
        f32 Previous, Target, Expected;
    };
    // sz 0.2: never more than 0.2 above nor 0.6 below; a small step is only smoothed.
    for (const Row& r : {Row{0, 10, 9.4f}, Row{10, 0, 0.2f}, Row{0, 0.05f, -1}}) {
        // SpeedSmooth updates raw and out in place, so raw has to start at the previous value.
        f32 raw = r.Previous, out = 0;
        SpeedSmooth(r.Previous, r.Target, 1.5f, 0.02f, raw, out, 1.0f, 0.2f, 0.6f);
        // A negative Expected marks the row that stays inside the bounds. In the other two, raw
        // lands on the target and out is held at the bound: 10 - 0.6 = 9.4 when rising, 0 + 0.2 =
        // 0.2 when falling.
        if (r.Expected >= 0) {
            EXPECT_NEAR(out, r.Expected, 1e-4f);
            EXPECT_EQ(raw, r.Target);
        } else {
            EXPECT_NEAR(raw, 0.02f, 1e-6f);  // one frame at 1 unit a second
            // out trails raw, so after one frame it has left 0 but not yet reached 0.02.
            EXPECT_GT(out, 0.0f);
            EXPECT_LT(out, 0.02f);
        }
    }
}

}  // namespace

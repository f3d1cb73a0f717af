// The curve chase: the pitch curves of the parameter sets, the rat's framing at the default ratio,
// the stick along the curve and round the head, the swing behind a running character, the turn
// limit, the ceiling, the snap of the final smoothing, the recentre and the one-frame forced
// direction, the chase-mission camera along its "CAMERA" spline and the fishing camera.
#include <cmath>

#include "Engine/Core/Quat.h"
#include "Engine/Scene/Spline_Z.h"
#include "Tests/Game/Camera/ChaseFixture.h"

namespace {

// The "CAMERA" spline the mission hook answers (null: the mission has none).
Node_Z* gCurveSplineNode = nullptr;
const Spline_Z* gCurveSpline = nullptr;
bool CurveMissionSpline(Node_Z** node, const Spline_Z** spline) {
    if (!gCurveSpline) return false;
    *node = gCurveSplineNode;
    *spline = gCurveSpline;
    return true;
}

f32 CurveYawOf(const Vec3f& v) { return std::atan2(v.x, v.z); }
// An angle difference brought into [-pi, pi].
f32 CurveWrap(f32 a) {
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return a;
}

class ChaseCurveTest : public ChaseCameraTest {
protected:
    void SetUp() override {
        ChaseCameraTest::SetUp();
        // A chase mission without a "CAMERA" spline: the free curve chase.
        gChaseActiveMission = 8;
        gCameraPlayerHooks.GetChaseCameraSpline = CurveMissionSpline;
        gCurveSpline = nullptr;
        Camera->JoyLocked = true;
    }
    void TearDown() override {
        gCameraPlayerHooks.GetChaseCameraSpline = nullptr;
        gCurveSpline = nullptr;
        ChaseCameraTest::TearDown();
    }
    Vec3f CurveAt(f32 r) {
        Vec3f v;
        Camera->PitchSpline.GetValueOnTrack(r, v);
        return v;
    }
    Vec3f Offset() const { return Camera->EyeWanted - Camera->AimWanted; }
};

TEST_F(ChaseCurveTest, TheParameterSetsBuildTheirPitchCurves) {
    Camera->CAM_Chase_Reset();
    ExpectVec(CurveAt(Camera->DefaultRatio), 0.41f, 0.1f, 0.0f, 1e-4f);
    EXPECT_EQ(Camera->Ratio, Camera->DefaultRatio);
    ExpectVec(CurveAt(0.0f), 0.25f, -0.5f, 0.0f);
    ExpectVec(CurveAt(1.0f), 1.0f, 1.1f, 0.0f);
    AddChaseHero("ChaseKitchenBoy", Vec3f(-6, 0, 2));
    Frames(1);
    EXPECT_EQ(Camera->ParamSet, 1);
    ExpectVec(CurveAt(Camera->DefaultRatio), 1.0f, 0.2f, 0.0f, 1e-4f);
    // The fishing avatar keeps the curve in force before it.
    Camera->GetLodMove() = LodMove_ZHdl();
    AddChaseHero("ChaseFisher", Vec3f(-6, 0, 2));
    Frames(1);
    EXPECT_EQ(Camera->ParamSet, 2);
    EXPECT_EQ(Camera->CurveX[2], 1.0f);
    EXPECT_EQ(Camera->CurveY[2], 0.2f);
}

TEST_F(ChaseCurveTest, ARatStandingStillIsFramedFromTheMiddlePoint) {
    AddChaseHero("Player_G", Vec3f(-6, 0, 2));
    Frames(30);
    EXPECT_EQ(Camera->ParamSet, 0);
    const Vec3f o = Offset();
    EXPECT_NEAR(std::sqrt(o.x * o.x + o.z * o.z), 0.41f, 1e-4f);
    EXPECT_NEAR(o.y, 0.041f, 1e-4f);
    // Behind the character (it faces +z), at 95 degrees.
    EXPECT_LT(o.z, -0.4f);
    EXPECT_NEAR(Camera->Fov, 1.658063f, 1e-6f);
}

TEST_F(ChaseCurveTest, TheStickMovesAlongThePitchCurveAndBack) {
    AddChaseHero("Player_G", Vec3f(-6, 0, 2));
    Frames(2);
    const f32 def = Camera->DefaultRatio;
    Camera->Joy.Active = true;
    Camera->Joy.Y = -0.25f;
    Frames(50);  // one second
    EXPECT_NEAR(Camera->Ratio, def + 0.5f, 1e-4f);
    const Vec3f c = CurveAt(Camera->Ratio);
    const Vec3f o = Offset();
    // Farther than the middle point is never taken for the distance of a free place.
    EXPECT_NEAR(std::sqrt(o.x * o.x + o.z * o.z), c.x, 1e-3f);
    Camera->Joy = CamJoy();
    Frames(5);  // 0.1 s back toward the default at 2 a second
    EXPECT_NEAR(Camera->Ratio, def + 0.3f, 1e-4f);
    Frames(20);
    EXPECT_EQ(Camera->Ratio, def);
    // Held the other way, it stops at the lower limit; the limit above is 1.
    Camera->Joy.Active = true;
    Camera->Joy.Y = 0.25f;
    Frames(50);
    EXPECT_EQ(Camera->Ratio, 0.18f);
    Camera->Joy.Y = -0.5f;
    Frames(100);
    EXPECT_EQ(Camera->Ratio, 1.0f);
}

TEST_F(ChaseCurveTest, TheStickTurnsTheViewTowardThePointer) {
    AddChaseHero("Player_G", Vec3f(-6, 0, 2));
    Frames(5);
    const f32 before = CurveYawOf(Offset());
    Camera->Joy.Active = true;
    Camera->Joy.X = 0.5f;  // the pointer at the left edge
    Frames(1);
    // 4 x dt x 0.5 about the head: the camera moves to its right (+x, seen looking along +z).
    EXPECT_NEAR(CurveWrap(CurveYawOf(Offset()) - before), -0.04f, 2e-3f);
    EXPECT_GT(Offset().x, 0.0f);
}

TEST_F(ChaseCurveTest, RunningAtTheCameraSwingsItRunningAwayDoesNot) {
    struct Row {
        f32 Speed;  // along z: the camera stands behind, at -z
        f32 Turn;   // per frame
    };
    for (const Row& r : {Row{-3.0f, 2.0f * 0.02f}, Row{3.0f, 0.0f}}) {
        SCOPED_TRACE(r.Speed);
        Camera->GetLodMove() = LodMove_ZHdl();
        Camera->CAM_Chase_Reset();
        AddChaseHero("Player_G", Vec3f(-4, 0, 0));
        Frames(10);
        Vec3f p(-4, 0, 0);
        // Slightly off the line, so the side of the turn is set.
        for (s32 i = 0; i < 2; ++i) {
            p.z += r.Speed * Dt;
            p.x += 0.0001f;
            Pose(p, 0.0f);
            Frames(1);
        }
        p.z += r.Speed * Dt;
        Pose(p, 0.0f);
        // The frame starts from the last wanted eye seen from the new aim (the head, 0.2 up).
        const f32 before = CurveYawOf(Camera->EyeWanted - (p + Vec3f(0, 0.2f, 0)));
        Frames(1);
        EXPECT_NEAR(std::fabs(CurveWrap(CurveYawOf(Offset()) - before)), r.Turn, 2e-3f);
    }
}

TEST_F(ChaseCurveTest, ASidewaysMovingAimIsFollowedAtALimitedRate) {
    AddChaseHero("Player_G", Vec3f(-6, 0, 0));
    Frames(20);
    // The aim jumps sideways by more than 6 radians a second can follow, seen from the camera.
    Pose(Vec3f(-5.7f, 0, 0), 0.0f);
    const Vec3f cam = Camera->CamPos;
    const Vec3f look = Camera->LookAt;
    Frames(1);
    const f32 ya = CurveYawOf(Vec3f(cam.x - Camera->AimWanted.x, 0, cam.z - Camera->AimWanted.z));
    const f32 yb = CurveYawOf(Vec3f(cam.x - look.x, 0, cam.z - look.z));
    const f32 w = CurveWrap(ya - yb);
    ASSERT_GT(std::fabs(w), 6.0f * Dt);
    const f32 scaled = w * (0.3f + 2.0f / (3.0f * (1.0f + std::fabs(w) - 6.0f * Dt)));
    EXPECT_NEAR(CurveWrap(CurveYawOf(Offset()) - yb), scaled, 1e-3f);
    EXPECT_LT(std::fabs(scaled), std::fabs(w));
}

TEST_F(ChaseCurveTest, ACeilingLowersTheSlopeAtOnceWhileRising) {
    // Under the low slab (0.5 to 0.75 high over x 5..8, z 2..4), the stick holding the top of the
    // curve: the wanted eye would rise into the slab.
    for (const bool rising : {true, false}) {
        SCOPED_TRACE(rising);
        Camera->GetLodMove() = LodMove_ZHdl();
        Camera->CAM_Chase_Reset();
        Camera->JoyLocked = true;
        Camera->Joy = CamJoy();
        AddChaseHero("Player_G", Vec3f(6.5f, 0, 3.5f));
        Frames(2);
        Camera->Joy.Active = true;
        Camera->Joy.Y = -0.5f;
        Frames(60);
        ASSERT_EQ(Camera->Ratio, 1.0f);
        EXPECT_LT(Camera->Slope, 0.0f);
        // From no lowering, the candidate 0.41 behind the aim (0.2 above the feet) rises 0.41 x 1.1
        // toward the slab's underside at 0.5.
        Camera->Slope = 0.0f;
        const f32 y = rising ? 0.01f : 0.0f;
        if (rising) Pose(Vec3f(6.5f, y, 3.5f), 0.0f);
        Frames(1);
        const f32 h = (Camera->AimWanted.y + 0.41f * 1.1f) - 0.5f;
        ASSERT_GT(h, 0.1f);
        if (rising) EXPECT_NEAR(Camera->Slope, -h, 1e-3f);
        else EXPECT_NEAR(Camera->Slope, -h * SmoothFactor(1.1f, Dt), 1e-4f);
    }
}

TEST_F(ChaseCurveTest, TheFinalSmoothingSnapsBeyondTwentyUnits) {
    Camera->AimWanted = Vec3f(0, 1, 0);
    Camera->LookAt = Vec3f(0, 0, 0);
    Vec3f eye(1, 1, 0);
    Camera->CamPos = Vec3f(21.5f, 1, 0);
    Camera->CAM_ChaseSmoothParams(eye, Dt, 1.0f, false);
    ExpectVec(Camera->CamPos, 1, 1, 0, 0.0f);
    ExpectVec(Camera->LookAt, 0, 1, 0, 0.0f);
    Camera->CamPos = Vec3f(19.5f, 1, 0);
    Camera->LookAt = Vec3f(0, 0, 0);
    Camera->CAM_ChaseSmoothParams(eye, Dt, 1.0f, false);
    EXPECT_GT(Camera->CamPos.x, 10.0f);
    EXPECT_GT(Camera->LookAt.y, 0.0f);
    EXPECT_LT(Camera->LookAt.y, 1.0f);
}

TEST_F(ChaseCurveTest, ARecentreAndCommandThirteenSetTheDirectionForOneFrame) {
    AddChaseHero("Player_G", Vec3f(-6, 0, 0));
    Frames(10);
    // Facing +x now: a recentre puts the wanted eye straight behind, at -x, on that frame.
    Pose(Vec3f(-6, 0, 0), 1.5707964f);
    Camera->Joy.Event = 1;
    Frames(1);
    Vec3f o = Offset();
    EXPECT_NEAR(CurveWrap(CurveYawOf(o) + 1.5707964f), 0.0f, 1e-3f);
    Camera->Joy = CamJoy();
    // Command 13: +z from the aim for one frame.
    CAM_COMMUNICATION com;
    com.ForcedDir = Vec3f(0, 0, 1);
    Camera->SendCAMCommand(CAM_CMD_FORCE_DIR, &com);
    Frames(1);
    o = Offset();
    EXPECT_NEAR(CurveYawOf(o), 0.0f, 1e-3f);
    EXPECT_FALSE(Camera->Forced);
    ExpectVec(Camera->Com.ForcedDir, 0, 0, 0, 0.0f);
    Frames(1);
    // The next frame starts from the wanted eye of the last, with no forced direction.
    EXPECT_NEAR(CurveYawOf(Offset()), 0.0f, 0.05f);
}

TEST_F(ChaseCurveTest, TheChaseMissionCameraStandsTowardTheSpline) {
    Spline_Z spline;
    Spline_Z::PointArray pts;
    pts.Add(Vec3f(-7, 0, 2));
    pts.Add(Vec3f(-1, 0, 2));
    spline.BuildSpline(pts);
    gCurveSplineNode = NewNode("SPLINE");
    gCurveSplineNode->Update();
    gCurveSpline = &spline;
    AddChaseHero("Player_G", Vec3f(-4, 0, 0), 1.5707964f);
    Frames(3);
    const Vec3f aim = Camera->AimWanted - Vec3f(0, 0.15f, 0);
    const Vec3f o = Camera->EyeWanted - aim;
    // The spline point nearest one unit further along it from the hero: the eye 1.5625 toward it,
    // 0.3 above the aim.
    f32 d;
    u32 seg;
    Vec3f dir, s2;
    spline.GetValueOnTrack(spline.GetTrackRatioFromNearestPoint(Vec3f(-3, 0, 0), d, seg, dir, -1, -1, 8, 0.0f, 1.0f), s2);
    EXPECT_NEAR(s2.z, 2.0f, 1e-4f);
    EXPECT_GT(s2.x, -4.0f);
    const Vec3f toward = Vec3f(s2.x + 4.0f, 0, 2) * (1.0f / Vec3f(s2.x + 4.0f, 0, 2).GetNorm());
    EXPECT_NEAR(o.x, toward.x * 1.5625f, 1e-3f);
    EXPECT_NEAR(o.z, toward.z * 1.5625f, 1e-3f);
    EXPECT_NEAR(Camera->EyeWanted.y, aim.y + 0.3f, 1e-3f);
    EXPECT_NEAR(std::sqrt(o.x * o.x + o.z * o.z), 1.5625f, 1e-3f);
    EXPECT_NEAR(Camera->Fov, 0.959931f, 1e-6f);
    // A spline without length: the free curve chase.
    Spline_Z flat;
    Spline_Z::PointArray same;
    same.Add(Vec3f(-4, 0, 2));
    same.Add(Vec3f(-4, 0, 2));
    flat.BuildSpline(same);
    gCurveSpline = &flat;
    Frames(1);
    EXPECT_NEAR(Camera->Fov, 1.658063f, 1e-6f);
    gCurveSpline = nullptr;
}

TEST_F(ChaseCurveTest, TheFishingCameraFramesTheSpotAndStays) {
    AddChaseHero("ChaseFisher", Vec3f(-4, 0, 2));
    Frames(300);
    ExpectVec(Camera->EyeWanted, -4, 0.95f, 2);
    ExpectVec(Camera->AimWanted, -4, 0.55f, 2.6f);
    EXPECT_NEAR(Camera->Fov, 1.658063f, 1e-6f);
    Pose(Vec3f(-3, 0, 2), 0.0f);
    Frames(5);
    ExpectVec(Camera->EyeWanted, -4, 0.95f, 2);
}

TEST_F(ChaseCurveTest, NothingToFollowLeavesTheCameraButClearsTheFrame) {
    Camera->CamPos = Vec3f(1, 2, 3);
    Camera->Forced = true;
    Camera->Com.ForcedDir = Vec3f(1, 0, 0);
    Frames(1);
    ExpectVec(Camera->CamPos, 1, 2, 3, 0.0f);
    EXPECT_FALSE(Camera->Forced);
    ExpectVec(Camera->Com.ForcedDir, 0, 0, 0, 0.0f);
}

}  // namespace

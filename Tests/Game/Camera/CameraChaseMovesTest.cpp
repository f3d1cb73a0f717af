// The chase camera's moves: the chain at rest, the stick turn and its sense on screen, the
// elevation range, the far snap and TooFar, the cone under the target, the preferred direction
// going round, the recentre request, and the gates after a stick use.
#include <cmath>

#include "Tests/Game/Camera/ChaseFixture.h"

namespace {

class ChaseMovesTest : public ChaseCameraTest {
protected:
    // A context for the hero class at rest in the first room, the camera state of a first frame
    // reset by a first pass of the moves.
    CameraContext Rest(const char* cls) {
        AddChaseHero(cls, Vec3f(-2, 0, 0));
        CameraContext ctx;
        EXPECT_TRUE(Context(ctx, true));
        Camera->BehindBlend = Camera->BehindGate = Camera->PreferredBlend = Camera->PreferredGate = 1.0f;
        Camera->StickIdle = Camera->SlideBlend = 1.0f;
        return ctx;
    }
    // The moves of the chain without the collision steps, as the chase runs them.
    Vec3f Chain(CameraContext& ctx, Vec3f o, bool first = false) {
        const f32 D = ctx.Distance * ctx.Size;
        const Sphere_Z s(ctx.Pos, ctx.Size);
        const Vec3f head = ctx.Pos + Vec3f(0, ctx.Size, 0);
        o = Camera->CAM_Chase_PlayerMove(ctx, o, s, Dt, first);
        o = Camera->CAM_Chase_PreferredMove(ctx, o, s, Dt, first);
        o = Camera->CAM_Chase_MoveBehind(ctx, o, Dt, first);
        o = Camera->CAM_Chase_ConstrainToBall(ctx, o, D, Dt, first);
        o = Camera->CAM_Chase_HardConstrainToBallClose(ctx, o, head, D, Dt);
        o = Camera->CAM_Chase_HardConstrainToBallUpDown(ctx, o, Dt);
        return Camera->CAM_Chase_HardConstrainToBallFar(ctx, o, D, Dt);
    }
    static f32 Yaw(const Vec3f& o) { return std::atan2(o.x, o.z); }
    static f32 Elevation(const Vec3f& o) { return std::atan2(o.y, std::sqrt(o.x * o.x + o.z * o.z)); }
};

TEST_F(ChaseMovesTest, AtRestOnTheBallTheChainChangesNothing) {
    CameraContext ctx = Rest("Player_G");
    const Vec3f o(0, 0, -0.5f);
    Chain(ctx, o, true);
    const Vec3f out = Chain(ctx, o);
    ExpectVec(out, o.x, o.y, o.z, 1e-6f);
}

TEST_F(ChaseMovesTest, FullStickTurnsTheKitchenBoysCameraAtFourRadiansASecond) {
    CameraContext ctx = Rest("ChaseKitchenBoy");
    const f32 D = ctx.Distance * ctx.Size;
    Vec3f o(0, 0, -D);
    o = Chain(ctx, o, true);
    ctx.StickX = 0.5f;
    for (s32 i = 0; i < 100; ++i) o = Chain(ctx, o);  // settled
    const f32 a0 = Yaw(o), r0 = o.GetNorm();
    for (s32 i = 0; i < 25; ++i) {
        o = Chain(ctx, o);
        ASSERT_NEAR(o.GetNorm(), r0, 1e-3f * D);  // constant: the ball balances the tangent steps
    }
    f32 turned = std::remainder(Yaw(o) - a0, 6.2831853f);
    EXPECT_NEAR(std::fabs(turned), 4.0f * 25 * Dt, 0.03f);
    EXPECT_NEAR(o.GetNorm(), D, 0.05f * D);
    // The stick's vertical axis ends in the elevation range.
    ctx.StickX = 0;
    for (f32 sy : {-0.5f, 0.5f}) {
        ctx.StickY = sy;
        for (s32 i = 0; i < 300; ++i) {
            o = Chain(ctx, o);
            ASSERT_LE(Elevation(o), 0.95f + 1e-4f);
            ASSERT_GE(Elevation(o), Camera->RopeElevation - 1e-4f);
        }
        // Up to the top of the range; down to the cone under the target (level for the kitchen boy).
        if (sy < 0) EXPECT_NEAR(Elevation(o), 0.95f, 0.02f);
        else EXPECT_NEAR(Elevation(o), 0.05f, 0.05f);
    }
}

TEST_F(ChaseMovesTest, ThePointerAtTheLeftEdgeTurnsTheViewLeft) {
    // The camera behind the hero looks along +z; +x is the screen's right.
    CameraContext ctx = Rest("Player_G");
    Vec3f o(0, 0, -0.5f);
    o = Chain(ctx, o, true);
    Steer(0.9f, 0.0f);  // the pointer drawing's steer with the pointer at the left edge
    Camera->CAM_GetJoystick(Camera->Joy, Move);
    ASSERT_GT(Camera->Joy.X, 0.0f);
    ctx.StickX = Camera->Joy.X;
    for (s32 i = 0; i < 10; ++i) o = Chain(ctx, o);
    // The view direction (camera toward target) now points to the left of +z.
    const Vec3f view = o * -1.0f;
    EXPECT_LT(view.x, -0.01f);
    // The invert option flips it.
    CamJoy inverted;
    CameraMove_G::CAM_StickFromSteer(0.9f, 0.0f, true, false, inverted);
    EXPECT_LT(inverted.X, 0.0f);
}

TEST_F(ChaseMovesTest, TheFarConstraintSnapsAndMarksTooFar) {
    CameraContext ctx = Rest("Player_G");
    const f32 D = 0.5f;
    struct Row {
        f32 Length;
        f32 After;
        u8 TooFar;
    };
    for (const Row& r : {Row{2.5f, 1.0f, 1}, Row{1.3f, 1.3f, 1}, Row{1.2f, 1.2f, 0}}) {
        const Vec3f out = Camera->CAM_Chase_HardConstrainToBallFar(ctx, Vec3f(0, 0, -r.Length * D), D, Dt);
        EXPECT_NEAR(out.GetNorm(), r.After * D, 1e-5f) << r.Length;
        EXPECT_EQ(Camera->TooFar, r.TooFar) << r.Length;
    }
    // At 1.3 D only the ball draws the camera back, and TooFar holds the stick.
    Vec3f o(0, 0, -1.3f * D);
    Camera->CAM_Chase_HardConstrainToBallFar(ctx, o, D, Dt);
    const Vec3f pulled = Camera->CAM_Chase_ConstrainToBall(ctx, o, D, Dt, false);
    EXPECT_LT(pulled.GetNorm(), o.GetNorm());
    ctx.StickX = 0.5f;
    Camera->CAM_Chase_PlayerMove(ctx, o, Sphere_Z(ctx.Pos, 0.2f), Dt, false);
    EXPECT_EQ(Camera->StickXSmooth, 0.0f);
}

TEST_F(ChaseMovesTest, TheConeUnderTheTargetPushesTheRatOutAndTheKitchenBoyUp) {
    CameraContext rat = Rest("Player_G");
    const f32 D = rat.Distance * rat.Size;
    const Vec3f out = Camera->CAM_Chase_HardConstrainToBallClose(rat, Vec3f(0.3f * D, 0, 0), Vec3f(), D, Dt);
    ExpectVec(out, 0.5f * D, 0, 0, 1e-5f);
    Camera->GetLodMove() = LodMove_ZHdl();
    CameraContext boy = Rest("ChaseKitchenBoy");
    const f32 Db = boy.Distance * boy.Size;
    const Vec3f up = Camera->CAM_Chase_HardConstrainToBallClose(boy, Vec3f(0.3f * Db, 0, 0), Vec3f(), Db, Dt);
    EXPECT_NEAR(up.x, 0.3f * Db, 1e-5f);
    EXPECT_NEAR(up.y, 0.7f * Db, 1e-4f);
}

TEST_F(ChaseMovesTest, APreferredDirectionOppositeGoesRoundOnTheCamerasSide) {
    CameraContext ctx = Rest("Player_G");
    const f32 D = 0.5f;
    ctx.PreferredDir = Vec3f(0, 0, 1);
    ctx.PreferredSpeed = 20 * ctx.Size;
    ctx.BehindWeight = 0;
    Vec3f o(0.05f, 0, -D);
    Chain(ctx, o, true);
    f32 closest = 1e9f;
    for (s32 i = 0; i < 150; ++i) {
        o = Chain(ctx, o);
        closest = std::fmin(closest, o.GetNorm());
        ASSERT_GE(o.x, 0.0f) << i;  // never crosses to the other side
    }
    EXPECT_GT(closest, 0.8f * D);
    EXPECT_GT(o.z, 0.9f * D);
}

TEST_F(ChaseMovesTest, ARecentreSwingsBehindEndsOnceBehindAndTheStickCancelsIt) {
    CameraContext ctx = Rest("Player_G");
    // The hero faces the camera.
    ctx.Front = Vec3f(0, 0, -1);
    Vec3f o(0.02f, 0, -0.5f);
    Chain(ctx, o, true);
    ctx.StickRecenter = true;
    o = Chain(ctx, o);
    ctx.StickRecenter = false;
    EXPECT_GT(Camera->RecenterTimer, 2.9f);
    s32 frames = 1;
    while (Camera->RecenterTimer > 0.0f && frames < 200) o = Chain(ctx, o), ++frames;
    EXPECT_LT(frames * Dt, 3.0f);
    EXPECT_GT(o.z, 0.45f);  // behind the hero
    // A stick push cancels a request.
    ctx.StickRecenter = true;
    Chain(ctx, o);
    ctx.StickRecenter = false;
    ctx.StickX = 0.5f;
    Chain(ctx, o);
    EXPECT_EQ(Camera->RecenterTimer, 0.0f);
}

TEST_F(ChaseMovesTest, AStickUseClosesTheAutomaticPullsForOneSecond) {
    CameraContext ctx = Rest("Player_G");
    Vec3f o(0, 0, -0.5f);
    Chain(ctx, o, true);
    ctx.StickX = 0.5f;
    for (s32 i = 0; i < 10; ++i) o = Chain(ctx, o);
    ctx.StickX = 0;
    s32 closed = 0;
    for (s32 i = 0; i < 100; ++i) {
        o = Chain(ctx, o);
        if (Camera->BehindGate == 0.0f) ++closed;
        else break;
    }
    // The smoothed stick takes a few frames to fall under 0.01, then a second of gate.
    EXPECT_GE(closed * Dt, 1.0f);
    EXPECT_LE(closed * Dt, 1.4f);
    EXPECT_EQ(Camera->PreferredGate, 1.0f);
}

}  // namespace

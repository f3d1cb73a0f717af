// The scripted shots in the two rooms: the focus radius by shot size, the travelling distance,
// swing and following, the dialogue's remembered side, its mirror and free spot, its re-placement
// threshold and the far shot's axis, the forced shot, and the shot smoothing (cut, bases, jumps,
// never NaN, far and near).
#include <cmath>

#include "Engine/Scene/Camera_Z.h"
#include "Tests/Game/Camera/ChaseFixture.h"

namespace {

constexpr f32 kShotsPi = 3.14159265f;

class ShotsTest : public ChaseCameraTest {
protected:
    void SetUp() override {
        ChaseCameraTest::SetUp();
        Speaker = NewNode("SPEAKER");
        Listener = NewNode("LISTENER");
        CameraMove_G::OldVecteur = Vec3f(1, 0, 0);
    }
    // A node without a skeleton: its head is the node itself, placed at p + 0.8 up (where a
    // character's would be).
    static void Place(Node_Z* n, const Vec3f& p) {
        n->SetTranslation(p + Vec3f(0, 0.8f, 0));
        n->Changed();
        n->Update();
    }
    // Starts shot mode with Focus on the speaker and TalkingTo on the listener (when asked).
    void Start(s32 mode, s32 shot, bool withListener = true) {
        CAM_COMMUNICATION com;
        com.Focus = Node_ZHdl(Speaker->GetHandle());
        if (withListener) com.TalkingTo = Node_ZHdl(Listener->GetHandle());
        com.Shot = shot;
        Camera->SendCAMCommand(mode, &com);
        Camera->Update(Dt);
    }
    static f32 Flat(const Vec3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
    Node_Z* Speaker = nullptr;
    Node_Z* Listener = nullptr;
};

TEST_F(ShotsTest, TheFocusRadiusFollowsTheShotSizeAndTheShotStays) {
    struct Row {
        s32 Shot;
        f32 Radius;
    };
    for (const Row& r : {Row{0, 2}, Row{1, 4}, Row{2, 6}, Row{7, 4}}) {
        SCOPED_TRACE(r.Shot);
        Place(Speaker, Vec3f(-4, 0, 2));
        Start(CAM_CMD_FOCUS, r.Shot, false);
        ExpectVec(Camera->AimWanted, -4, 0.8f, 2);
        EXPECT_NEAR((Camera->EyeWanted - Camera->AimWanted).GetNorm(), r.Radius, 1e-4f);
        EXPECT_NEAR(Camera->Fov, kShotsPi / 2, 1e-6f);
        // The character walks away: the shot keeps its set-up.
        const Vec3f eye = Camera->EyeWanted;
        Place(Speaker, Vec3f(-3, 0, 2));
        Camera->Update(Dt);
        ExpectVec(Camera->EyeWanted, eye.x, eye.y, eye.z, 0.0f);
        ExpectVec(Camera->AimWanted, -4, 0.8f, 2);
        Camera->SendCAMCommand(CAM_CMD_GAME, nullptr);
        Camera->Update(Dt);
    }
}

TEST_F(ShotsTest, TheTravellingSwingsAndFollowsTheNodes) {
    struct Row {
        s32 Shot;
        bool Two;
        f32 Dist;
    };
    for (const Row& r : {Row{0, false, 3}, Row{1, false, 5}, Row{2, false, 7}, Row{1, true, 4}}) {
        SCOPED_TRACE(r.Dist);
        Place(Speaker, Vec3f(-4, 0, 1));
        Place(Listener, Vec3f(-4, 0, 0));
        Start(CAM_CMD_TRAVELLING, r.Shot, r.Two);
        EXPECT_NEAR((Camera->AimWanted - Camera->TravelBase).GetNorm(), r.Dist, 1e-4f);
        EXPECT_NEAR(Camera->TravelYaw, -0.5f, 1e-4f);
        if (r.Two) ExpectVec(Camera->AimWanted, -4, 0.8f, 0.5f);
        // The eye stands at the base's distance, turned by the yaw about the aim.
        EXPECT_NEAR((Camera->EyeWanted - Camera->AimWanted).GetNorm(), r.Dist, 3e-3f);
        Camera->SendCAMCommand(CAM_CMD_GAME, nullptr);
        Camera->Update(Dt);
    }
    // After 5 pi seconds the yaw is +0.5; the nodes' horizontal move is followed, not their rise.
    Place(Speaker, Vec3f(-4, 0, 1));
    Start(CAM_CMD_TRAVELLING, 1, false);
    const Vec3f aim = Camera->AimWanted;
    const Vec3f base = Camera->TravelBase;
    Camera->ShotTime = 5.0f * kShotsPi - Dt;
    Place(Speaker, Vec3f(-3, 0.5f, 1.5f));
    Camera->Update(Dt);
    EXPECT_NEAR(Camera->TravelYaw, 0.5f, 1e-3f);
    ExpectVec(Camera->AimWanted, aim.x + 1, aim.y, aim.z + 0.5f);
    ExpectVec(Camera->TravelBase, base.x + 1, base.y, base.z + 0.5f);
    const Vec3f o = Camera->AimWanted - Camera->TravelBase;
    const Vec3f turned = Quat(0.5f, Vec3f(0, 1, 0)) * o;
    const Vec3f eye = Camera->AimWanted - turned;
    ExpectVec(Camera->EyeWanted, eye.x, eye.y, eye.z, 1e-3f);
}

TEST_F(ShotsTest, TheDialogueKeepsItsSideWhileTheAxisStaysNearTheRememberedOne) {
    // The axis from the listener to the speaker at yaw a (radians from +x toward +z).
    auto axisAt = [&](f32 a) {
        Place(Listener, Vec3f(-4, 0, 0));
        Place(Speaker, Vec3f(-4 + std::cos(a), 0, std::sin(a)));
        Start(CAM_CMD_DIALOG, 1);
        const f32 side = Camera->DialogSide;
        Camera->SendCAMCommand(CAM_CMD_GAME, nullptr);
        Camera->Update(Dt);
        return side;
    };
    const f32 deg = kShotsPi / 180.0f;
    EXPECT_EQ(axisAt(0.0f), 1.0f);
    EXPECT_EQ(axisAt(50 * deg), 1.0f);
    ExpectVec(CameraMove_G::OldVecteur, 1, 0, 0);
    EXPECT_EQ(axisAt(170 * deg), -1.0f);  // within 60 degrees of the reverse
    ExpectVec(CameraMove_G::OldVecteur, 1, 0, 0);
    // 80 degrees: the remembered axis follows, the side kept.
    EXPECT_EQ(axisAt(80 * deg), 1.0f);
    ExpectVec(CameraMove_G::OldVecteur, std::cos(80 * deg), 0, std::sin(80 * deg));
    // 130 degrees is now within 60 of the remembered axis: the same side, where the first axis
    // would have given the other.
    EXPECT_EQ(axisAt(130 * deg), 1.0f);
    Camera->CAM_RTC_Reset();
    ExpectVec(CameraMove_G::OldVecteur, 1, 0, 0);
}

TEST_F(ShotsTest, ABlockedShoulderMirrorsAndBothBlockedTakeAFreeSpot) {
    // Along the south wall: the first shoulder (-z) lies beyond it.
    Place(Listener, Vec3f(-3, 0, -3.5f));
    Place(Speaker, Vec3f(-1, 0, -3.5f));
    Start(CAM_CMD_DIALOG, 1);
    EXPECT_EQ(Camera->DialogSide, 1.0f);
    ExpectVec(Camera->EyeWanted, -4.5f, 0.8f, -2.5f);
    ExpectVec(Camera->AimWanted, -3 + 2 * 1.5f / 3.5f, 0.8f, -3.5f);
    Camera->SendCAMCommand(CAM_CMD_GAME, nullptr);
    Camera->Update(Dt);
    // Backed against the west wall: both shoulders beyond it.
    Place(Listener, Vec3f(-7.5f, 0, 2));
    Place(Speaker, Vec3f(-6.5f, 0, 2));
    Start(CAM_CMD_DIALOG, 1);
    EXPECT_NEAR((Camera->EyeWanted - Vec3f(-6.5f, 0.8f, 2)).GetNorm(), 5.0f, 1e-4f);
    EXPECT_EQ(Camera->DialogSide, 1.0f);
}

TEST_F(ShotsTest, TheDialogueIsPlacedAgainOnlyAfterASpeakerMovedHalfAUnit) {
    Place(Listener, Vec3f(-4, 0, 0));
    Place(Speaker, Vec3f(-2, 0, 0));
    Start(CAM_CMD_DIALOG, 1);
    const Vec3f eye = Camera->EyeWanted;
    // Back along the axis: 0.4 keeps the placement, 0.6 moves it with the listener.
    Place(Listener, Vec3f(-4.4f, 0, 0));
    Camera->Update(Dt);
    ExpectVec(Camera->EyeWanted, eye.x, eye.y, eye.z, 0.0f);
    Place(Listener, Vec3f(-4.6f, 0, 0));
    Camera->Update(Dt);
    ExpectVec(Camera->EyeWanted, eye.x - 0.6f, eye.y, eye.z);
    ExpectVec(Camera->DialogTalkPos, -4.6f, 0.8f, 0);
}

TEST_F(ShotsTest, TheFarShotScalesTheAxisHeightAndTheCloseShotLooksAtTheSpeaker) {
    Place(Listener, Vec3f(-3, 1, 0));
    Place(Speaker, Vec3f(-1, 0, 0));
    Start(CAM_CMD_DIALOG, 2);
    const f32 L = std::sqrt(5.0f);
    // n = (2, -0.75, 0) / L; back 3, side 2 on r = (0, 0, -n.x).
    ExpectVec(Camera->EyeWanted, -3 - 3 * 2 / L, 1.8f + 3 * 0.75f / L, -2 * 2 / L, 1e-4f);
    Camera->SendCAMCommand(CAM_CMD_GAME, nullptr);
    Camera->Update(Dt);
    Place(Listener, Vec3f(-4, 0, 0));
    Place(Speaker, Vec3f(-2, 0, 0));
    Start(CAM_CMD_DIALOG, 0);
    // In front of the listener's shoulder, raised, looking at the speaker.
    ExpectVec(Camera->EyeWanted, -3.8f, 0.95f, -0.3f);
    ExpectVec(Camera->AimWanted, -2, 0.8f, 0);
}

TEST_F(ShotsTest, TheForcedShotStandsAtItsNodeOrItsPosition) {
    Place(Listener, Vec3f(-4, 0, 0));
    Place(Speaker, Vec3f(-2, 0, 0));
    CAM_COMMUNICATION com;
    com.Focus = Node_ZHdl(Speaker->GetHandle());
    com.TalkingTo = Node_ZHdl(Listener->GetHandle());
    com.Pos = Vec3f(-6, 1, 1);
    com.Fov = 0.01f;
    Camera->SendCAMCommand(CAM_CMD_FORCED, &com);
    Camera->Update(Dt);
    ExpectVec(Camera->EyeWanted, -4, 0.8f, 0);
    ExpectVec(Camera->AimWanted, -2, 0.8f, 0);
    EXPECT_NEAR(Camera->Fov, kShotsPi / 2, 1e-6f);
    // It follows its nodes; a field of view above 0.01 is taken.
    Place(Speaker, Vec3f(-2, 0, 1));
    Camera->Com.Fov = 1.0f;
    Camera->Update(Dt);
    ExpectVec(Camera->AimWanted, -2, 0.8f, 1);
    EXPECT_EQ(Camera->Fov, 1.0f);
    com.TalkingTo = Node_ZHdl();
    Camera->SendCAMCommand(CAM_CMD_GAME, nullptr);
    Camera->Update(Dt);
    Camera->SendCAMCommand(CAM_CMD_FORCED, &com);
    Camera->Update(Dt);
    ExpectVec(Camera->EyeWanted, -6, 1, 1);
}

TEST_F(ShotsTest, TheShotSmoothingGlidesJumpsAndNeverGivesNaN) {
    Place(Listener, Vec3f(-6, 0, 0));  // the forced shot's eye: (-6, 0.8, 0)
    Place(Speaker, Vec3f(-2, 0, 0));
    CAM_COMMUNICATION com;
    com.Focus = Node_ZHdl(Speaker->GetHandle());
    com.TalkingTo = Node_ZHdl(Listener->GetHandle());
    // With Cut the first frame shows the wanted place exactly.
    Camera->SendCAMCommand(CAM_CMD_CUT, nullptr);
    Camera->SendCAMCommand(CAM_CMD_FORCED, &com);
    Camera->Update(1.0f / 60.0f);
    ExpectVec(Camera->CamPos, -6, 0.8f, 0, 0.0f);
    ExpectVec(Camera->LookAt, -2, 0.8f, 0, 0.0f);
    EXPECT_EQ(Camera->Far, 100.0f);
    const Camera_Z* cam = static_cast<const Camera_Z*>(CamNode->GetObject());
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->GetNearClip(), std::max(0.05f, Renderer_Z::GetDefaultNear() + 0.01f), 1e-6f);

    struct Row {
        f32 Factor;
        f32 Closed;  // of the gap in one frame of 1/60 s
    };
    for (const Row& r : {Row{1.0f, 0.00995f}, Row{2.0f, 0.302f}, Row{0.0f, 1.0f}, Row{0.5f, 1.0f}, Row{-1.0f, 1.0f}}) {
        SCOPED_TRACE(r.Factor);
        CAM_COMMUNICATION smooth;
        smooth.PosSmooth = smooth.TargetSmooth = r.Factor;
        Camera->SendCAMCommand(CAM_CMD_SMOOTH, &smooth);
        Camera->CamPos = Vec3f(-6, 0.8f, 4);
        Camera->Update(1.0f / 60.0f);
        ASSERT_TRUE(std::isfinite(Camera->CamPos.z));
        EXPECT_NEAR((4.0f - Camera->CamPos.z) / 4.0f, r.Closed, 5e-4f);
        // It stays where it came (no drift past or away from the target).
        Camera->Update(1.0f / 60.0f);
        if (r.Closed == 1.0f) ExpectVec(Camera->CamPos, -6, 0.8f, 0, 0.0f);
        EXPECT_GE(Camera->CamPos.z, 0.0f);
    }
}

}  // namespace

// The camera tools: the segment test and its masks, the position checks and free-spot searches,
// elevation limiting, smoothing, projection, the stick, the hand-over to the camera node and the
// head positions.
#include <cmath>

#include "Engine/Core/Trigo_Z.h"
#include "Tests/Game/Camera/CameraFixture.h"

namespace {

constexpr u64 WALL = 0x4;                  // a blocking surface of kind 0
constexpr u64 WATER = 0x00040004;          // kind 1 (bits 18-21) with a blocking bit
constexpr u64 KIND1 = 0x00400000;          // bits 22-25 = 1
constexpr u64 KIND2 = 0x00800000;          // bits 22-25 = 2

class CameraToolsTest : public GameCameraTest {
protected:
    Node_Z* Post(const Vec3f& at, f32 r, u64 flags) {
        Node_Z* n = Ball(W, at, r, "MaskedBall");
        BallOf(n)->ContactFlags = flags;
        return n;
    }
    // The probe i of CAM_GetBestPos around c at radius r (no height).
    static Vec3f Probe(const Vec3f& c, f32 r, s32 i) {
        Vec3f v(r, 0.0f, 0.0f);
        for (s32 k = 0; k < i; ++k) {
            const f32 a = 0.39269908f, co = O_Cos(a), si = O_Sin(a);
            v = Vec3f(v.x * co + v.z * si, v.y, -v.x * si + v.z * co);
        }
        return c + v;
    }
    // Blocks the probes of the list with small balls half way out.
    void BlockProbes(const Vec3f& c, f32 r, std::initializer_list<s32> probes) {
        for (s32 i : probes) Post(c + (Probe(c, r, i) - c) * 0.5f, 0.3f, WALL);
    }
};

TEST_F(CameraToolsTest, CollisionKeepsTheNearerHitAndSkipsWaterInFrontOfAWall) {
    {
        Post(Vec3f(0, 0, 8), 1, WALL);
        Post(Vec3f(0, 0, 4), 1, WALL);
        CameraZone z(W);
        ColLineResult_Z out;
        ASSERT_TRUE(Camera->CAM_Collision(z.Zone, Segment_Z(Vec3f(0, 0, 0), Vec3f(0, 0, 20)), out, TEST_COLLISIONS_CAMERA));
        EXPECT_NEAR(out.Dist, 3.0f, 1e-4f);
    }

    GameCameraTest::TearDown();
    GameCameraTest::SetUp();
    Node_Z* water = Post(Vec3f(0, 0, 4), 1, WATER);  // water in front, hit first by the world's query
    Post(Vec3f(0, 0, 8), 1, WALL);
    CameraZone z2(W);
    ColLineResult_Z out2;
    // The mask set's query reports the nearest surface of the mask: the water, which is refused.
    EXPECT_FALSE(Camera->CAM_Collision(z2.Zone, Segment_Z(Vec3f(0, 0, 0), Vec3f(0, 0, 20)), out2, TEST_COLLISIONS_CAMERA));
    // Water that the mask leaves out does not hide the wall.
    BallOf(water)->ContactFlags = 0x00040000;
    ASSERT_TRUE(Camera->CAM_Collision(z2.Zone, Segment_Z(Vec3f(0, 0, 0), Vec3f(0, 0, 20)), out2, TEST_COLLISIONS_CAMERA));
    EXPECT_NEAR(out2.Dist, 7.0f, 1e-4f);
}

TEST_F(CameraToolsTest, KindThreeAcceptsOnlySurfaceKindOneAndMissesWriteNothing) {
    Node_Z* post = Post(Vec3f(0, 0, 4), 1, KIND2);
    CameraZone z(W);
    ColLineResult_Z out;
    out.Dist = 123.0f;
    EXPECT_FALSE(Camera->CAM_Collision(z.Zone, Segment_Z(Vec3f(0, 0, 0), Vec3f(0, 0, 20)), out, TEST_COLLISIONS_SURFACE_KIND1));
    EXPECT_EQ(out.Dist, 123.0f);
    EXPECT_FALSE(out.Hit);
    BallOf(post)->ContactFlags = KIND1 | KIND2;  // bits 22-25 = 3
    EXPECT_FALSE(Camera->CAM_Collision(z.Zone, Segment_Z(Vec3f(0, 0, 0), Vec3f(0, 0, 20)), out, TEST_COLLISIONS_SURFACE_KIND1));
    BallOf(post)->ContactFlags = KIND1;
    EXPECT_TRUE(Camera->CAM_Collision(z.Zone, Segment_Z(Vec3f(0, 0, 0), Vec3f(0, 0, 20)), out, TEST_COLLISIONS_SURFACE_KIND1));
    EXPECT_NEAR(out.Dist, 3.0f, 1e-4f);
    // Kind 0 does not take a surface outside its bits; kind 2 has no masks.
    EXPECT_FALSE(Camera->CAM_Collision(z.Zone, Segment_Z(Vec3f(0, 0, 0), Vec3f(0, 0, 20)), out, TEST_COLLISIONS_CAMERA));
    EXPECT_FALSE(Camera->CAM_Collision(z.Zone, Segment_Z(Vec3f(0, 0, 0), Vec3f(0, 0, 20)), out, Test_Collisions(2)));
}

TEST_F(CameraToolsTest, APostBesideTheLineIsSeenOnlyByTheSideRayOnItsSide) {
    // The ray turned by +atan(0.19) from (0, 0, 10) ends near (1.87, 0, 9.82); a post there.
    const f32 a = O_ATan(0.19f);
    const Vec3f right(10 * O_Sin(a), 0, 10 * O_Cos(a));
    Post(right * 0.8f, 0.5f, WALL);
    CameraZone z(W);
    const Vec3f start(0, 0, 0), cam(0, 0, 10);
    EXPECT_TRUE(Camera->CAM_IsPositionOK(z.Zone, start, cam, CAM_TEST_LEFT));
    EXPECT_FALSE(Camera->CAM_IsPositionOK(z.Zone, start, cam, CAM_TEST_RIGHT));
    EXPECT_FALSE(Camera->CAM_IsPositionOK(z.Zone, start, cam, CAM_TEST_BOTH));
    EXPECT_TRUE(Camera->CAM_IsPositionOK(z.Zone, start, cam, CAM_TEST_NONE));
    EXPECT_TRUE(Camera->CAM_IsPositionOK(z.Zone, start, cam, CAM_TEST_FLAGS(-1)));
    // The direct ray blocked refuses whatever the flags.
    EXPECT_FALSE(Camera->CAM_IsPositionOK(z.Zone, start, right, CAM_TEST_NONE));
}

TEST_F(CameraToolsTest, BestPosTakesTheMiddleOfTheLongestFreeRun) {
    const Vec3f c(0, 0, 0);
    const f32 r = 10.0f;
    struct Case {
        std::vector<s32> free;
        s32 expected;
    };
    const Case cases[] = {
        {{10, 11, 12, 13}, 12},
        {{14, 15, 0, 1, 2}, 0},   // a run across 15 -> 0
        {{2, 3, 9, 10}, 3},       // equal runs: the lower start wins
        {{5}, 5},
        {{4, 5, 6}, 5},
    };
    for (const Case& k : cases) {
        GameCameraTest::TearDown();
        GameCameraTest::SetUp();
        std::vector<s32> blocked;
        for (s32 i = 0; i < 16; ++i)
            if (std::find(k.free.begin(), k.free.end(), i) == k.free.end()) blocked.push_back(i);
        for (s32 i : blocked) Post(c + (Probe(c, r, i) - c) * 0.5f, 0.3f, WALL);
        CameraZone z(W);
        Vec3f out(0, 0, 0);
        EXPECT_TRUE(Camera->CAM_GetBestPos(z.Zone, c, out, r));
        const Vec3f want = Probe(c, r, k.expected);
        ExpectVec(out, want.x, want.y, want.z, 1e-3f);
    }
}

TEST_F(CameraToolsTest, BestPosEverythingFreeOrBlocked) {
    const Vec3f c(0, 0, 0);
    {
        CameraZone z(W);
        Vec3f out;
        EXPECT_TRUE(Camera->CAM_GetBestPos(z.Zone, c, out, 10));
        const Vec3f want = Probe(c, 10, 8);
        ExpectVec(out, want.x, want.y, want.z, 1e-3f);
    }
    // All blocked: probe 6 reaches farthest (its post stands further out).
    for (s32 i = 0; i < 16; ++i) Post(c + (Probe(c, 10, i) - c) * (i == 6 ? 0.8f : 0.5f), 0.3f, WALL);
    CameraZone z(W);
    Vec3f out;
    EXPECT_FALSE(Camera->CAM_GetBestPos(z.Zone, c, out, 10));
    const Vec3f want = Probe(c, 10, 6);
    ExpectVec(out, want.x, want.y, want.z, 1e-3f);
}

TEST_F(CameraToolsTest, BestPosHeightRaisesEveryProbe) {
    Camera->BestPosHeight = 0.5f;
    CameraZone z(W);
    Vec3f out;
    EXPECT_TRUE(Camera->CAM_GetBestPos(z.Zone, Vec3f(1, 2, 3), out, 4));
    const Vec3f want = Probe(Vec3f(1, 2, 3), 4, 8);
    ExpectVec(out, want.x, 4.0f, want.z, 1e-3f);
}

TEST_F(CameraToolsTest, NearestPosStopsShortOfTheHit) {
    CameraZone z(W);
    Vec3f out(9, 9, 9);
    Camera->CAM_GetNearestPos(z.Zone, Vec3f(0, 0, 0), Vec3f(0, 0, 0), out, 5);
    ExpectVec(out, 9, 9, 9);  // no direction: unchanged
    Camera->CAM_GetNearestPos(z.Zone, Vec3f(0, 0, 0), Vec3f(0, 0, 10), out, 10);
    ExpectVec(out, 0, 0, 10);
    Post(Vec3f(0, 0, 6), 1, WALL);
    Camera->CAM_GetNearestPos(z.Zone, Vec3f(0, 0, 0), Vec3f(0, 0, 10), out, 10);
    ExpectVec(out, 0, 0, 4.9f);
    Camera->CAM_GetNearestPos(z.Zone, Vec3f(0, 0, 0), Vec3f(0, 0, 10), out, 4);  // the segment is 4 long
    ExpectVec(out, 0, 0, 10);
}

TEST_F(CameraToolsTest, LimitAngle) {
    struct Case {
        Vec3f in;
        f32 down, up;
        Vec3f out;
    };
    const f32 t3 = O_Tan(0.3f);
    const Vec3f flat = Vec3f(1, 0, 0);
    Vec3f steep(0.6f, 0.8f, 0.0f);  // 53 degrees up
    Vec3f limited(1.0f, O_Tan(0.5f), 0.0f);
    limited.Normalize();
    Vec3f low(0.0f, -0.8f, 0.6f);
    Vec3f lowLimited(0.0f, -O_Tan(0.2f), 1.0f);
    lowLimited.Normalize();
    const Case cases[] = {
        {Vec3f(0, 1, 0), 0.3f, 0.3f, Vec3f(1, t3, 0)},
        {Vec3f(0, 0.5f, 0), 0.3f, 0.3f, Vec3f(1, t3, 0)},  // not unit, no horizontal part
        {Vec3f(0, -1, 0), 0.3f, 0.1f, Vec3f(1, -t3, 0)},
        {steep, 0.1f, 0.5f, limited},
        {steep, 0.1f, 1.2f, steep},
        {low, 0.2f, 0.1f, lowLimited},
        {flat, 0.2f, 0.2f, flat},
    };
    for (const Case& k : cases) {
        Vec3f d = k.in;
        CameraMove_G::CAM_LimitAngle(d, k.down, k.up);
        ExpectVec(d, k.out.x, k.out.y, k.out.z, 1e-5f);
    }
}

TEST_F(CameraToolsTest, SpeedSmooth) {
    f32 out = 0;
    Camera->CAM_SpeedSmooth(5.0f, 1.0f, 3.0f, 0.05f, out, 2.0f);
    EXPECT_NEAR(out, 4.9f, 1e-6f);
    Camera->CAM_SpeedSmooth(1.0f, 5.0f, 3.0f, 0.05f, out, 2.0f);
    EXPECT_NEAR(out, 1.1f, 1e-6f);
    Camera->CAM_SpeedSmooth(1.0f, 1.0000005f, 3.0f, 0.05f, out, 2.0f);
    EXPECT_EQ(out, 1.0000005f);
    f32 one, half, two;
    Camera->CAM_SpeedSmooth(0.0f, 10.0f, 2.0f, 0.066f, one, 1e9f);
    Camera->CAM_SpeedSmooth(0.0f, 10.0f, 2.0f, 0.033f, half, 1e9f);
    Camera->CAM_SpeedSmooth(half, 10.0f, 2.0f, 0.033f, two, 1e9f);
    EXPECT_NEAR(one, two, 1e-5f);
    EXPECT_NEAR(half, 5.0f, 1e-5f);

    Vec3f a(0, 0, 0), b(10, 0, 0), o;
    Camera->CAM_SpeedSmooth(a, b, 2.0f, 0.1f, o, 3.0f);
    ExpectVec(o, 0.3f, 0, 0, 1e-6f);
    Camera->CAM_SpeedSmooth(a, b, 2.0f, 0.033f, o, 1e9f);
    ExpectVec(o, 5.0f, 0, 0, 1e-5f);
    Vec3f c(1e-4f, 0, 0);
    Camera->CAM_SpeedSmooth(a, c, 2.0f, 0.033f, o, 1e9f);
    ExpectVec(o, 1e-4f, 0, 0, 0);
}

TEST_F(CameraToolsTest, ProjectionGivesFractionsOfItsOwnViewport) {
    Rdr->InitViewport(2);
    Viewport_Z& right = Rdr->Viewports[1];
    right.SetPosAndSize(320, 0, 320, 480);
    right.SetCamera(Node_ZHdl(CamNode->GetHandle()));
    Cam->SetFov(1.5707964f);
    CamNode->SetTranslation(Vec3f(0, 0, 0));
    Cam->SetTarget(Vec3f(0, 0, 10));
    CamNode->Changed();
    CamNode->Update();
    right.UpdateFrustrum();
    Vec2f s;
    f32 depth;
    ASSERT_TRUE(Camera->CAM_Get2DPos(&right, Vec3f(0, 0, 10), s, depth));
    EXPECT_NEAR(depth, 10.0f, 1e-3f);
    EXPECT_NEAR(s.x, 0.5f, 1e-4f);
    EXPECT_NEAR(s.y, 0.5f, 1e-4f);
    // A point at the viewport's right edge: x near 1, not shifted by the viewport's start.
    const Mat4x4* inv = right.GetMatrixInv();
    ASSERT_NE(inv, nullptr);
    const f32 edgeX = 10.0f * 160.0f / right.GetHSize();  // 160 pixels right of the centre at depth 10
    Vec3f world = Vec3f(edgeX, 0, 10);
    const Vec3f cs = *inv * world;
    ASSERT_TRUE(Camera->CAM_Get2DPos(&right, world, s, depth));
    EXPECT_NEAR(std::fabs(s.x - 0.5f), 0.5f, 1e-3f) << cs.x;
    EXPECT_NEAR(s.y, 0.5f, 1e-4f);
    // Too close: the centre and false.
    EXPECT_FALSE(Camera->CAM_Get2DPos(&right, Vec3f(0, 0, 0.1f), s, depth));
    EXPECT_EQ(s.x, 0.5f);
    EXPECT_EQ(s.y, 0.5f);
    EXPECT_FALSE(Camera->CAM_Get2DPos(nullptr, Vec3f(0, 0, 5), s, depth));
}

TEST_F(CameraToolsTest, SteerDeadZoneAndInversion) {
    struct Case {
        f32 x, y;
        bool invX, invY;
        bool active;
        f32 ox, oy;
    };
    const Case cases[] = {
        {0.6f, -0.95f, false, false, true, 0.1f, 0.45f},
        {0.6f, -0.95f, true, false, true, -0.1f, 0.45f},
        {0.9f, 0.75f, false, true, true, 0.4f, 0.25f},
        {1.4f, 0.0f, false, false, true, 0.5f, 0.0f},
        {0.5f, -0.5f, false, false, true, 0.0f, 0.0f},  // 0.5 is outside the dead zone: it becomes 0
        {0.3f, -0.2f, false, false, false, 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        CamJoy j;
        CameraMove_G::CAM_StickFromSteer(k.x, k.y, k.invX, k.invY, j);
        EXPECT_EQ(j.Active, k.active && (k.ox != 0 || k.oy != 0)) << k.x << "," << k.y;
        EXPECT_NEAR(j.X, k.ox, 1e-6f);
        EXPECT_NEAR(j.Y, k.oy, 1e-6f);
    }
}

TEST_F(CameraToolsTest, JoystickConsumesThePendingSteerOfAPlayer) {
    gData.InputMgr = new Pads(1);
    AddHero(Vec3f(0, 0, 0));
    Camera->PendingSteer = Vec2f(0.6f, -0.95f);
    Camera->PendingSteerEvent = 3;
    CamJoy j;
    Camera->CAM_GetJoystick(j, Move);
    EXPECT_TRUE(j.Active);
    EXPECT_NEAR(j.X, 0.1f, 1e-6f);
    EXPECT_NEAR(j.Y, 0.45f, 1e-6f);
    EXPECT_EQ(j.Event, 3);
    EXPECT_EQ(Camera->PendingSteerEvent, 0);
    EXPECT_EQ(Camera->PendingSteer.x, 0.0f);
    EXPECT_EQ(Camera->PendingSteer.y, 0.0f);
    // Read again: nothing pending, an inactive record.
    Camera->CAM_GetJoystick(j, Move);
    EXPECT_FALSE(j.Active);
    EXPECT_EQ(j.Event, 0);
    // A pad outside the input's pads clears the record and leaves the pending steer.
    Hero->SetPlayerPad(1);
    Camera->PendingSteer = Vec2f(0.9f, 0.0f);
    j.Active = true, j.X = 7;
    Camera->CAM_GetJoystick(j, Move);
    EXPECT_FALSE(j.Active);
    EXPECT_EQ(j.X, 0.0f);
    EXPECT_EQ(Camera->PendingSteer.x, 0.9f);
    // A mover whose agent is not a player leaves the record untouched.
    LodAgent_Z* other = static_cast<LodAgent_Z*>(gData.ClassMgr->NewObject(Name_Z("LodAgent_Z"), Name_Z("NPC")).GetPtr());
    Node_ZHdl node(HeroNode->GetHandle());
    other->UseNode(node);
    j.Active = true, j.X = 7;
    Camera->CAM_GetJoystick(j, Move);
    EXPECT_TRUE(j.Active);
    EXPECT_EQ(j.X, 7.0f);
    Camera->CAM_GetJoystick(j, nullptr);
    EXPECT_EQ(j.X, 7.0f);
}

TEST_F(CameraToolsTest, HandOverPlacesTheCameraNodeAndClampsTheNear) {
    Camera->CamPos = Vec3f(1, 2, 3);
    Camera->LookAt = Vec3f(4, 5, 6);
    Camera->CAM_SetCamera(nullptr, 1.0f, 80.0f, 0.0f);
    ExpectVec(CamNode->GetWorldTranslation(), 1, 2, 3);
    ExpectVec(Cam->GetTarget(), 4, 5, 6);
    ExpectVec(Camera->LastEye, 1, 2, 3);
    ExpectVec(Camera->LastTarget, 4, 5, 6);
    EXPECT_NEAR(Cam->GetFov(), 1.0f, 1e-6f);
    EXPECT_NEAR(Cam->GetNearClip(), Renderer_Z::GetDefaultNear() + 0.01f, 1e-6f);
    EXPECT_EQ(Camera->FarClip, 80.0f);  // one viewport: the far distance
    EXPECT_NEAR(Cam->GetFarClip(), 80.0f, 1e-4f);
    EXPECT_EQ(Camera->Fov, 1.0f);
    EXPECT_EQ(Camera->Far, 80.0f);
    Camera->CAM_SetCamera(nullptr, 1.0f, 80.0f, 2.0f);
    EXPECT_NEAR(Cam->GetNearClip(), 2.0f, 1e-6f);
}

TEST_F(CameraToolsTest, TwoViewportsAdaptTheFarClipToTheLoad) {
    Rdr->InitViewport(2);
    Rdr->PatchCacheState.Total = 100;
    Rdr->PatchCacheState.Used = 100;  // full
    Rdr->InstantFps = 60.0f;
    Camera->FarClip = 10.0f;
    Camera->CAM_SetCamera(nullptr, 1.0f, 10.0f, 0.1f);
    EXPECT_NEAR(Camera->FarClip, 7.0f, 1e-5f);
    Camera->CAM_SetCamera(nullptr, 1.0f, 10.0f, 0.1f);
    EXPECT_NEAR(Camera->FarClip, 4.0f, 1e-5f);
    Camera->CAM_SetCamera(nullptr, 1.0f, 10.0f, 0.1f);
    EXPECT_NEAR(Camera->FarClip, 4.0f, 1e-5f);  // at least 0.4 x far
    // Light load and a fast frame: +0.8 a frame, up to the far distance.
    Rdr->PatchCacheState.Used = 40;
    Camera->CAM_SetCamera(nullptr, 1.0f, 10.0f, 0.1f);
    EXPECT_NEAR(Camera->FarClip, 4.8f, 1e-5f);
    // 32 frames a second is not above 1.1 x 29.97: no gain.
    Rdr->InstantFps = 32.0f;
    Camera->CAM_SetCamera(nullptr, 1.0f, 10.0f, 0.1f);
    EXPECT_NEAR(Camera->FarClip, 4.8f, 1e-5f);
    // In the 50 Hz mode the target is 25: 28 frames a second is fast enough.
    gData.PlatformFlags |= PLATFORM_50HZ;
    Rdr->InstantFps = 28.0f;
    Camera->CAM_SetCamera(nullptr, 1.0f, 10.0f, 0.1f);
    EXPECT_NEAR(Camera->FarClip, 5.6f, 1e-5f);
    // A slow frame loses 3 even with a light load.
    Rdr->InstantFps = 20.0f;
    Camera->CAM_SetCamera(nullptr, 1.0f, 10.0f, 0.1f);
    EXPECT_NEAR(Camera->FarClip, 4.0f, 1e-5f);
    gData.PlatformFlags &= ~PLATFORM_50HZ;
}

TEST_F(CameraToolsTest, TheShakeMovesTheEye) {
    Camera->CamPos = Vec3f(1, 1, 1);
    Camera->LookAt = Vec3f(0, 0, 5);
    CAM_COMMUNICATION com;
    com.ShakeStrength = 0.5f;
    Camera->SendCAMCommand(CAM_CMD_SHAKE, &com);
    EXPECT_EQ(Camera->ShakeTime, 1.0f);
    Camera->Update(0.4f);
    EXPECT_NEAR(Camera->ShakeTime, 0.6f, 1e-6f);
    Camera->CAM_SetCamera(nullptr, 1.0f, 50.0f, 0.1f);
    const f32 t = Camera->ShakeTime, amp = 0.05f * 0.5f * t * (1 - t);
    EXPECT_NEAR(amp, 0.006f, 1e-6f);
    ExpectVec(Camera->LastEye, 1 + amp * O_Cos(30 * t), 1 + amp * O_Cos(40 * t), 1 + amp * O_Cos(50 * t), 1e-6f);
    EXPECT_NEAR(O_Cos(30 * t), O_Cos(18.0f), 1e-5f);
    ExpectVec(CamNode->GetWorldTranslation(), Camera->LastEye.x, Camera->LastEye.y, Camera->LastEye.z, 1e-6f);
}

TEST_F(CameraToolsTest, HeadWithoutAnimatedAgentIsTheNode) {
    AddHero(Vec3f(3, 4, 5));
    // A player agent without animation player: the node's translation.
    ExpectVec(CameraMove_G::CAM_GetHeadPos(Node_ZHdl(HeroNode->GetHandle())), 3, 4, 5);
    Node_Z* bare = NewNode("BARE");
    bare->SetTranslation(Vec3f(1, 1, 1));
    bare->Changed();
    bare->Update();
    ExpectVec(CameraMove_G::CAM_GetHeadPos(Node_ZHdl(bare->GetHandle())), 1, 1, 1);
    ExpectVec(CameraMove_G::CAM_GetHeadPos(Node_ZHdl()), 0, 0, 0);
}

TEST_F(CameraToolsTest, HeadChase) {
    AddHero(Vec3f(0, 0, 0));
    const Vec3f head(0, 1, 0);
    // Head lock in mode 12 with a node: just above the head.
    Camera->HeadLock = true;
    ExpectVec(Camera->CAM_GetHeadChase(head, 0.033f, false), 0, 1.2f, 0);
    Camera->HeadLock = false;
    // dt 0 leaves the lag and the catch-up speed as they were, finite.
    Camera->HeadLag = 0.5f;
    CameraMove_G::CurSpeedAltitudeC = 0.25f;
    Hero->SetHeightAboveGround(1.0f);
    Camera->CharPos = Vec3f(0, 2, 0);
    Camera->LastCharPos = Vec3f(0, 1, 0);
    Vec3f r = Camera->CAM_GetHeadChase(head, 0.0f, false);
    EXPECT_EQ(Camera->HeadLag, 0.5f);
    EXPECT_EQ(CameraMove_G::CurSpeedAltitudeC, 0.25f);
    EXPECT_TRUE(std::isfinite(r.y));
    EXPECT_NEAR(r.y, 0.5f, 1e-6f);
    // A still hero: the lag decays with base 1.7 and the catch-up speed is cleared.
    Camera->LastCharPos = Camera->CharPos;
    r = Camera->CAM_GetHeadChase(head, 0.033f, false);
    EXPECT_NEAR(Camera->HeadLag, 0.5f / 1.7f, 1e-5f);
    EXPECT_EQ(CameraMove_G::CurSpeedAltitudeC, 0.0f);
    EXPECT_NEAR(r.y, 1.0f - 0.5f / 1.7f, 1e-5f);
    // Falling: the lag takes the drop, floored at 0.
    Camera->LastCharPos = Vec3f(0, 3, 0);
    Camera->CAM_GetHeadChase(head, 0.033f, false);
    EXPECT_EQ(Camera->HeadLag, 0.0f);
    // On the ground with no lag: nothing moves.
    Hero->SetHeightAboveGround(0.0f);
    Camera->LastCharPos = Vec3f(0, 1.5f, 0);
    Camera->CAM_GetHeadChase(head, 0.033f, false);
    EXPECT_EQ(Camera->HeadLag, 0.0f);
    // Rising above the ground height: the lag grows by the rise less the catch-up.
    Hero->SetHeightAboveGround(0.05f);
    Camera->LastCharPos = Vec3f(0, 1.9f, 0);
    Camera->CAM_GetHeadChase(head, 0.1f, false);
    EXPECT_NEAR(CameraMove_G::CurSpeedAltitudeC, 0.1f, 1e-6f);
    EXPECT_NEAR(Camera->HeadLag, 0.1f - 0.01f, 1e-6f);
    // Without a player the head comes back as it is.
    Camera->GetLodMove() = LodMove_ZHdl();
    ExpectVec(Camera->CAM_GetHeadChase(head, 0.033f, false), 0, 1, 0);
}

}  // namespace

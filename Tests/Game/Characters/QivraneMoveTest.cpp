// The companion apparition: the fly-in from the game camera's last eye, the 5 % blend to its orbit,
// the facing, the alpha by distance to the camera, the fade at a line's end and its cancelling, the
// frozen figure without a main player, StartFade, group 0, and the agent's mover.
#include "Game/Characters/QivraneMove.h"

#include <cmath>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/QivraneAgent.h"
#include "Tests/Support/CreatureFixture.h"

namespace {

Player_G* gMain = nullptr;

// A camera agent whose camera manipulator the test gives.
struct EyeCameraAgent : CameraAgent_Z {
    static BaseObject_Z* New() { return new EyeCameraAgent; }
    const Manipulator_ZHdl& GetCameraManipulator(s32) override { return Manip; }
    Manipulator_ZHdl Manip;
};

}  // namespace

class QivraneTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("QivraneMove", "LodMove_Z", QivraneMove::NewObject);
        c.RegisterClass("CameraEngineZone_Z", "Manipulator_Z", CameraEngineZone_Z::NewObject);
        c.RegisterClass("CameraMove_G", "CameraEngineZone_Z", CameraMove_G::NewObject);
        c.RegisterClass("EyeCameraAgent", "Agent_Z", EyeCameraAgent::New);
        Hero = NewCreature<Player_G>("Player_G");
        ASSERT_NE(Hero, nullptr);
        gMain = Hero;
        gPlayerHooks.GetMainPlayer = [] { return gMain; };
        Move = static_cast<QivraneMove*>(c.NewObject(Name_Z("QivraneMove"), Name_Z("QIVRANE")).GetPtr());
        ASSERT_NE(Move, nullptr);
        Figure = CreatureNode("QIVRANE", false, Vec3f(5, 5, 5));
        Move->SetNodeObject(H(Figure), 0);
    }
    void TearDown() override {
        gPlayerHooks = PlayerHooks_G{};
        gMain = nullptr;
        CreatureTest::TearDown();
        Player_G::FreeInstances();
        Friends_G::FreeInstances();
    }
    // The game camera of the hero's game, its last eye at e.
    void GameCamera(const Vec3f& e) {
        auto* cam = static_cast<EyeCameraAgent*>(gData.ClassMgr->NewObject(Name_Z("EyeCameraAgent"), Name_Z("CAM")).GetPtr());
        auto* move = static_cast<CameraMove_G*>(gData.ClassMgr->NewObject(Name_Z("CameraMove_G"), Name_Z("CAMMOVE")).GetPtr());
        ASSERT_TRUE(cam && move);
        move->LastEye = e;
        cam->Manip = Manipulator_ZHdl(move->GetHandle());
        Game->CameraAgents.Add(CameraAgent_ZHdl(cam->GetHandle()));
    }
    Vec3f Pos() const { return Figure->GetWorldTranslation(); }
    // The orbit point after clock seconds.
    Vec3f Orbit(f32 clock) const {
        const Vec3f h = Hero->GetNode()->GetWorldTranslation();
        return h + Vec3f(0.15f * std::cos(1.3f * clock), 0.1f + 0.05f * std::sin(1.7f * clock), 0.15f * std::sin(1.3f * clock));
    }

    Player_G* Hero = nullptr;
    QivraneMove* Move = nullptr;
    Node_Z* Figure = nullptr;
};

TEST_F(QivraneTest, InitLeavesItHiddenInGroupZero) {
    EXPECT_EQ(Move->GetGroup(), 0);
    EXPECT_EQ(Move->OrbitRadius, 0.15f);
    EXPECT_EQ(Move->Active, 0);
    Move->Update(Dt);  // hidden: the node hidden, the mover off
    EXPECT_NE(Figure->GetFlag() & NODE_HIDDEN, 0u);
    EXPECT_FALSE(Move->IsActive());
}

TEST_F(QivraneTest, FliesInFromTheLastEyeThenBlendsFivePercentAnUpdate) {
    GameCamera(Vec3f(0, 2, -4));
    Move->SetQivraneActivFlag(true);
    EXPECT_TRUE(Move->IsActive());
    EXPECT_EQ(Move->FromCamera, 1);
    Move->Update(Dt);
    EXPECT_EQ(Figure->GetFlag() & NODE_HIDDEN, 0u);
    const Vec3f first = Pos();
    EXPECT_NEAR(first.x, 0.0f, 1e-5f);
    EXPECT_NEAR(first.y, 2.0f, 1e-5f);
    EXPECT_NEAR(first.z, -4.0f, 1e-5f);
    EXPECT_EQ(Move->FromCamera, 0);
    Move->Update(Dt);
    const Vec3f q = Orbit(2 * Dt);
    const Vec3f want = first * 0.95f + q * 0.05f;
    EXPECT_NEAR(Pos().x, want.x, 1e-5f);
    EXPECT_NEAR(Pos().y, want.y, 1e-5f);
    EXPECT_NEAR(Pos().z, want.z, 1e-5f);
}

TEST_F(QivraneTest, AlphaByDistanceToTheCamera) {
    // The camera 4 away from the hero; the figure starts at the camera (D2 = 0): nearly clear.
    GameCamera(Vec3f(0, 0, -4));
    Move->SetQivraneActivFlag(true);
    Move->Update(Dt);
    EXPECT_NEAR(Move->GetAlpha(), 0.0f, 1e-6f);
    // Further on, nearer the camera than the hero: 0.75 x D2 / D1.
    Move->Update(Dt);
    const Vec3f s = Pos(), c(0, 0, -4), h = Hero->GetNode()->GetWorldTranslation();
    EXPECT_NEAR(Move->GetAlpha(), 0.75f * (s - c).GetNorm2() / (h - c).GetNorm2(), 1e-5f);
    // Beyond the hero: 0.75.
    Move->SmoothPos = Vec3f(0, 0.1f, 3);
    Move->Update(Dt);
    EXPECT_NEAR(Move->GetAlpha(), 0.75f, 1e-6f);
}

TEST_F(QivraneTest, WithoutAGameCameraNoFlyInAndAlphaThreeQuarters) {
    Move->SmoothPos = Vec3f(1, 1, 1);
    Move->SetQivraneActivFlag(true);
    Move->Update(Dt);
    const Vec3f want = Vec3f(1, 1, 1) * 0.95f + Orbit(Dt) * 0.05f;
    EXPECT_NEAR(Pos().x, want.x, 1e-5f);
    EXPECT_NEAR(Pos().z, want.z, 1e-5f);
    EXPECT_NEAR(Move->GetAlpha(), 0.75f, 1e-6f);
    // It faces the hero: from the side, its front points along the way to him.
    Move->SmoothPos = Vec3f(2, 0, 0);
    Move->Update(Dt);
    const Vec3f front = Figure->GetRotation() * Vec3f(0, 0, 1);
    EXPECT_NEAR(front.x, -1.0f, 1e-3f);
    EXPECT_NEAR(front.y, 0.0f, 1e-3f);
}

TEST_F(QivraneTest, ALinesEndFadesOverASecondAndHides) {
    Move->SetQivraneActivFlag(true);
    Move->SpeechLeft = 0.1f;
    Move->Speaking = 1;
    s32 frames = 0;
    while (Move->Speaking && frames < 100) {
        Move->Update(Dt);
        ++frames;
    }
    EXPECT_EQ(frames, 6);  // 0.1 s of speech: below 0 on the sixth update
    EXPECT_EQ(Move->Fading, 1);
    EXPECT_EQ(Move->FadeLength, 1.0f);
    Move->Update(Dt);
    EXPECT_NEAR(Move->GetAlpha(), 0.5f - 0.5f * 2 * Dt, 1e-5f);  // the fade began with the sixth
    while (Move->Active && frames < 200) {
        Move->Update(Dt);
        ++frames;
    }
    EXPECT_EQ(Move->Active, 0);
    EXPECT_NEAR(static_cast<f32>(frames - 6) * Dt, 1.0f, 0.03f);
    Move->Update(Dt);
    EXPECT_NE(Figure->GetFlag() & NODE_HIDDEN, 0u);
    EXPECT_FALSE(Move->IsActive());
}

TEST_F(QivraneTest, ActivatingDuringTheFadeCancelsIt) {
    Move->SetQivraneActivFlag(true);
    Move->StartFade();
    Move->Update(Dt);
    ASSERT_EQ(Move->Fading, 1);
    Move->SetQivraneActivFlag(true);
    EXPECT_EQ(Move->Fading, 0);
    EXPECT_EQ(Move->FadeLength, 0.0f);
    EXPECT_EQ(Move->FromCamera, 0);  // still shown: no new fly-in
    for (s32 i = 0; i < 100; ++i) Move->Update(Dt);
    EXPECT_EQ(Move->Active, 1);
}

TEST_F(QivraneTest, WithoutAMainPlayerItStaysFrozen) {
    Move->SetQivraneActivFlag(true);
    Move->StartFade();
    gMain = nullptr;
    const Vec3f before = Pos();
    for (s32 i = 0; i < 100; ++i) Move->Update(Dt);
    EXPECT_EQ(Pos().x, before.x);
    EXPECT_EQ(Move->Active, 1);  // never fades out
    EXPECT_EQ(Move->FadeTime, 0.0f);
}

TEST_F(QivraneTest, TheAgentMakesItsMover) {
    ClassManager_Z& c = *gData.ClassMgr;
    QivraneAgent::InitClass();
    c.RegisterClass("QivraneAgent", "MovingAgent_Z", QivraneAgent::NewObject);
    auto* agent = dynamic_cast<QivraneAgent*>(scripts->NewAgent("QivraneAgent").GetPtr());
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->ScriptFlags() & 0x1, 0u);
    EXPECT_NE(dynamic_cast<QivraneMove*>(agent->GetObjectMove().GetPtr()), nullptr);
}

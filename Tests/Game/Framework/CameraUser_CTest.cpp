// The free-fly camera: its dead zone and speeds, cancelling actions, rising, the main player
// carried 1 unit ahead, no move without a first player (its fog still runs), strafing toward the
// picture's right, turning right with a view vector that keeps its length.
#include "Game/Framework/CameraUser_C.h"

#include <cmath>

#include "Engine/Runtime/InputAction_Z.h"
#include "Game/Camera/CameraMath.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Tests/Game/Camera/ChaseFixture.h"

using CameraMath::Unit;

namespace {

HVBGameMgr_G* gFlyMap = nullptr;
s32 FlyGameplayContext() { return gFlyMap ? gFlyMap->ActionContext : -1; }

class FreeFlyTest : public ChaseCameraTest {
protected:
    void SetUp() override {
        ChaseCameraTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("CameraUser_Z", "Manipulator_Z", CameraUser_C::NewObject);
        gData.InputMgr = new Pads(1);
        Map = new HVBGameMgr_G;
        Map->InitInputs(gData.InputMgr);
        gFlyMap = Map;
        gPlayerHooks.GetGameplayContext = FlyGameplayContext;
        AddChaseHero("Player_G", Vec3f(-4, 0, 0));
        Hero->SetObjectMove(Creature->GetHandle());
        Hero->SetActionContext();
        Hero->AddToPlayerList();
        ASSERT_GE(Hero->GetActionContext(), 0);
        Fly = static_cast<CameraUser_C*>(c.NewObject(Name_Z("CameraUser_Z"), Name_Z("FLY")).GetPtr());
        Fly->Init();
        Look(Vec3f(0, 1, 0), Vec3f(0, 1, 1));
    }
    void TearDown() override {
        gPlayerHooks.GetGameplayContext = nullptr;
        gFlyMap = nullptr;
        delete Map;
        ChaseCameraTest::TearDown();
    }
    InputAction_Z& Action(s32 row) {
        return *gData.InputMgr->GetInputAction(Hero->GetActionContext(), u32(Map->ActionHandle[row]));
    }
    void Look(const Vec3f& from, const Vec3f& at) {
        CamNode->SetTranslation(from);
        CamNode->Changed();
        CamNode->Update();
        Cam->SetTarget(at);
    }
    void Fly1s() {
        for (s32 i = 0; i < 50; ++i) Fly->Update(0.02f);
    }
    Vec3f Eye() const { return CamNode->GetWorldTranslation(); }
    HVBGameMgr_G* Map = nullptr;
    CameraUser_C* Fly = nullptr;
};

TEST_F(FreeFlyTest, TheDeadZoneAndTheSpeedsOfAStroke) {
    EXPECT_EQ(CameraUser_C::Windowize(96.0f, 96.0f), 0.0f);
    EXPECT_EQ(CameraUser_C::Windowize(97.0f, 96.0f), 1.0f);
    EXPECT_EQ(CameraUser_C::Windowize(-97.0f, 96.0f), -1.0f);
    struct Row {
        f32 Value;
        f32 Speed;  // units a second
    };
    for (const Row& r : {Row{95.0f / 255.0f, 0.0f}, Row{0.5f, 1.575f}, Row{1.0f, 7.95f}}) {
        SCOPED_TRACE(r.Value);
        Look(Vec3f(0, 1, 0), Vec3f(0, 1, 1));
        Action(INPUTDEF_UP_ACTION).Output = r.Value;
        Fly1s();
        ExpectVec(Eye(), 0, 1, r.Speed, 1e-3f);
        ExpectVec(Cam->GetTarget(), 0, 1, r.Speed + 1, 1e-3f);
    }
}

TEST_F(FreeFlyTest, BothActionsOfAnAxisCancel) {
    // Every row from "LEFT_ACTION" to "CAMERA_DOWN_ACTION" at a full stroke.
    for (s32 row = INPUTDEF_LEFT_ACTION; row <= INPUTDEF_CAMERA_DOWN_ACTION; ++row) Action(row).Output = 1.0f;
    Fly1s();
    ExpectVec(Eye(), 0, 1, 0, 1e-5f);
    ExpectVec(Cam->GetTarget(), 0, 1, 1, 1e-5f);
}

TEST_F(FreeFlyTest, MinigameFiveRisesAndSevenSinks) {
    Action(INPUTDEF_MINIGAME_0 + 5).Output = 0.6f;
    Fly1s();
    ExpectVec(Eye(), 0, 6, 0, 1e-3f);
    Action(INPUTDEF_MINIGAME_0 + 5).Output = 0.5f;  // not above 0.5
    Action(INPUTDEF_MINIGAME_7).Output = 1.0f;
    Fly1s();
    ExpectVec(Eye(), 0, 1, 0, 1e-3f);
}

TEST_F(FreeFlyTest, TheMainPlayerStandsOneAheadAfterEveryMove) {
    Action(INPUTDEF_UP_ACTION).Output = 1.0f;
    Action(INPUTDEF_CAMERA_RIGHT_ACTION).Output = 1.0f;
    for (s32 i = 0; i < 10; ++i) {
        Fly->Update(0.02f);
        const Vec3f ahead = Cam->GetTarget();
        ExpectVec(Creature->GetPos(0), ahead.x, ahead.y, ahead.z, 1e-4f);
        EXPECT_NEAR((ahead - Eye()).GetNorm(), 1.0f, 1e-5f);
    }
}

// A level without a character (the demo disc) has no player's actions to read: the actions move
// nothing, a level without a camera of its own leaves the camera where it stands, and the level's fog
// is not carried with the camera (no fog ray).
TEST_F(FreeFlyTest, WithoutAFirstPlayerTheCameraStaysAndTheFogStaysAsTheLevelHasIt) {
    Action(INPUTDEF_UP_ACTION).Output = 1.0f;
    Player_G::FreeInstances();
    ASSERT_EQ(Player_G::GetIndAgent(0), nullptr);
    Look(Vec3f(3, 1, 0), Vec3f(3, 1, 1));
    Fly->Update(0.02f);
    Fly->Update(0.02f);
    ExpectVec(Eye(), 3, 1, 0, 1e-5f);
    ExpectVec(Fly->Fog.RayPos, 0, 0, 0, 0.0f);
}

TEST_F(FreeFlyTest, StrafingRightMovesThePicturesContentLeft) {
    // Where a point lands across the picture, -1 left to 1 right, for the camera as it stands: the
    // engine's frame is left-handed, so +x is the right of a view along +z.
    auto across = [&](const Vec3f& p) {
        const Vec3f d = Unit(Cam->GetTarget() - Eye());
        const Vec3f right(d.z, 0, -d.x);
        const Vec3f v = p - Eye();
        return (v * right) / (v * d);
    };
    const Vec3f mark(0, 1, 5);
    const f32 before = across(mark);
    EXPECT_NEAR(before, 0.0f, 1e-6f);
    Action(INPUTDEF_RIGHT_ACTION).Output = 1.0f;
    for (s32 i = 0; i < 10; ++i) Fly->Update(0.02f);
    EXPECT_NEAR(Eye().x, 7.95f * 0.2f, 1e-3f);
    EXPECT_LT(across(mark), before - 0.2f);
}

TEST_F(FreeFlyTest, TurningRightKeepsAUnitViewVector) {
    // A full stroke turns 1.59 radians a second toward the picture's right (+x for a view along +z).
    Action(INPUTDEF_CAMERA_RIGHT_ACTION).Output = 1.0f;
    for (s32 i = 0; i < 25; ++i) Fly->Update(0.02f);
    const Vec3f d = Cam->GetTarget() - Eye();
    ExpectVec(d, std::sin(0.795f), 0, std::cos(0.795f), 2e-3f);
    // Up: "CAMERA_UP_ACTION" raises the view.
    Action(INPUTDEF_CAMERA_RIGHT_ACTION).Output = 0.0f;
    Action(INPUTDEF_CAMERA_UP_ACTION).Output = 1.0f;
    Fly->Update(0.02f);
    EXPECT_GT((Cam->GetTarget() - Eye()).y, 0.02f);
    // Both together over the top and round: the view vector keeps its length.
    Action(INPUTDEF_CAMERA_RIGHT_ACTION).Output = 1.0f;
    for (s32 i = 0; i < 200; ++i) {
        Fly->Update(0.02f);
        ASSERT_NEAR((Cam->GetTarget() - Eye()).GetNorm(), 1.0f, 1e-5f) << i;
    }
}

}  // namespace

// The crepe game: the spreading at the centre and off it, the covering frame, the rim, the slope's
// threshold, the flip gesture in the ready state, the rumble, the chain of actions, ten crepes and
// the controller's two rotations.
#include "Game/MiniGames/Mission_Wii_Crepe.h"
#include "Game/MiniGames/Mission_Wii_Wash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Game/Interface/PageWiiCrepe.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {

// Fixture for the crepe game. The hooks are lambdas without captures, so what they read or count
// lives in static members; these outlive a test, which is why SetUp puts each one back to its
// starting value. Make builds the level and begins the mission, and ToCooking plays it forward to
// state 4.
class CrepeGame : public MiniGameTest {
protected:
    // Borrowed view of the array owned by Skel, for the HeroBone hook; null outside a test, and
    // the hook then finds nothing.
    static inline BoneNode_Z* Bones = nullptr;
    static inline bool Remote = true;
    // What PercentAfterAction answers for CREPE_POUR_MARKER. A test raises it for one step to let
    // the pouring moment pass, then sets it back to 0.
    static inline f32 Poured = 0.0f;
    // Goes up by 1 for the expected pattern 2 at strength 255 and by 1000 for any other vibration,
    // so a wrong rumble breaks the exact comparisons too.
    static inline s32 Rumbles = 0;

    void SetUp() override {
        MiniGameTest::SetUp();
        // The batter's first push is drawn at random: the same draws whatever ran before in this process
        // (with the generator left as other tests leave it, the pan may not be covered in the time given).
        Seed(2);
        // Index order is not tree order: the root is 0, its son "Poile" is 2, and "CREPE" (1)
        // hangs under "Poile", so turning the pan carries the crepe with it.
        Skel.reset(new BoneNode_Z[3]);
        Bones = Skel.get();
        for (s32 i = 0; i < 3; ++i) Bones[i].SetRotation(QUAT_NULL), Bones[i].SetScale(Vec3f(1, 1, 1)), Bones[i].SetTranslation(Vec3f(0, 0, 0));
        Bones[1].SetName(Name_Z("CREPE")), Bones[2].SetName(Name_Z("Poile"));
        Bones[0].SetHeadSon(&Bones[2]);
        Bones[2].SetParent(&Bones[0]), Bones[2].SetHeadSon(&Bones[1]);
        Bones[1].SetParent(&Bones[2]);
        Bones[1].SetTranslation(Vec3f(0, 0.1f, 0));
        // Runs last, once the links and the local transforms of all three bones are in place.
        Bones[0].InitNode();
        Remote = true;
        Poured = 0.0f;
        Rumbles = 0;
        gMiniGameHooks.HeroBone = [](const char* name) -> BoneNode_Z* {
            // Starts at 1 because the root was given no name and must not be offered as a bone.
            for (s32 i = 1; i < 3; ++i)
                if (Bones && Bones[i].GetNameRef() == Name_Z(name)) return &Bones[i];
            return nullptr;
        };
        gMiniGameHooks.RemoteInUse = [] { return Remote; };
        gMiniGameHooks.PercentAfterAction = [](s32 marker) { return marker == CREPE_POUR_MARKER ? Poured : 0.0f; };
        gMiniGameHooks.PlayVibration = [](s32 pattern, s32 strength) { Rumbles += pattern == 2 && strength == 255 ? 1 : 1000; };
    }
    void TearDown() override {
        // The base tears down first, while the bones still exist. Bones is then cleared before the
        // array is freed, so the hook cannot hand out a freed node.
        MiniGameTest::TearDown();
        Bones = nullptr;
        Skel.reset();
    }
    // Begins the game on a small level and returns null if it could not start, so callers assert
    // on it. The limit is overwritten after Begin; the default of 1000 s keeps the time-out away
    // from tests that are not about it. With mesh false the CREPE_MESH node exists but carries no
    // mesh.
    Mission_Wii_Crepe* Make(f32 total = 1000.0f, bool mesh = true) {
        Build({{"CREP", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"},
               {"CAMERA_POS", "CREP"}, {"CAMERA_TARGET", "CREP"}, {"CREPE_MESH", "CREP"}});
        if (mesh) GiveMesh(Named("CREPE_MESH"), {});
        Materials("CREP", 3);
        Hero();
        // Short actions: each one is over after a few steps of 0.05 s.
        ActionTime = 0.1f;
        auto* m = Begin<Mission_Wii_Crepe>("CREP", MISSION_TYPE_WII_CREPE);
        if (m) m->TotalTime = total;
        return m;
    }
    // Through the chain to the cooking state.
    void ToCooking(Mission_Wii_Crepe* m) {
        Step(0.05f, 3);  // 323 ends: state 1, then 325
        Poured = 0.5f;
        Step(0.05f);
        Poured = 0.0f;
        Step(0.05f, 4);  // 325 ends: 326, which ends: cooking
        // ASSERT_EQ needs a void function and leaves just this helper on failure; the calling test
        // carries on from there.
        ASSERT_EQ(m->CrepeState, 4);
    }
    std::unique_ptr<BoneNode_Z[]> Skel;
};

TEST_F(CrepeGame, TheCrepeSpreadsFastestAtTheCentreAndAtASixteenthThreeQuartersOut) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    m->Velocity = Vec2f(0, 0);
    m->Offset = Vec2f(0, 0);
    m->Scale = 0.3f;
    m->GrowOnPlane(0.01f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(m->Scale, 0.3f + 0.01f * 0.21978f / 1.5f, 1e-6f);
    m->Offset = Vec2f(0.165f, 0.0f);
    // Cleared again because even a level pan accelerates the crepe a little, so the first call may
    // have left some speed behind.
    m->Velocity = Vec2f(0, 0);
    m->Scale = 0.1f;
    m->GrowOnPlane(0.01f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(m->Scale, 0.1f + 0.01f * 0.21978f / 1.5f / 16.0f, 1e-6f);
}

TEST_F(CrepeGame, TheClampFrameReportsTheCoveredPan) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    m->Offset = Vec2f(0, 0);
    m->Velocity = Vec2f(0, 0);
    m->Scale = 1.0f;
    // At the centre 0.0001 s adds about 0.000015 and 0.05 s about 0.0073, so the full scale lies
    // between the two results. The second call must clamp exactly to it and return true in that
    // same call.
    EXPECT_FALSE(m->GrowOnPlane(0.0001f, 1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(m->GrowOnPlane(0.05f, 1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m->Scale, CREPE_FULL_SCALE);
}

TEST_F(CrepeGame, ACrepeAgainstTheRimSlidesAlongItLosingOnePercentAFrame) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    m->Scale = 0.5f;
    // The farthest the centre may be with the edge still inside: pan radius less the crepe's
    // current radius. The crepe therefore starts exactly touching the rim.
    const f32 reach = CREPE_PAN_RADIUS - CREPE_RADIUS * 0.5f;
    m->Offset = Vec2f(reach, 0.0f);
    m->Velocity = Vec2f(1.0f, 1.0f);  // outward and along
    m->GrowOnPlane(0.01f, 1.0f, 0.0f, 0.0f, 0.0f);
    // Taken again from the new scale, since the crepe may grow in the call and a larger crepe has
    // less room.
    const f32 reachNow = CREPE_PAN_RADIUS - CREPE_RADIUS * m->Scale;
    const f32 d = std::sqrt(m->Offset.x * m->Offset.x + m->Offset.y * m->Offset.y);
    EXPECT_NEAR(d, reachNow, 1e-5f);
    // Tangential part kept at 0.99, the outward part gone.
    const Vec2f tau(-m->Offset.y / d, m->Offset.x / d);
    const f32 along = m->Velocity.x * tau.x + m->Velocity.y * tau.y;
    EXPECT_NEAR(along, 0.99f * (1.0f * tau.x + 1.0f * tau.y), 1e-5f);
    EXPECT_NEAR(m->Velocity.x * m->Offset.x + m->Velocity.y * m->Offset.y, 0.0f, 1e-5f);
}

TEST_F(CrepeGame, TheSlopeActsOnlyBelowANormalHeightOf0995) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    // The sideways parts are the same in all three passes, so the normal's height alone decides.
    // 0.995 itself still counts as level. At 0.99 the expected acceleration is 1.5 * asin(0.1) +
    // 0.01 = 0.16025 in x and -0.07503 in y, each opposite in sign to its part of the normal.
    for (f32 ny : {0.996f, 0.995f, 0.99f}) {
        m->Offset = Vec2f(0, 0), m->Velocity = Vec2f(0, 0), m->Scale = 0.3f;
        m->GrowOnPlane(0.01f, ny, -0.1f, 0.05f, 0.0f);
        if (ny >= 0.995f) {
            EXPECT_NEAR(m->Acceleration.x, 0.01f, 1e-6f) << ny;  // the wobble alone at t 0
            EXPECT_NEAR(m->Acceleration.y, 0.0f, 1e-6f) << ny;
        } else {
            EXPECT_NEAR(m->Acceleration.x, 1.5f * std::asin(0.1f) + 0.01f, 1e-5f) << ny;
            EXPECT_NEAR(m->Acceleration.y, 1.5f * std::asin(-0.05f), 1e-5f) << ny;
        }
    }
}

TEST_F(CrepeGame, TheChainRunsThroughTheActionsTheReadyRumbleAndTheFlip) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(TextVariables, std::vector<std::string>{"NBCREPES=10"});
    Node_Z* crepe = static_cast<Node_Z*>(m->CrepeNode.GetPtr());
    ASSERT_EQ(crepe, Named("CREPE_MESH"));
    EXPECT_TRUE(crepe->GetFlag() & NODE_HIDDEN);
    ToCooking(m);
    EXPECT_FALSE(crepe->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(HeroMove()->StaticWaitAnim, CREPE_WAIT_COOKING);
    EXPECT_NE(std::find(Played.begin(), Played.end(), CREPE_SOUND_POUR), Played.end());
    // Cooking at the level pan until covered: the ready state and a rumble.
    Motion = {{"WII_RACC_X", 0.0f}, {"WII_RACC_Y", -1.0f}, {"WII_RACC_Z", 0.0f}};
    // Bounded at 400 steps, 20 s of game time, so a pan that is not covered fails the next
    // assertion instead of looping forever.
    for (s32 i = 0; i < 400 && m->CrepeState == 4; ++i) Step(0.05f);
    ASSERT_EQ(m->CrepeState, 5);
    EXPECT_EQ(Rumbles, 1);
    Step(0.05f, 41);  // over 2 s ready: another
    EXPECT_EQ(Rumbles, 2);
    // An upward spike while idle: 0.7 s of cool-down, no flip even when armed and spiked.
    Motion["WII_RACC_Y"] = 0.0f;  // a = 1
    Step(0.05f);
    Motion["WII_RACC_Y"] = -3.0f;
    Step(0.05f);
    Motion["WII_RACC_Y"] = 0.0f;
    Step(0.05f);
    EXPECT_EQ(m->CrepeState, 5);
    Motion["WII_RACC_Y"] = -1.0f;
    // 15 steps make 0.75 s, just past the cool-down, so the next gesture counts.
    Step(0.05f, 15);
    // Armed, then a rise: the flip.
    Motion["WII_RACC_Y"] = -3.0f;
    Step(0.05f);
    Motion["WII_RACC_Y"] = -0.5f;
    Step(0.05f);
    EXPECT_EQ(m->CrepeState, 6);
    EXPECT_EQ(HeroMove()->StaticActionAnim, CREPE_ANIM_FLIP);
    EXPECT_EQ(Playing.count(CREPE_SOUND_COOK), 0u);
    Motion["WII_RACC_Y"] = -1.0f;
    for (s32 want : {7, 8, 0}) {
        const s32 was = m->CrepeState;
        // Each later state must arrive within 10 steps. Remembering the state left behind also
        // catches a chain that skips one.
        for (s32 i = 0; i < 10 && m->CrepeState == was; ++i) Step(0.05f);
        EXPECT_EQ(m->CrepeState, want);
        if (want == 8) { EXPECT_TRUE(crepe->GetFlag() & NODE_HIDDEN); }
    }
    EXPECT_EQ(m->CrepesMade, 1);
    EXPECT_STREQ(HudOf(Hero())->WiiCrepe.Text, (std::string(TT(WASH_TEXT_SCORE)) + "~1/10").c_str());
    Step(0.05f);  // the next crepe's first action
    EXPECT_EQ(Actions, (std::vector<s32>{323, 325, 326, 328, 329, 330, 323}));
}

TEST_F(CrepeGame, TheTenthCrepeWinsAndTheTimeOutLoses) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    m->CrepesMade = 9;
    // State 8 is the last of the chain, so ending its action by hand is what counts the tenth
    // crepe.
    m->ChangeCrepeState(8);
    m->StaticActionEnded(nullptr);
    EXPECT_EQ(m->CrepesMade, 10);
    EXPECT_EQ(m->Result, 1);
    ReleaseAll();
    auto* late = Make(1.0f);
    ASSERT_NE(late, nullptr);
    // Running time equal to the limit is already enough to lose.
    late->RunningTime = 1.0f;
    Step(0.05f);
    EXPECT_EQ(late->Result, -1);
}

TEST_F(CrepeGame, TheControllerTiltsThePanByItsTwoFixedRotationsAndOnlyWithoutARemote) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    const Quat right = m->PanFromPad(0.0f, 1.0f, 0.0f, 0.0f);
    const Quat want = Quat(VEC3F_UP, Vec3f(-0.2f, 1.0f, 0.0f));
    // Turning up toward -x is a turn about z, so z and w describe it; the other direction tilts
    // front toward -y, about x.
    EXPECT_NEAR(right.z, want.z, 1e-5f);
    EXPECT_NEAR(right.w, want.w, 1e-5f);
    const Quat up = m->PanFromPad(0.0f, 0.0f, 1.0f, 0.0f);
    const Quat wantUp = Quat(VEC3F_FRONT, Vec3f(0.0f, -0.2f, 1.0f));
    EXPECT_NEAR(up.x, wantUp.x, 1e-5f);
    ToCooking(m);
    Remote = false;
    Motion = {{"RIGHT_ACTION", 1.0f}, {"WII_RACC_Y", -1.0f}};
    Step(0.05f);
    EXPECT_NEAR(Bones[2].GetRotation()->z, want.z, 1e-5f);
    Remote = true;
    // RIGHT_ACTION stays fully pressed here, so a pan at rest proves that the remote shuts the
    // directions out.
    Motion = {{"WII_RACC_X", 0.0f}, {"WII_RACC_Y", -1.0f}, {"WII_RACC_Z", 0.0f}, {"RIGHT_ACTION", 1.0f}};
    Step(0.05f);
    EXPECT_NEAR(Bones[2].GetRotation()->w, 1.0f, 1e-5f);  // the remote level: the pan at rest
}

TEST_F(CrepeGame, WithoutTheCrepeMeshTheGameCannotBeWonButRuns) {
    auto* m = Make(1000.0f, false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CrepeNode.GetPtr(), nullptr);
    ToCooking(m);
    // Ten seconds of cooking without a crepe node: the state must neither advance nor crash.
    Step(0.05f, 200);
    EXPECT_EQ(m->CrepeState, 4);
}

TEST_F(CrepeGame, CleaningAndRestartingStopTheRumble) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    // Static so that the captureless lambda can count, and so that the counter still exists if the
    // hook is called after the test body has returned.
    static s32 stops = 0;
    stops = 0;
    gMiniGameHooks.StopAllVibrations = [] { ++stops; };
    m->RestartMission();
    EXPECT_EQ(stops, 1);
    EXPECT_NE(std::find(Pushed.begin(), Pushed.end(), "ResetGame 1"), Pushed.end());
    EXPECT_NE(std::find(Pushed.begin(), Pushed.end(), "StartFadeFromBlack"), Pushed.end());
    m->CleanMission();
    EXPECT_EQ(stops, 2);
}

}  // namespace

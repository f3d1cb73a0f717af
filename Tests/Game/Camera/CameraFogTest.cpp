// The camera fog in a world with fog nodes: the starting fog of a game, the glide between two fog
// volumes found by the fog ray, the fog linked to the far clip, the targets refused when unchanged,
// the ray's timing, a view along z, and the camera-effect volumes.
#include <cmath>
#include <cstring>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Tests/Game/Camera/CameraFogFixture.h"

namespace {

// The settings the fog hook answers: one node with "LINKTOCAMERA" and "DELTAFOG".
Node_Z* gFogLinkedNode = nullptr;
const char* gFogDelta = "0.5";
s32 FogTestParameter(Node_Z* node, const char* key, char* value) {
    if (node != gFogLinkedNode) return 0;
    if (!std::strcmp(key, "LINKTOCAMERA")) return 1;
    if (!std::strcmp(key, "DELTAFOG")) {
        std::strcpy(value, gFogDelta);
        return 1;
    }
    return 0;
}
s32 gFogVolumes = 0;
s32 FogTestVolumeCount() { return gFogVolumes; }

struct FogVolumeAgent : Agent_Z {
    static BaseObject_Z* New() { return new FogVolumeAgent; }
};

class CameraFogTest : public GameCameraTest {
protected:
    void SetUp() override {
        GameCameraTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("HFog_Z", "Object_Z", HFog_Z::NewObject);
        c.RegisterClass("HFogData_Z", "ObjectDatas_Z", [] { return static_cast<BaseObject_Z*>(new HFogData_Z); });
        c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
        c.RegisterClass("Agent_Z", "ABC_Agent", nullptr);
        c.RegisterClass("FogVolumeAgent", "Agent_Z", FogVolumeAgent::New);
        gCamFogHooks.GetParameter = FogTestParameter;
        gCamFogHooks.CameraFxVolumeCount = FogTestVolumeCount;
        gFogLinkedNode = nullptr;
        gFogVolumes = 0;
        GameHdl = Game_ZHdl(c.NewObject(Name_Z("Game_Z")));
        static_cast<Game_Z*>(GameHdl.GetPtr())->World = World_ZHdl(W->GetHandle());
    }
    void TearDown() override {
        gCamFogHooks = CamFogHooks_G{};
        GameCameraTest::TearDown();
    }
    Node_Z* FogNode(Node_Z* parent, const char* name, f32 extent, f32 scale) {
        return MakeFogNode(W, parent, name, extent, scale);
    }
    static HFog_Z* FogOf(Node_Z* n) { return static_cast<HFog_Z*>(n->GetObject()); }
    // A fog volume: a fog node under a group with a ball of its collision geometry at p.
    Node_Z* Volume(const char* name, const Vec3f& p, f32 extent, f32 scale) {
        Node_Z* v = FogNode(Group(), name, extent, scale);
        AddFogBall(W, v, p);
        return v;
    }
    Node_Z* Group() {
        if (!Volumes) {
            Volumes = NewNode("VOLUMES");
            W->Root->AddSon(Node_ZHdl(Volumes->GetHandle()), false, true);
        }
        return Volumes;
    }
    void Look(const Vec3f& from, const Vec3f& at) {
        CamNode->SetTranslation(from);
        CamNode->Changed();
        CamNode->Update();
        Cam->SetTarget(at);
    }
    Game_ZHdl GameHdl;
    Node_Z* Volumes = nullptr;
};

TEST_F(CameraFogTest, SetGameTakesTheRootsFirstFogWithItsFirstChildsValues) {
    // A son goes in front of its brothers: the root's order is PLAIN, MAIN, OTHER.
    FogNode(W->Root, "OTHER", 40, 4);
    Node_Z* main = FogNode(W->Root, "MAIN", 10, 2);
    FogNode(main, "INNER", 20, 3);
    Node_Z* plain = NewNode("PLAIN");
    W->Root->AddSon(Node_ZHdl(plain->GetHandle()), false, true);
    ASSERT_EQ(W->Root->GetHeadSon(), plain);
    ASSERT_EQ(plain->GetNext(), main);
    Camera->SetGame(GameHdl);
    EXPECT_EQ(static_cast<Node_Z*>(Camera->Fog.FogNode), main);
    ExpectVec(Camera->Fog.TargetScale, 3, 3, 3);
    ExpectVec(Camera->Fog.BaseExtent, 20, 20, 20);
    Look(Vec3f(0, 5, 0), Vec3f(10, 5, 0));
    Camera->UpdateFog(1.0f / 60.0f);
    // Applied at once.
    ExpectVec(FogOf(main)->FogScale, 3, 3, 3, 0.0f);
    ExpectVec(FogOf(main)->Scale, 20, 20, 20, 0.0f);
    EXPECT_EQ(W->FogOverride.GetPtr(), main->GetObjectDatas());
    // In front of the camera by its extent, its height axis back along the view.
    const HFog_Z* f = FogOf(main);
    ExpectVec(main->GetWorldMatrix() * f->Position, 20, 5, 0, 1e-3f);
    const Vec3f y = f->Rotation * Vec3f(0, 1, 0);
    ExpectVec(y, -1, 0, 0, 1e-3f);
}

TEST_F(CameraFogTest, WalkingIntoAnotherFogVolumeGlides) {
    Node_Z* main = FogNode(W->Root, "MAIN", 10, 1);
    Volume("V1", Vec3f(-10, 0, 0), 30, 2);
    Volume("V2", Vec3f(10, 0, 0), 50, 4);
    Camera->SetGame(GameHdl);
    const f32 dt = 1.0f / 60.0f;
    Look(Vec3f(-10, 3, 0), Vec3f(-10, 3, 10));
    Camera->UpdateFog(dt);
    // The first volume is taken at once.
    ExpectVec(FogOf(main)->FogScale, 2, 2, 2, 0.0f);
    ExpectVec(FogOf(main)->Scale, 30, 30, 30, 1e-4f);
    Look(Vec3f(10, 3, 0), Vec3f(10, 3, 10));
    Camera->UpdateFog(dt);
    const f32 t = 0.0492f;
    EXPECT_NEAR(FogOf(main)->FogScale.x, 2 + 2 * t, 2e-4f);
    EXPECT_NEAR(FogOf(main)->Scale.x, 30 + 20 * t, 2e-3f);
    for (s32 i = 0; i < 600; ++i) Camera->UpdateFog(dt);
    EXPECT_NEAR(FogOf(main)->FogScale.x, 4, 1e-3f);
    EXPECT_NEAR(FogOf(main)->Scale.x, 50, 1e-2f);
}

TEST_F(CameraFogTest, ALinkedFogKeepsItsExtentAtTheFarClip) {
    Node_Z* main = FogNode(W->Root, "MAIN", 10, 1);
    main->SetScale(2.0f);
    main->Changed();
    W->Root->Update();
    gFogLinkedNode = main;
    Cam->SetFarClip(40.0f);
    Camera->SetGame(GameHdl);
    EXPECT_TRUE(Camera->Fog.LinkToCamera);
    EXPECT_EQ(Camera->Fog.DeltaFog, 0.5f);
    Look(Vec3f(0, 3, 0), Vec3f(0, 3, 10));
    Camera->UpdateFog(1.0f / 60.0f);
    // (40 + 0.5 x 40) / 2.
    ExpectVec(FogOf(main)->Scale, 30, 30, 30, 1e-4f);
    EXPECT_EQ(Camera->Fog.Delta, 20.0f);
    // A "DELTAFOG" that is no positive number counts as 0.
    for (const char* bad : {"-1", "abc", "0"}) {
        gFogDelta = bad;
        Camera->Fog.GetParamFromNode(main);
        EXPECT_EQ(Camera->Fog.DeltaFog, 0.0f) << bad;
    }
    gFogDelta = "0.5";
}

TEST_F(CameraFogTest, ToFogRefusesTheSameValuesAndWithoutAFog) {
    EXPECT_FALSE(Camera->Fog.ToFog(Vec3f(2, 2, 2), Vec3f(5, 5, 5)));  // no fog node
    FogNode(W->Root, "MAIN", 10, 1);
    Camera->SetGame(GameHdl);
    EXPECT_TRUE(Camera->Fog.ToFog(Vec3f(2, 2, 2), Vec3f(5, 5, 5)));
    EXPECT_FALSE(Camera->Fog.ToFog(Vec3f(2, 2, 2), Vec3f(5, 5, 5)));
    EXPECT_TRUE(Camera->Fog.ToFog(Vec3f(2, 2, 2), Vec3f(5, 5, 6)));
}

TEST_F(CameraFogTest, TheRayRunsEveryHalfSecondUnlessTheCameraMovedTwo) {
    FogNode(W->Root, "MAIN", 10, 1);
    Camera->SetGame(GameHdl);
    const f32 dt = 0.125f;
    Look(Vec3f(0, 3, 0), Vec3f(0, 3, 10));
    Camera->UpdateFog(dt);
    ExpectVec(Camera->Fog.RayPos, 0, 3, 0, 0.0f);
    Look(Vec3f(1.5f, 3, 0), Vec3f(1.5f, 3, 10));
    for (s32 i = 0; i < 3; ++i) Camera->UpdateFog(dt);
    ExpectVec(Camera->Fog.RayPos, 0, 3, 0, 0.0f);
    Camera->UpdateFog(dt);  // 0.5 s
    ExpectVec(Camera->Fog.RayPos, 1.5f, 3, 0, 0.0f);
    Look(Vec3f(4, 3, 0), Vec3f(4, 3, 10));
    Camera->UpdateFog(dt);
    ExpectVec(Camera->Fog.RayPos, 4, 3, 0, 0.0f);
}

TEST_F(CameraFogTest, AViewAlongZOrAtItselfKeepsTheFogFinite) {
    Node_Z* main = FogNode(W->Root, "MAIN", 10, 1);
    Camera->SetGame(GameHdl);
    Look(Vec3f(0, 3, 0), Vec3f(0, 3, 10));
    Camera->UpdateFog(0.02f);
    const Quat q = FogOf(main)->Rotation;
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
    ExpectVec(q * Vec3f(0, 1, 0), 0, 0, -1, 1e-3f);
    // The camera looking at itself: the fog stays where it was.
    const Vec3f pos = FogOf(main)->Position;
    Look(Vec3f(5, 3, 0), Vec3f(5, 3, 0));
    Camera->UpdateFog(0.02f);
    ExpectVec(FogOf(main)->Position, pos.x, pos.y, pos.z, 0.0f);
}

TEST_F(CameraFogTest, TheEffectsPauseOnlyInsideAnEffectVolume) {
    Node_Z* volume = Ball(W, Vec3f(0, 3, 3), 1.0f, "MaskedBall");
    BallOf(volume)->ContactFlags = 0x0000000400000000ull;
    Agent_Z* agent = static_cast<Agent_Z*>(gData.ClassMgr->NewObject(Name_Z("FogVolumeAgent"), Name_Z("FXVOL")).GetPtr());
    Node_ZHdl vh(volume->GetHandle());
    agent->UseNode(vh);
    agent->EnableKindFlag(0x10000);
    Look(Vec3f(0, 3, 0), Vec3f(0, 3, 10));
    // No volume in the level: never tested.
    Camera->UpdateFX(0.02f);
    EXPECT_EQ(Camera->FxInVolume, 0);
    EXPECT_LE(Camera->FxTimer, 0.0f);
    gFogVolumes = 1;
    Camera->UpdateFX(0.02f);
    EXPECT_EQ(Camera->FxInVolume, 1);
    EXPECT_EQ(Camera->FxTimer, 0.5f);
    // Looking away by more than 2 at the probe: left.
    Look(Vec3f(0, 3, 0), Vec3f(0, 3, -10));
    Camera->UpdateFX(0.02f);
    EXPECT_EQ(Camera->FxInVolume, 0);
    // A volume node whose agent lacks the flag does not count.
    agent->DisableKindFlag(0x10000);
    Look(Vec3f(0, 3, 0), Vec3f(0, 3, 10));
    Camera->UpdateFX(0.02f);
    EXPECT_EQ(Camera->FxInVolume, 0);
}

}  // namespace

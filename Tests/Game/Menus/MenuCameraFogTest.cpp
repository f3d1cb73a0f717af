// The menu camera and its fog on a front-end level: the game camera stands on the level's camera
// node looking at its target node, with the book's field of view and far clip and near 0.1, and the
// level's main height fog is placed in front of it along its view with the scale and extent of the
// fog volume under the camera node; when the level's camera node moves (an animated camera), the
// fog moves with the camera in the same frame and glides to the new volume's values.
#include <gtest/gtest.h>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Game/Menus/MenuManager_G.h"
#include "Tests/Game/Camera/CameraFogFixture.h"

namespace {

// A camera agent answering the fixture's game camera as its manipulator.
struct MenuFogCameraAgent : CameraAgent_Z {
    static BaseObject_Z* New() { return new MenuFogCameraAgent; }
    const Manipulator_ZHdl& GetCameraManipulator(s32) override { return Manip; }
    Manipulator_ZHdl Manip;
};

struct MenuFogManager : MenuManager_G {
    static BaseObject_Z* New() { return new MenuFogManager; }
    void PlayMenuSound(s32) override {}
};

Vec3f MenuFogUnit(const Vec3f& v) {
    Vec3f u = v;
    u.Normalize();
    return u;
}

}  // namespace

class MenuCameraFogTest : public GameCameraTest {
protected:
    void SetUp() override {
        GameCameraTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("HFog_Z", "Object_Z", HFog_Z::NewObject);
        c.RegisterClass("HFogData_Z", "ObjectDatas_Z", [] { return static_cast<BaseObject_Z*>(new HFogData_Z); });
        c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
        c.RegisterClass("Agent_Z", "ABC_Agent", nullptr);
        c.RegisterClass("CameraAgent_Z", "Agent_Z", nullptr);
        c.RegisterClass("MenuFogCameraAgent", "CameraAgent_Z", MenuFogCameraAgent::New);
        c.RegisterClass("MenuFogManager", "BaseObject_Z", MenuFogManager::New);
        SavedFov = ParameterValues[MENU_PARAM_BOOK_FOV];
        SavedFar = ParameterValues[MENU_PARAM_BOOK_FAR];
        ParameterValues[MENU_PARAM_BOOK_FOV] = 0.9f;
        ParameterValues[MENU_PARAM_BOOK_FAR] = 200.0f;

        GameHdl = Game_ZHdl(c.NewObject(Name_Z("Game_Z")));
        Game_Z* game = GameHdl;
        game->World = World_ZHdl(W->GetHandle());
        auto* agent = static_cast<MenuFogCameraAgent*>(c.NewObject(Name_Z("MenuFogCameraAgent")).GetPtr());
        agent->Manip = Manipulator_ZHdl(Camera->GetHandle());
        game->CameraAgents.Add(CameraAgent_ZHdl(agent->GetHandle()));
        Camera->Activate();

        Place = LevelNode("CAM_MENU", Vec3f(0, 1.6f, -5));
        Target = LevelNode("TARGET_MENU", Vec3f(0, 1.2f, 0));
        Menus = static_cast<MenuFogManager*>(c.NewObject(Name_Z("MenuFogManager")).GetPtr());
        *Menus->GetGame() = GameHdl;
        Menus->SetMenu3DScenery(NEW_Z("Book") Book(Menus));
    }
    void TearDown() override {
        ParameterValues[MENU_PARAM_BOOK_FOV] = SavedFov;
        ParameterValues[MENU_PARAM_BOOK_FAR] = SavedFar;
        GameCameraTest::TearDown();
    }
    Node_Z* LevelNode(const char* name, const Vec3f& at) {
        Node_Z* n = NewNode(name);
        n->SetTranslation(at);
        n->Changed();
        W->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
        n->SetWorldId(W->Root->GetWorldId(), false);
        W->Root->Update();
        return n;
    }
    Node_Z* FogNode(Node_Z* parent, const char* name, f32 extent, f32 scale) {
        return MakeFogNode(W, parent, name, extent, scale);
    }
    // A fog volume whose collision ball (radius 1) lies at p, under a group of the root.
    void FogVolume(const char* name, const Vec3f& p, f32 extent, f32 scale) {
        if (!Volumes) Volumes = LevelNode("FOG_VOLUMES", Vec3f(0, 0, 0));
        AddFogBall(W, FogNode(Volumes, name, extent, scale), p);
    }
    static HFog_Z* FogOf(Node_Z* n) { return static_cast<HFog_Z*>(n->GetObject()); }
    // Where the fog stands in the world.
    static Vec3f FogAt(Node_Z* n) { return n->GetWorldMatrix() * FogOf(n)->Position; }

    Game_ZHdl GameHdl;
    Node_Z* Place = nullptr;
    Node_Z* Target = nullptr;
    Node_Z* Volumes = nullptr;
    MenuFogManager* Menus = nullptr;
    f32 SavedFov = 0.0f, SavedFar = 0.0f;
};

TEST_F(MenuCameraFogTest, TheFogStandsInFrontOfTheMenuCameraWithTheValuesOfTheVolumeUnderIt) {
    Node_Z* main = FogNode(W->Root, "MAIN_FOG", 10, 1);
    FogVolume("FOG_NEAR", Vec3f(0, -2, -5), 30, 2);
    Menus->StartCamera();
    EXPECT_EQ(Menus->GetCameraFollows(), 1);
    // The camera on the level's node, looking at the target, with the book's lens.
    ExpectVec(CamNode->GetWorldTranslation(), 0, 1.6f, -5, 1e-5f);
    ExpectVec(Cam->GetTarget(), 0, 1.2f, 0, 1e-5f);
    EXPECT_FLOAT_EQ(Cam->GetFov(), 0.9f);
    EXPECT_FLOAT_EQ(Cam->GetFarClip(), 200.0f);
    EXPECT_FLOAT_EQ(Menus->GetCameraNearClip(), 0.1f);
    // The level's fog is the world's fog, with the volume's values at once, 30 in front of the
    // camera along its view, its height axis back along the view.
    EXPECT_EQ(W->FogOverride.GetPtr(), main->GetObjectDatas());
    ExpectVec(FogOf(main)->FogScale, 2, 2, 2, 0.0f);
    ExpectVec(FogOf(main)->Scale, 30, 30, 30, 1e-4f);
    const Vec3f eye(0, 1.6f, -5);
    const Vec3f view = MenuFogUnit(Vec3f(0, 1.2f, 0) - eye);
    const Vec3f at = eye + view * 30.0f;
    ExpectVec(FogAt(main), at.x, at.y, at.z, 1e-3f);
    const Vec3f up = FogOf(main)->Rotation * Vec3f(0, 1, 0);
    ExpectVec(up, -view.x, -view.y, -view.z, 1e-3f);
}

TEST_F(MenuCameraFogTest, WhenTheLevelsCameraNodeMovesTheFogMovesWithTheCameraAndGlidesToTheNewVolume) {
    Node_Z* main = FogNode(W->Root, "MAIN_FOG", 10, 1);
    FogVolume("FOG_NEAR", Vec3f(0, -2, -5), 30, 2);
    FogVolume("FOG_FAR", Vec3f(10, -2, -5), 50, 4);
    Menus->StartCamera();
    ASSERT_NEAR(FogOf(main)->Scale.x, 30, 1e-4f);
    // The animated camera node carries the camera over the other volume.
    Place->SetTranslation(Vec3f(10, 1.6f, -5));
    Place->Changed();
    W->Root->Update();
    const f32 dt = 1.0f / 60.0f;
    Menus->FollowCamera(dt);
    EXPECT_EQ(Menus->GetCameraFollows(), 2);
    ExpectVec(CamNode->GetWorldTranslation(), 10, 1.6f, -5, 1e-5f);
    // The first glide step toward 4 and 50, as the game camera's fog glides.
    const f32 t = 0.0492f;
    EXPECT_NEAR(FogOf(main)->FogScale.x, 2 + 2 * t, 2e-4f);
    EXPECT_NEAR(FogOf(main)->Scale.x, 30 + 20 * t, 2e-3f);
    // In front of the camera where it stands now, not where it stood.
    const Vec3f eye(10, 1.6f, -5);
    const Vec3f view = MenuFogUnit(Vec3f(0, 1.2f, 0) - eye);
    Vec3f at = eye + view * FogOf(main)->Scale.x;
    ExpectVec(FogAt(main), at.x, at.y, at.z, 1e-3f);
    for (s32 i = 0; i < 600; ++i) Menus->FollowCamera(dt);
    EXPECT_NEAR(FogOf(main)->FogScale.x, 4, 1e-3f);
    EXPECT_NEAR(FogOf(main)->Scale.x, 50, 1e-2f);
    at = eye + view * 50.0f;
    ExpectVec(FogAt(main), at.x, at.y, at.z, 2e-2f);
    EXPECT_EQ(W->FogOverride.GetPtr(), main->GetObjectDatas());
}

TEST_F(MenuCameraFogTest, WithoutTheLevelsCameraNodesNeitherTheCameraNorTheFogMoves) {
    Node_Z* main = FogNode(W->Root, "MAIN_FOG", 10, 1);
    FogVolume("FOG_NEAR", Vec3f(0, -2, -5), 30, 2);
    Place->SetName(Name_Z("SOMEWHERE_ELSE"), true);
    Menus->StartCamera();
    Menus->FollowCamera(1.0f / 60.0f);
    EXPECT_EQ(Menus->GetCameraFollows(), 0);
    ExpectVec(CamNode->GetWorldTranslation(), 0, 0, 0, 0.0f);
    ExpectVec(FogOf(main)->Scale, 10, 10, 10, 0.0f);
    EXPECT_EQ(W->FogOverride.GetPtr(), nullptr);
}

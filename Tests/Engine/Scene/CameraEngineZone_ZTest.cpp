// The zone camera: the placement each frame from the world's camera zones, the snap message, the
// frames without zone or placement, trigger transitions, the defaults and the camera-zone capture
// with its file.
#include "Engine/Scene/CameraEngineZone_Z.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Tests/Engine/Scene/ZoneFixture.h"
#include "Tests/Support/TempDir.h"

namespace {

// Counts the effect placements.
struct TestZoneCamera : CameraEngineZone_Z {
    static BaseObject_Z* New() { return new TestZoneCamera; }
    void UpdateFX(f32) override { ++FX; }
    s32 FX = 0;
};

// A world whose ground is the plane y = 0 everywhere; it records the segments asked of it.
struct GroundWorld : World_Z {
    static BaseObject_Z* New() { return new GroundWorld; }
    bool GetCollisionLines(const Segment_Z& s, ColLineResult_Z& hit, u64, u64) override {
        Asked.push_back(s);
        hit.Pos = Vec4f(s.Origin.x, 0.0f, s.Origin.z, 1.0f);
        hit.Hit = true;
        return true;
    }
    std::vector<Segment_Z> Asked;
};

using Record = CameraZoneBlock::Record;

// Three zones: zone 0 the square -50..50 with one edge-mode record on its bottom edge (along +x,
// turned by 90 degrees: the camera stands 5 along +x and 2 above the look); zones 1 and 2 apart.
CameraZoneBlock LevelZones() {
    CameraZoneBlock b;
    b.AddZone(100, {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
    b.AddZone(100, {{60, 0}, {70, 0}, {70, 10}, {60, 10}});
    b.AddZone(100, {{80, 0}, {90, 0}, {90, 10}, {80, 10}});
    b.BuildGrid(4, 4, -60, -60, 160, 160);
    Record r;
    r.Yaw = 1.5707964f;
    r.Fov = 0.9f;
    r.Far = 70;
    b.AddEntry({uint16_t(b.AddRecord(r, 0, 0))});
    b.AddEntry({});
    b.AddEntry({});
    return b;
}

class CameraEngineZone_ZTest : public ZoneTest {
protected:
    void SetUp() override {
        ZoneTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        c.RegisterClass("Game_Z", "Object_Z", Game_Z::NewObject);
        c.RegisterClass("LodMove_Z", "Manipulator_Z", LodMove_Z::NewObject);
        c.RegisterClass("TestZoneCamera", "Manipulator_Z", TestZoneCamera::New);
        c.RegisterClass("GroundWorld", "ResourceObject_Z", GroundWorld::New);
        gData.MainRdr = Rdr = new Renderer_Z;
        Rdr->InitViewport(1);  // a camera driver reaches only the viewports in use
        Ground = static_cast<GroundWorld*>(c.NewObject(Name_Z("GroundWorld"), Name_Z("GROUND")).GetPtr());
        CamNode = NewNode("CAMERA");
        Cam = static_cast<Camera_Z*>(c.NewObject(Name_Z("Camera_Z"), Name_Z("CAM")).GetPtr());
        CamNode->SetObject(Cam);
        CamNode->Update();
        Rdr->Viewports[0].SetCamera(H(CamNode));
        Rdr->Viewports[0].SetWorld(World_ZHdl(Ground->GetHandle()));
        MoverNode = NewNode("HERO");
        Mover = static_cast<LodMove_Z*>(c.NewObject(Name_Z("LodMove_Z"), Name_Z("MOVE")).GetPtr());
        Mover->Node = H(MoverNode);
        // The followed character's focus offset (Init leaves it zero; its owner sets it).
        Mover->CameraFocus = Vec3f(0.0f, 1.0f, 1.0f);
        Engine = static_cast<TestZoneCamera*>(c.NewObject(Name_Z("TestZoneCamera"), Name_Z("ENGINE")).GetPtr());
        Engine->Viewport = 0;
        Engine->GetLodMove() = LodMove_ZHdl(Mover->GetHandle());
    }
    void TearDown() override {
        ZoneTest::TearDown();
        delete Rdr;
        gData.MainRdr = nullptr;
        Renderer_Z::SetCaptureDirectory(nullptr);
    }
    CameraZone_Z* AddZones(CameraZoneBlock b, const char* name = "LEVELZONES") {
        CameraZone_Z* z = Load<CameraZone_Z>("CameraZone_Z", name, Bytes(b));
        EXPECT_NE(z, nullptr);
        if (z) Ground->CameraZones.Add(CameraZone_ZHdl(z->GetHandle()));
        return z;
    }
    // Captures go into dir, for a game of that name.
    void CaptureFor(const TempDir& dir, const char* gameName) {
        Renderer_Z::SetCaptureDirectory(dir.Path().c_str());
        Game_Z* game = static_cast<Game_Z*>(gData.ClassMgr->NewObject(Name_Z("Game_Z"), Name_Z("GAME")).GetPtr());
        game->Name.StrCpy(gameName);
        Engine->SetGame(Game_ZHdl(game->GetHandle()));
    }
    void MoveHero(const Vec3f& p) {
        MoverNode->SetTranslation(p);
        MoverNode->Changed();
        MoverNode->Update();
    }

    Renderer_Z* Rdr = nullptr;
    GroundWorld* Ground = nullptr;
    Node_Z* CamNode = nullptr;
    Camera_Z* Cam = nullptr;
    Node_Z* MoverNode = nullptr;
    LodMove_Z* Mover = nullptr;
    TestZoneCamera* Engine = nullptr;
};

TEST_F(CameraEngineZone_ZTest, InitSetsTheDefaults) {
    EXPECT_EQ(Engine->GetGroup(), 12);
    EXPECT_EQ(Engine->Step, 1.0f);
    EXPECT_EQ(Engine->CaptureLimit, 250);
    EXPECT_EQ(Engine->ReferenceRate, 60.0f);
    EXPECT_EQ(Engine->WaitFrames, 3);
    EXPECT_EQ(Engine->Mode, 0);
    EXPECT_EQ(Engine->Capturing, 0);
    EXPECT_EQ(Engine->CaptureBitmap, nullptr);
    EXPECT_EQ(Engine->PositionFactor, 8.0f);
    EXPECT_EQ(Engine->FirstFrame, 1);
    ExpectVecNear(Engine->Focus, 0, 1, 1);
    ExpectVecNear(Engine->Target, 0, 0, 0);
    CameraEngineZone_Z* made = static_cast<CameraEngineZone_Z*>(CameraEngineZone_Z::NewObject());
    EXPECT_EQ(made->Viewport, -1);
    EXPECT_EQ(made->GetLodMove().GetValue(), 0u);
    delete made;
}

TEST_F(CameraEngineZone_ZTest, TheFirstFrameTakesTheBlendedPlacement) {
    AddZones(LevelZones());
    Engine->Update(1.0f / 60);
    // Look: the hero + the focus (0, 1, 1); the camera 5 along +x from the hero, 2 above the look.
    ExpectVecNear(Cam->GetTarget(), 0, 1, 1);
    ExpectVecNear(CamNode->GetTranslation(), 5, 3, 0);
    ExpectVecNear(CamNode->GetWorldTranslation(), 5, 3, 0);
    EXPECT_NEAR(Cam->GetFov(), 0.9f + 0.0872665f, 1e-5f);
    EXPECT_NEAR(Cam->GetFarClip(), 70.0f, 1e-4f);
    EXPECT_EQ(Engine->FirstFrame, 0);
    EXPECT_EQ(Engine->FX, 1);
}

TEST_F(CameraEngineZone_ZTest, TheTargetFollowsSmoothlyUntilMessage85SnapsIt) {
    AddZones(LevelZones());
    Engine->Update(1.0f / 60);
    MoveHero(Vec3f(1, 0, 0));
    Engine->Update(1.0f / 60);
    EXPECT_GT(Cam->GetTarget().x, 0.0f);
    EXPECT_LT(Cam->GetTarget().x, 1.0f);
    ExpectVecNear(CamNode->GetTranslation(), 6, 3, 0);  // outside a transition the position is not smoothed
    Engine->InterpMessage(85, 0.0f);
    ExpectVecNear(Engine->Target, 0, 0, 0);
    Engine->Update(1.0f / 60);
    ExpectVecNear(Cam->GetTarget(), 1, 1, 1, 1e-6f);
}

TEST_F(CameraEngineZone_ZTest, NoZoneUnderTheHeroLeavesTheCameraButUpdatesItsNode) {
    AddZones(LevelZones());
    Engine->Update(1.0f / 60);
    MoveHero(Vec3f(500, 0, 500));
    CamNode->SetTranslation(Vec3f(7, 8, 9));  // marked, not yet carried into its world matrix
    CamNode->Changed();
    const Vec3f target = Cam->GetTarget();
    Engine->Update(1.0f / 60);
    ExpectVecNear(CamNode->GetTranslation(), 7, 8, 9);
    ExpectVecNear(CamNode->GetWorldTranslation(), 7, 8, 9);
    ExpectVecNear(Cam->GetTarget(), target.x, target.y, target.z);
    EXPECT_EQ(Engine->FX, 2);
}

TEST_F(CameraEngineZone_ZTest, ABlendWithoutPlacementTouchesNothing) {
    CameraZoneBlock b;  // two zones, no triangle: the fixed-camera rule gives nothing
    b.AddZone(10, {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
    b.AddZone(10, {{60, 0}, {70, 0}, {70, 10}, {60, 10}});
    b.BuildGrid(1, 1, -60, -60, 160, 160);
    b.AddEntry({uint16_t(b.AddRecord(Record{}, 0, 0))});
    b.AddEntry({});
    AddZones(b);
    CamNode->SetTranslation(Vec3f(7, 8, 9));
    CamNode->Changed();
    const Vec3f target = Cam->GetTarget();
    const f32 fov = Cam->GetFov();
    Engine->Update(1.0f / 60);
    ExpectVecNear(CamNode->GetWorldTranslation(), 0, 0, 0);  // the node was not updated
    ExpectVecNear(Cam->GetTarget(), target.x, target.y, target.z);
    EXPECT_EQ(Cam->GetFov(), fov);
    EXPECT_EQ(Engine->FX, 0);
}

TEST_F(CameraEngineZone_ZTest, WithoutMoverTheZoneAtTheOriginPlacesTheCamera) {
    AddZones(LevelZones());
    Engine->GetLodMove() = LodMove_ZHdl();
    Engine->Update(1.0f / 60);
    ExpectVecNear(Cam->GetTarget(), 0, 0, 0);
    ExpectVecNear(CamNode->GetWorldTranslation(), 5, 2, 0);
    EXPECT_EQ(Engine->FX, 1);
}

TEST_F(CameraEngineZone_ZTest, ATriggerEasesTheCameraInOverFiveSeconds) {
    CameraZone_Z* zones = AddZones(LevelZones());
    Engine->Update(1.0f / 60);
    MoveHero(Vec3f(10, 0, 0));
    Mover->SetFixCameraEnable(false);
    Mover->CameraNodeDisable = H(MoverNode);
    Engine->Update(1.0f);
    // The records of the zone under the trigger node are marked, the mover's cameras are back.
    EXPECT_EQ(zones->GetTriggerFlag(0) & CAMZONE_POINT_OFF, CAMZONE_POINT_OFF);
    EXPECT_EQ(zones->GetTriggerFlag(0) & CAMZONE_FOCUS_OFF, 0);
    EXPECT_TRUE(Mover->IsFixCameraEnable());
    EXPECT_EQ(Engine->Blending, 1);
    EXPECT_FLOAT_EQ(Engine->PositionFactor, 1.01f);
    // The camera moved only part of the way from x 5 toward x 15.
    EXPECT_GT(CamNode->GetTranslation().x, 5.0f);
    EXPECT_LT(CamNode->GetTranslation().x, 15.0f);
    for (int s = 1; s < 5; ++s) {
        Engine->Update(1.0f);
        EXPECT_NEAR(Engine->PositionFactor, 1.01f + 6.99f * (s / 5.0f) * (s / 5.0f), 1e-5f) << s;
        EXPECT_EQ(Engine->Blending, 1);
    }
    Engine->Update(1.0f);
    EXPECT_FLOAT_EQ(Engine->PositionFactor, 8.0f);
    EXPECT_EQ(Engine->Blending, 0);
    MoveHero(Vec3f(20, 0, 0));
    Engine->Update(1.0f / 60);
    ExpectVecNear(CamNode->GetTranslation(), 25, 3, 0);  // no longer smoothed
}

TEST_F(CameraEngineZone_ZTest, ResetReenablesTheMoversCamerasAndTheDefaults) {
    AddZones(LevelZones());
    Engine->Update(1.0f / 60);
    Mover->SetFixCameraEnable(false);
    Mover->SetFocusCameraEnable(false);
    Engine->Blending = 1;
    Engine->Reset();
    EXPECT_TRUE(Mover->IsFixCameraEnable());
    EXPECT_TRUE(Mover->IsFocusCameraEnable());
    EXPECT_EQ(Engine->Blending, 0);
    EXPECT_EQ(Engine->FirstFrame, 1);
    ExpectVecNear(Engine->Target, 0, 0, 0);
}

TEST_F(CameraEngineZone_ZTest, MessagesSetTheCaptureParameters) {
    struct Case {
        int message;
        float value;
        float step, rate;
        s32 limit;
    } cases[] = {{82, 2.5f, 2.5f, 60, 250}, {82, 0.0f, 1, 60, 250},    {83, 12.7f, 1, 60, 12}, {83, 0.0f, 1, 60, 250},
                 {84, 30.0f, 1, 30, 250},  {84, 0.0f, 1, 60, 250},    {86, 9.0f, 1, 60, 250}, {77, 9.0f, 1, 60, 250}};
    for (const Case& c : cases) {
        Engine->CaptureInit();
        Engine->InterpMessage(c.message, c.value);
        EXPECT_EQ(Engine->Step, c.step) << c.message << " " << c.value;
        EXPECT_EQ(Engine->ReferenceRate, c.rate) << c.message;
        EXPECT_EQ(Engine->CaptureLimit, c.limit) << c.message;
        EXPECT_EQ(Engine->Capturing, 0) << c.message;
    }
}

TEST_F(CameraEngineZone_ZTest, ARunningCaptureIgnoresParametersAndStarts) {
    Engine->InterpMessage(79, 0.0f);
    ASSERT_EQ(Engine->Capturing, 1);
    EXPECT_EQ(Engine->Mode, 1);
    EXPECT_EQ(Engine->WaitFrames, 3);
    Engine->CaptureParams(0, 5.0f);
    Engine->CaptureParams(2, 25.0f);
    Engine->CaptureStart(2);
    EXPECT_EQ(Engine->Step, 1.0f);
    EXPECT_EQ(Engine->ReferenceRate, 60.0f);
    EXPECT_EQ(Engine->Mode, 1);
    Engine->InterpMessage(81, 0.0f);
    EXPECT_EQ(Engine->Capturing, 0);
    Engine->InterpMessage(78, 0.0f);
    EXPECT_EQ(Engine->Mode, 0);
    EXPECT_EQ(Engine->WaitFrames, 0);
}

TEST_F(CameraEngineZone_ZTest, FrameRatesPickTheLegendColour) {
    Engine->Mode = 1;
    EXPECT_EQ(Engine->SampleColorIndex(3.0f / 60.0f), 5);
    EXPECT_EQ(Engine->SampleColorIndex(3.0f / 30.0f), 7);
    EXPECT_EQ(Engine->SampleColorIndex(3.0f / 240.0f), 0);
    EXPECT_EQ(Engine->SampleColorIndex(30.0f), 9);
    EXPECT_EQ(Engine->SampleColorIndex(0.0f), 0);
    Engine->Mode = 0;
    EXPECT_EQ(Engine->SampleColorIndex(3.0f / 30.0f), 0);
}

TEST_F(CameraEngineZone_ZTest, ACaptureWithoutZonesOrSizeEndsAtOnce) {
    Engine->InterpMessage(78, 0.0f);
    Engine->Update(1.0f / 60);
    EXPECT_EQ(Engine->Capturing, 0);
    EXPECT_EQ(Engine->FX, 1);
    CameraZone_Z* z = AddZones(LevelZones());
    for (float radius : {0.5f, 5000.0f}) {
        z->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), radius));
        AssertCapture capture;
        Engine->InterpMessage(78, 0.0f);
        Engine->Update(1.0f / 60);
        EXPECT_EQ(Engine->Capturing, 0) << radius;
        EXPECT_EQ(Engine->CaptureBitmap, nullptr) << radius;
        EXPECT_FALSE(capture.records.empty()) << radius;
    }
}

// The fixed-camera fixture: a triangle and a square, so every ground point gets a placement.
CameraZoneBlock TwoZones() {
    CameraZoneBlock b;
    b.AddZone(100, {{20, 20}, {80, 20}, {50, 80}});
    b.AddZone(100, {{20, 20}, {80, 20}, {80, 80}, {20, 80}});
    b.BuildGrid(1, 1, 0, 0, 100, 100);
    Record r;
    r.Fov = 0.7f;
    b.AddEntry({uint16_t(b.AddRecord(r, 0, 0))});
    b.AddEntry({});
    return b;
}

TEST_F(CameraEngineZone_ZTest, AShortCaptureWritesItsBitmap) {
    TempDir dir;
    CaptureFor(dir, "Level 1.x!");
    CameraZone_Z* z = AddZones(TwoZones());
    z->SetBSphere(Sphere_Z(Vec3f(50.4f, 0.0f, 50.9f), 52.7f));  // rounded down: (50, 0, 50), 52

    Engine->InterpMessage(79, 0.0f);
    std::vector<u8> pixels;
    const int frames = 41;  // ten samples of four frames each, and the first frame of the next
    for (int f = 0; f < frames; ++f) {
        Engine->Update(1.0f / 60);
        ASSERT_EQ(Engine->Capturing, 1) << f;
    }
    Bitmap_Z* bm = Engine->CaptureBitmap;
    ASSERT_NE(bm, nullptr);
    ASSERT_EQ(bm->Width, 104);
    ASSERT_EQ(bm->Height, 104);
    EXPECT_EQ(bm->GetFormat(), BM_RGB5A3);
    // The camera stands on the eleventh sample: ground point (50 - 52 + 2 + 11, 0, 0).
    ExpectVecNear(Cam->GetTarget(), 11, 0, 0);
    ExpectVecNear(CamNode->GetTranslation(), 50, 0, 80);  // the triangle's vertex opposite the record's edge
    ASSERT_FALSE(Ground->Asked.empty());
    ExpectVecNear(Ground->Asked[0].Origin, 1, 52, 0);
    EXPECT_NEAR(Ground->Asked[0].Length, 520.0f, 1e-3f);
    auto at = [&](s32 x, s32 y) {
        Color c;
        EXPECT_TRUE(bm->GetPoint(x, y, c));
        return c;
    };
    auto same = [](const Color& a, const Color& b) {
        return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
    };
    const Color white(1.0f, 1.0f, 1.0f, 1.0f), black(0.0f, 0.0f, 0.0f, 1.0f);
    // Samples 1 to 10 of the first row, measured at 60 frames a second: colour 5.
    for (s32 x = 3; x <= 12; ++x) {
        const Color c = at(x, 2);
        EXPECT_TRUE(same(c, CameraEngineZone_Z::LegendColor(5))) << x << ": " << c.r << " " << c.g << " " << c.b;
    }
    EXPECT_TRUE(same(at(13, 2), white));
    EXPECT_TRUE(same(at(3, 3), white));
    // The legend: box i spans x 4..12 and y 10 i + 4..10 i + 12 on this 104-pixel side.
    for (s32 i = 0; i < 10; ++i) EXPECT_TRUE(same(at(6, 10 * i + 6), CameraEngineZone_Z::LegendColor(i))) << i;
    // The zone edges: the bottom edge z 20 lies on row 22, from x 22 to 82.
    EXPECT_TRUE(same(at(50, 22), black));
    EXPECT_TRUE(same(at(50, 50), white));
    pixels.assign(bm->GetDatas(), bm->GetDatas() + 104 * 104 * 2);

    Engine->InterpMessage(81, 0.0f);
    EXPECT_EQ(Engine->Capturing, 0);
    EXPECT_EQ(Engine->CaptureBitmap, nullptr);
    std::ifstream file(dir.Path() + "/CAMFRAME_Level1x.TGA", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 18u + pixels.size());
    const u8 header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 104, 0, 104, 0, 16, 0x20};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(bytes[size_t(i)], header[i]) << i;
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bytes.begin() + 18));
}

TEST_F(CameraEngineZone_ZTest, TheCaptureEndsWhenTheGridIsDone) {
    TempDir dir;
    CaptureFor(dir, "G");
    CameraZone_Z* z = AddZones(TwoZones());
    z->SetBSphere(Sphere_Z(Vec3f(50, 0, 50), 6));
    Engine->InterpMessage(80, 0.0f);
    int frames = 0;
    while (Engine->Capturing && frames < 1000) {
        Engine->Update(1.0f / 30);
        ++frames;
    }
    EXPECT_EQ(Engine->Capturing, 0);
    // A span of 8: samples at u 1..8 on the first row, u 0..8 on rows 1 to 8, one frame each, and
    // the frame that finds the grid done.
    EXPECT_EQ(frames, 8 + 8 * 9 + 1);
    std::ifstream file(dir.Path() + "/CAMTEXT_G.TGA", std::ios::binary);
    EXPECT_TRUE(file.good());
}

}  // namespace

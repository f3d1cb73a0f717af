// Fixtures of the game camera tests: the world fixture (balls filed in a collision grid), a
// renderer with one or two viewports whose camera node carries a camera, and a game camera bound
// to viewport 0 of that world. MaskedBall is a ball that collides only for the masks that include
// its surface flags, as the level's surfaces do.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Tests/Engine/World/WorldFixture.h"

struct MaskedBall : ColBall {
    static BaseObject_Z* New() { return new MaskedBall; }
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64 include,
                           u64 exclude) override {
        if (!(ContactFlags & include)) return false;
        return ColBall::GetCollisionLines(node, data, s, res, include, exclude);
    }
};

inline void ExpectVec(const Vec3f& v, float x, float y, float z, float tol = 1e-4f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// An input manager with n pads.
struct Pads : InputPlatForm_Z {
    explicit Pads(s32 n) { m_Devices.SetSize(n, false); }
};

class GameCameraTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("MaskedBall", "Object_Z", MaskedBall::New);
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        c.RegisterClass("LodMove_Z", "Manipulator_Z", LodMove_Z::NewObject);
        c.RegisterClass("CameraEngineZone_Z", "Manipulator_Z", CameraEngineZone_Z::NewObject);
        c.RegisterClass("CameraMove_G", "CameraEngineZone_Z", CameraMove_G::NewObject);
        c.RegisterClass("ABC_Agent", "BaseObject_Z", nullptr);
        c.RegisterClass("Player_G", "ABC_Agent", Player_G::NewObject);
        c.RegisterClass("LodAgent_Z", "ABC_Agent", LodAgent_Z::NewObject);
        CameraMove_G::CurSpeedAltitudeC = 0.0f;
        gData.MainRdr = Rdr = new Renderer_Z;
        Rdr->InitViewport(1);
        W = NewWorld("LEVEL", -50, -50, 50, 50);
        CamNode = NewNode("CAMERA");
        Cam = static_cast<Camera_Z*>(c.NewObject(Name_Z("Camera_Z"), Name_Z("CAM")).GetPtr());
        CamNode->SetObject(Cam);
        CamNode->Update();
        Rdr->Viewports[0].SetCamera(Node_ZHdl(CamNode->GetHandle()));
        Rdr->Viewports[0].SetWorld(World_ZHdl(W->GetHandle()));
        Camera = static_cast<CameraMove_G*>(c.NewObject(Name_Z("CameraMove_G"), Name_Z("GAMECAM")).GetPtr());
        Camera->Init();
        Camera->Viewport = 0;
    }
    void TearDown() override {
        delete Rdr;
        gData.MainRdr = nullptr;
        delete gData.InputMgr;
        gData.InputMgr = nullptr;
        WorldTest::TearDown();
    }

    // A hero: a node with a mover and a player agent on pad 0, the camera's target.
    Player_G* AddHero(const Vec3f& at) {
        ClassManager_Z& c = *gData.ClassMgr;
        HeroNode = NewNode("HERO");
        HeroNode->SetTranslation(at);
        HeroNode->Changed();
        HeroNode->Update();
        Hero = static_cast<Player_G*>(c.NewObject(Name_Z("Player_G"), Name_Z("PLAYER")).GetPtr());
        Hero->SetPlayerPad(0);
        Node_ZHdl node(HeroNode->GetHandle());
        Hero->UseNode(node);
        Move = static_cast<LodMove_Z*>(c.NewObject(Name_Z("LodMove_Z"), Name_Z("MOVE")).GetPtr());
        Move->Node = node;
        Camera->GetLodMove() = LodMove_ZHdl(Move->GetHandle());
        return Hero;
    }

    Renderer_Z* Rdr = nullptr;
    World_Z* W = nullptr;
    Node_Z* CamNode = nullptr;
    Camera_Z* Cam = nullptr;
    CameraMove_G* Camera = nullptr;
    Node_Z* HeroNode = nullptr;
    Player_G* Hero = nullptr;
    LodMove_Z* Move = nullptr;
};

// A caller's query zone over the fixture's world.
struct CameraZone {
    SeadZoneData_Z Buffer[64];
    SeadZone_Z Zone;
    explicit CameraZone(World_Z* w) : Zone(Buffer, 64, NODE_COLLIDES, 0) { Zone.SetWorld(w); }
};

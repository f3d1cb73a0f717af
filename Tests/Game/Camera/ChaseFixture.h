// Fixture of the chase camera tests: the game camera fixture with the two rooms of solid boxes
// (Tests/Support/SolidBoxWorld.h) filed in its world, a hero whose mover is a creature mover (its
// state drives the context) and whose agent is a player of a chosen build (the rat, the kitchen
// boy, the fishing avatar), the mission hook, the system data with the blur material, and helpers
// that pose the hero, run camera frames at a fixed step and push the camera stick.
#pragma once

#include <cmath>

#include "Engine/Scene/SystemDatas_Z.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Tests/Game/Camera/CameraFixture.h"
#include "Tests/Support/SolidBoxWorld.h"

// The kitchen boy and the fishing avatar: players answering the ability questions of those builds.
struct ChaseKitchenBoy : Player_G {
    static BaseObject_Z* New() { return new ChaseKitchenBoy; }
    bool HasFenworth() override { return true; }
};
struct ChaseFisher : Player_G {
    static BaseObject_Z* New() { return new ChaseFisher; }
    bool HasFishing() override { return true; }
};

// The mission types the hook answers as running.
inline s32 gChaseActiveMission = -1;
inline bool ChaseMissionActive(s32 type) { return type == gChaseActiveMission; }

// The collision flags of the rooms' faces: the camera's and the ground probe's low words.
constexpr u32 kChaseSolidFlags = 0x6;

class ChaseCameraTest : public GameCameraTest {
protected:
    void SetUp() override {
        GameCameraTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
        c.RegisterClass("Mesh_Z", "Object_Z", [] { return static_cast<BaseObject_Z*>(new Mesh_Z); });
        c.RegisterClass("MaterialAnim_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Bitmap_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("CreaturesMove_G", "LodMove_Z", CreaturesMove_G::NewObject);
        c.RegisterClass("ChaseKitchenBoy", "Player_G", ChaseKitchenBoy::New);
        c.RegisterClass("ChaseFisher", "Player_G", ChaseFisher::New);
        gData.SystemDatas = new SystemDatas_Z;
        // The frustum ratios of a 4:3 screen: h = 1, v = 0.75.
        Rdr->Viewports[0].Ratio = 4.0f / 3.0f;
        Rdr->Viewports[0].HRatio = 0.75f;
        Rdr->Viewports[0].VRatio = 0.75f;
        Layout = SolidBoxLayout::TwoRooms();
        AddSolidBoxMesh(W, Layout, kChaseSolidFlags);
        gChaseActiveMission = -1;
        gCreatureHooks.IsMissionActive = ChaseMissionActive;
    }
    void TearDown() override {
        gCreatureHooks.IsMissionActive = nullptr;
        delete gData.SystemDatas;
        gData.SystemDatas = nullptr;
        GameCameraTest::TearDown();
        Player_G::FreeInstances();
    }

    // A hero of the class at p facing yaw (radians about up, 0 facing +z), the camera's target.
    void AddChaseHero(const char* cls, const Vec3f& p, f32 yaw = 0.0f) {
        ClassManager_Z& c = *gData.ClassMgr;
        HeroNode = NewNode("HERO");
        Hero = static_cast<Player_G*>(c.NewObject(Name_Z(cls), Name_Z("PLAYER")).GetPtr());
        Hero->SetPlayerPad(0);
        Node_ZHdl node(HeroNode->GetHandle());
        Hero->UseNode(node);
        Creature = static_cast<CreaturesMove_G*>(c.NewObject(Name_Z("CreaturesMove_G"), Name_Z("MOVE")).GetPtr());
        Creature->Node = node;
        Move = Creature;
        Camera->GetLodMove() = LodMove_ZHdl(Move->GetHandle());
        Pose(p, yaw);
    }
    void Pose(const Vec3f& p, f32 yaw) {
        HeroNode->SetTranslation(p);
        HeroNode->SetRotation(Quat(yaw, Vec3f(0, 1, 0)));
        HeroNode->Changed();
        HeroNode->Update();
    }
    void State(MOVE_STATES s) { Creature->SetCurrentState(s); }

    // Frames of the whole camera at the fixed step.
    void Frames(s32 n) {
        for (s32 i = 0; i < n; ++i) Camera->Update(Dt);
    }
    // The camera stick as the pointer drawing leaves it for the next frame (steer in [-1, 1]).
    void Steer(f32 x, f32 y) {
        if (!gData.InputMgr) gData.InputMgr = new Pads(1);
        Camera->PendingSteer = Vec2f(x, y);
    }

    // The context of one frame, built as the chase builds it.
    bool Context(CameraContext& ctx, bool first, f32 dt = 0.02f) {
        CameraZone z(W);
        return Camera->CAM_Chase_InitCameraContext(z.Zone, ctx, dt, first);
    }

    SolidBoxLayout Layout;
    CreaturesMove_G* Creature = nullptr;
    const f32 Dt = 0.02f;
};

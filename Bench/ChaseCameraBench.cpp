// The chase camera's frame of one viewport (context, target, the chain of moves with its probes
// and its swept-sphere resolution, near and far, the hand-over to the camera) in a dense corridor
// of solid boxes: a rat runs down a corridor lined with pillars while the stick swings the camera
// into the side walls, so that the resolution works against contacts. Compared with the same
// world queries, recorded from the same frames and replayed in a plain loop through one zone: the
// camera's own work is the difference. Both cycle over the same 1,000 frames of the run.
#include <benchmark/benchmark.h>

#include <vector>

#include "Engine/Core/Math_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Tests/Support/SolidBoxWorld.h"

namespace {

constexpr f32 kDt = 0.02f;
constexpr s32 kFrames = 1000;
constexpr s32 kMaxQueries = 256;

struct BenchPads : InputPlatForm_Z {
    BenchPads() { m_Devices.SetSize(1, false); }
};

struct Corridor {
    World_Z* World = nullptr;
    Node_Z* HeroNode = nullptr;
    CameraMove_G* Camera = nullptr;
    s32 Frame = 0;
    s32 Collided = 0;  // frames of the recorded cycle in which the resolution pushed the camera
    s32 c_Collided() const { return Camera->Collided ? 1 : 0; }
    // The queries of every frame of the cycle, and where each frame's start.
    std::vector<CameraQueryRecord> Queries;
    std::vector<s32> FrameStart;

    Corridor() {
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("World_Z", "ResourceObject_Z", World_Z::NewObject);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
        c.RegisterClass("Mesh_Z", "Object_Z", [] { return static_cast<BaseObject_Z*>(new Mesh_Z); });
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("LodMove_Z", "Manipulator_Z", LodMove_Z::NewObject);
        c.RegisterClass("CreaturesMove_G", "LodMove_Z", CreaturesMove_G::NewObject);
        c.RegisterClass("CameraEngineZone_Z", "Manipulator_Z", CameraEngineZone_Z::NewObject);
        c.RegisterClass("CameraMove_G", "CameraEngineZone_Z", CameraMove_G::NewObject);
        c.RegisterClass("ABC_Agent", "BaseObject_Z", nullptr);
        c.RegisterClass("Player_G", "ABC_Agent", Player_G::NewObject);
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.WorldMgr = new WorldManager_Z;
        gData.InputMgr = new BenchPads;
        Renderer_Z* rdr = new Renderer_Z;
        gData.MainRdr = rdr;
        rdr->InitViewport(1);
        rdr->Viewports[0].Ratio = 4.0f / 3.0f;
        rdr->Viewports[0].HRatio = rdr->Viewports[0].VRatio = 0.75f;

        World_ZHdl wh = c.NewObject(Name_Z("World_Z"), Name_Z("CORRIDOR"));
        World = wh;
        World->CollisionGrid.Init(Vec2f(-10, -10), Vec2f(50, 10), 30, 10);
        World->DisplayGrid.Init(Vec2f(-10, -10), Vec2f(50, 10), 30, 10);
        World->Root = c.NewObject(Name_Z("Node_Z"), Name_Z("CORRIDOR"));
        gData.WorldMgr->AddWorld(wh);
        AddSolidBoxMesh(World, SolidBoxLayout::Corridor(24), 0x6);

        Node_Z* camNode = Node_ZHdl(c.NewObject(Name_Z("Node_Z"), Name_Z("CAMERA")));
        camNode->SetObject(static_cast<Object_Z*>(c.NewObject(Name_Z("Camera_Z"), Name_Z("CAM")).GetPtr()));
        camNode->Update();
        rdr->Viewports[0].SetCamera(Node_ZHdl(camNode->GetHandle()));
        rdr->Viewports[0].SetWorld(wh);
        Camera = static_cast<CameraMove_G*>(c.NewObject(Name_Z("CameraMove_G"), Name_Z("GAMECAM")).GetPtr());
        Camera->Init();
        Camera->Viewport = 0;

        HeroNode = Node_ZHdl(c.NewObject(Name_Z("Node_Z"), Name_Z("HERO")));
        Player_G* hero = static_cast<Player_G*>(c.NewObject(Name_Z("Player_G"), Name_Z("PLAYER")).GetPtr());
        hero->SetPlayerPad(0);
        Node_ZHdl heroHandle(HeroNode->GetHandle());
        hero->UseNode(heroHandle);
        LodMove_Z* move = static_cast<LodMove_Z*>(c.NewObject(Name_Z("CreaturesMove_G"), Name_Z("MOVE")).GetPtr());
        move->Node = Node_ZHdl(HeroNode->GetHandle());
        Camera->GetLodMove() = LodMove_ZHdl(move->GetHandle());

        // A first cycle to settle, a second one recorded.
        for (s32 i = 0; i < kFrames; ++i) Step();
        CameraQueryRecord records[kMaxQueries];
        CameraQueryLog log;
        log.Records = records;
        log.Capacity = kMaxQueries;
        CameraMove_G::QueryLog = &log;
        for (s32 i = 0; i < kFrames; ++i) {
            log.Count = 0;
            Step();
            Collided += c_Collided();
            FrameStart.push_back(s32(Queries.size()));
            Queries.insert(Queries.end(), records, records + log.Count);
        }
        FrameStart.push_back(s32(Queries.size()));
        CameraMove_G::QueryLog = nullptr;
    }

    // One frame: the hero runs down the corridor and back along its middle, the stick swings the
    // camera to one side and the other.
    void Step() {
        const s32 f = Frame % kFrames;
        const f32 t = f32(f) * kDt;
        const f32 half = f32(kFrames) * kDt * 0.5f;
        const f32 x = t < half ? 1.5f + 1.0f * t : 1.5f + 1.0f * (2.0f * half - t);
        HeroNode->SetTranslation(Vec3f(x, 0, 0));
        HeroNode->SetRotation(Quat(t < half ? 1.5707964f : -1.5707964f, Vec3f(0, 1, 0)));
        HeroNode->Changed();
        HeroNode->Update();
        Camera->PendingSteer = Vec2f((f / 100) % 2 ? 0.9f : -0.9f, (f / 150) % 2 ? 0.75f : 0.0f);
        Camera->Update(kDt);
        ++Frame;
    }
};

Corridor& TheCorridor() {
    static Corridor* c = new Corridor;  // kept for the program's life
    return *c;
}

void BM_ChaseCameraFrame(benchmark::State& state) {
    Corridor& c = TheCorridor();
    for (auto _ : state) {
        c.Step();
        benchmark::DoNotOptimize(c.Camera->CamPos);
    }
    state.SetLabel(std::to_string(f32(c.Queries.size()) / kFrames) + " queries a frame, pushed in " +
                   std::to_string(c.Collided) + " of " + std::to_string(kFrames) + " frames");
}
BENCHMARK(BM_ChaseCameraFrame);

void BM_ReplayedQueries(benchmark::State& state) {
    Corridor& c = TheCorridor();
    World_Z* world = c.World;
    s32 frame = 0;
    alignas(SeadZoneData_Z) static unsigned char raw[sizeof(SeadZoneData_Z) * CAM_CHASE_ZONE_SIZE];
    for (auto _ : state) {
        SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), CAM_CHASE_ZONE_SIZE, NODE_COLLIDES, world->GetHiddenMask());
        zone.SetSeadFlag(CAM_CHASE_ZONE_FLAG);
        zone.SetWorld(world);
        ColSphereResultArray_Z contacts;
        for (s32 q = c.FrameStart[size_t(frame)]; q < c.FrameStart[size_t(frame) + 1]; ++q) {
            const CameraQueryRecord& r = c.Queries[size_t(q)];
            if (r.IsSphere) {
                benchmark::DoNotOptimize(world->GetCollisionSphere(zone, r.Ball, contacts, r.Include, 0));
            } else {
                ColLineResult_Z hit;
                benchmark::DoNotOptimize(world->GetCollisionLines(zone, r.Segment, hit, r.Include, 0));
            }
        }
        zone.Flush();
        frame = (frame + 1) % kFrames;
    }
}
BENCHMARK(BM_ReplayedQueries);

}  // namespace

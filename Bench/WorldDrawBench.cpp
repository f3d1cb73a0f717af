// The world draw's visibility pass (World_Z::DrawObjects: the display-grid walk of
// OccludedSeadHandle_Z::SetFrustrum, the sphere test of each collected node and the object's
// Draw, which does nothing here) over synthetic worlds of 10,000 and 50,000 nodes on a 1,024 x
// 1,024 world with a 64 x 64 grid, side by side with the brute-force loop that puts every node
// through the same sphere test. The camera has a 90-degree field of view and a far clip of a quarter
// of the world's side; 64 seeded cameras are taken in turn.
// Argument 0: 10,000 nodes; 1: 50,000 nodes; 2: 50,000 nodes with a far clip of an eighth of the
// side. At 50,000 nodes and a quarter of the side the camera's rectangle holds more nodes than the
// draw list's 3,072 records, so the pass drops nodes the loop draws; with an eighth the list does
// not fill and both sides draw the same nodes.
// Counters: "drawn" the nodes drawn per frame, "tested" the nodes the pass puts through the sphere
// test per frame (the draw list's count, at most 3,072; every node for the loop), "allocs" the engine allocations made
// during the timed loop (must stay 0: the draw's lists are allocated at the first frame).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"

namespace {

constexpr f32 kSide = 1024.0f;
constexpr s32 kCells = 64;
constexpr s32 kCameras = 64;

u64 gDrawn = 0;

// Draws itself (flag 0x20), has no box; its draw only counts.
struct Quiet : Object_Z {
    static BaseObject_Z* New() { return new Quiet; }
    Quiet() { ObjFlags = (ObjFlags | 0x20) & ~0x10u; }
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override { ++gDrawn; }
};

constexpr f32 kFar[2] = {kSide / 4.0f, kSide / 8.0f};

struct Level {
    World_Z* World = nullptr;
    std::vector<Node_Z*> Nodes;
    s64 Tested[2][kCameras] = {};
};

struct Scene {
    Level Small, Large;
    Node_Z* CamNode = nullptr;
    Camera_Z* Cam = nullptr;
    Viewport_Z Vp;
    Vec3f Eyes[kCameras], Targets[kCameras];

    Scene() {
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("World_Z", "ResourceObject_Z", World_Z::NewObject);
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        c.RegisterClass("Quiet", "Object_Z", Quiet::New);
        // No matrix pool: 60,000 nodes exceed it. The nodes are filed by their world spheres, which
        // is all the classification reads (the objects draw nothing).
        gData.WorldMgr = new WorldManager_Z;
        CamNode = Node_ZHdl(c.NewObject(Name_Z("Node_Z"), Name_Z("CAM")));
        Cam = static_cast<Camera_Z*>(c.NewObject(Name_Z("Camera_Z")).GetPtr());
        CamNode->SetObject(Cam);
        Cam->SetFov(1.5707964f);
        Cam->SetNearClip(0.5f);
        Cam->SetFarClip(kSide / 4.0f);
        Vp.SetPosAndSize(0, 0, 640, 480);
        Vp.SetCamera(Node_ZHdl(CamNode->GetHandle()));
        std::mt19937 rng(48);
        std::uniform_real_distribution<f32> at(0.0f, kSide);
        for (s32 k = 0; k < kCameras; ++k) {
            Eyes[k] = Vec3f(at(rng), 3.0f, at(rng));
            Targets[k] = Vec3f(at(rng), 1.0f, at(rng));
        }
        Make(Small, "SMALL", 10000);
        Make(Large, "LARGE", 50000);
    }
    void Make(Level& l, const char* name, int nodes) {
        ClassManager_Z& c = *gData.ClassMgr;
        World_ZHdl h = c.NewObject(Name_Z("World_Z"), Name_Z(name));
        l.World = h;
        l.World->CollisionGrid.Init(Vec2f(0, 0), Vec2f(kSide, kSide), kCells, kCells);
        l.World->DisplayGrid.Init(Vec2f(0, 0), Vec2f(kSide, kSide), kCells, kCells);
        l.World->Root = c.NewObject(Name_Z("Node_Z"), Name_Z(name));
        gData.WorldMgr->AddWorld(h);
        Node_Z* root = l.World->Root;
        Object_Z* quiet = static_cast<Object_Z*>(c.NewObject(Name_Z("Quiet")).GetPtr());
        quiet->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 1.0f));
        std::mt19937 rng(5150);
        std::uniform_real_distribution<f32> at(0.0f, kSide), up(0.0f, 4.0f), size(0.5f, 3.0f);
        (void)root;
        for (int i = 0; i < nodes; ++i) {
            Node_Z* n = Node_ZHdl(c.NewObject(Name_Z("Node_Z")));
            n->SetObject(quiet);
            const f32 x = at(rng), y = up(rng), z = at(rng);
            n->SetWorldBSphere(Sphere_Z(Vec3f(x, y, z), size(rng)));
            l.World->DisplayGrid.Ref(n->GetDisplayGridEntry(), n, n->GetDisplayGridRect());
            l.Nodes.push_back(n);
        }
        // The draw list's count of each camera (the nodes the pass classifies).
        for (s32 f = 0; f < 2; ++f)
        for (s32 k = 0; k < kCameras; ++k) {
            DrawInfo_Z di;
            Look(di, k, kFar[f]);
            static SeadZoneData_Z drawBuffer[3072], hiddenBuffer[3072];
            SeadZone_Z drawList(drawBuffer, 3072, 0x4000000, 0x40000);
            SeadZone_Z hiddenList(hiddenBuffer, 3072, 0x4000000, 0x40000);
            OccludedSeadHandle_Z::OmniArray_Z omnis;
            BitArray_Z visited;
            DynArray_Z<f32, 32, 0, 0, 4> crossings;
            Rect_Z dropCells;
            l.Tested[f][k] = l.World->DisplayGrid.SetFrustrum(omnis, drawList, hiddenList, di, 0, 0x40000 | 0x100000,
                                                              visited, crossings, &dropCells);
            hiddenList.Flush();
            drawList.Flush();
            // Nodes a full list dropped keep the zone flag: released as the draw releases them.
            l.World->DisplayGrid.ReleaseZoneFlag(dropCells, drawList.ZoneFlag);
        }
    }
    // Camera k with the far clip given, its frustum up to date, and a draw context for viewport 0
    // of one.
    void Look(DrawInfo_Z& di, s32 k, f32 farClip) {
        Cam->SetFarClip(farClip);
        Cam->SetTarget(Targets[k]);
        CamNode->SetTranslation(Eyes[k]);
        CamNode->Changed();
        CamNode->Update();
        Vp.UpdateFrustrum();
        di.Vp = &Vp;
        di.VpIndex = 0;
        di.NbVp = 1;
        di.Cam = Cam;
        di.CamNode = CamNode;
        di.ViewMatrix = Cam->GetMatrixInv();
    }
};

Scene& Shared() {
    static Scene s;
    return s;
}
Level& Of(const benchmark::State& s) { return s.range(0) == 0 ? Shared().Small : Shared().Large; }
s32 FarOf(const benchmark::State& s) { return s.range(0) == 2 ? 1 : 0; }

void BM_VisibilityPass(benchmark::State& state) {
    Scene& sc = Shared();
    Level& l = Of(state);
    const s32 f = FarOf(state);
    {
        DrawInfo_Z di;
        sc.Look(di, 0, kFar[f]);
        l.World->DrawObjects(di);  // the first frame allocates the draw's lists
    }
    gDrawn = 0;
    s64 tested = 0, frames = 0;
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) {
        const s32 k = s32(frames % kCameras);
        DrawInfo_Z di;
        sc.Look(di, k, kFar[f]);
        l.World->DrawObjects(di);
        tested += l.Tested[f][k];
        ++frames;
    }
    state.counters["allocs"] = f64(MemManager.GetFrameNbAlloc() - before);
    state.counters["drawn"] = f64(gDrawn) / f64(frames);
    state.counters["tested"] = f64(tested) / f64(frames);
    state.counters["nodes"] = f64(l.Nodes.size());
}

void BM_BruteForce(benchmark::State& state) {
    Scene& sc = Shared();
    Level& l = Of(state);
    const s32 f = FarOf(state);
    gDrawn = 0;
    s64 frames = 0;
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) {
        const s32 k = s32(frames % kCameras);
        DrawInfo_Z di;
        sc.Look(di, k, kFar[f]);
        const Frustrum_Z& frustum = sc.Cam->Frustrum;
        for (Node_Z* n : l.Nodes) {
            if (!SphereVsFrustrum(frustum, di, n)) continue;
            di.CurNode = n;
            n->GetObject()->Draw(di, nullptr);
        }
        ++frames;
    }
    state.counters["allocs"] = f64(MemManager.GetFrameNbAlloc() - before);
    state.counters["drawn"] = f64(gDrawn) / f64(frames);
    state.counters["tested"] = f64(l.Nodes.size());
    state.counters["nodes"] = f64(l.Nodes.size());
}

}  // namespace

BENCHMARK(BM_VisibilityPass)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForce)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

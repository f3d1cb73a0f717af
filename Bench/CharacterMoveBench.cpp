// Speed of the character mover's frame: one character walking on a patch surface (the world's one
// collidable node) through three kinds of frames: on the flat, up a step, and up a slope into a
// near-vertical wall. The mover's collision pass and its commit are timed against a replay of
// exactly the world queries that pass made: they are captured once through a recording subclass
// of the surface, then asked of World_Z with the same arguments on the plain surface, frame by
// frame with a fresh zone as the move pass does. Both are timed by hand around the pass and the
// commit (and the replayed queries); the ratio of the two is the mover's cost over its queries. The
// engine allocations made per frame are reported as a counter (none expected).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/ColTriangleCache_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Support/SurfaceWriter.h"

namespace {

// One world query a frame asked of the surface.
struct Query {
    bool Sphere;
    Segment_Z Seg;
    Sphere_Z Ball;
    u64 Include, Exclude;
};

// The surface that writes down every query it is asked (only while Log is set).
struct RecordingSurface : Surface_Z {
    static BaseObject_Z* New() { return new RecordingSurface; }
    std::vector<Query>* Log = nullptr;
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* datas, const Segment_Z& seg, ColLineResult_Z& res, u64 include,
                           u64 exclude) override {
        if (Log) Log->push_back({false, seg, Sphere_Z(), include, exclude});
        return Surface_Z::GetCollisionLines(node, datas, seg, res, include, exclude);
    }
    bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                            StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts, u64 include, u64 exclude) override {
        if (Log) Log->push_back({true, Segment_Z(), sphere, include, exclude});
        return Surface_Z::GetCollisionSphere(node, datas, sphere, contacts, include, exclude);
    }
};

// The walking character: its body sphere "DURL" 0.5 above the feet, radius 0.3.
struct BenchWalker : LodMove_Z {
    static BaseObject_Z* New() { return new BenchWalker; }
    bool GetSphere(Sphere_Z& out, u16 kind, s32) override {
        if (kind != MOVE_SPHERE_DURL) return false;
        out = Sphere_Z(ObjectMove_Z::GetPos(0) + Vec3f(0, 0.5f, 0), 0.3f);
        return true;
    }
};

constexpr s32 kFrames = 60;
constexpr f32 kStep = 1.0f / 60.0f;

// The ground along x, one patch column per piece (x from, x to, y from, y to): flat, a step riser
// 0.2 high, flat, a slope of about 22 degrees, flat, a near-vertical wall 2 high, flat; 3 patches
// deep along z (2 m each).
struct Piece {
    f32 X0, X1, Y0, Y1;
};
constexpr Piece kPieces[] = {{0, 2, 0, 0},         {2, 4, 0, 0},       {4, 4.05f, 0, 0.2f}, {4.05f, 6.05f, 0.2f, 0.2f},
                             {6.05f, 8.05f, 0.2f, 1.0f}, {8.05f, 10.05f, 1.0f, 1.0f}, {10.05f, 10.15f, 1.0f, 3.0f},
                             {10.15f, 12.15f, 3.0f, 3.0f}};
constexpr int kColumns = sizeof kPieces / sizeof kPieces[0];

// The walks: a start and a speed.
struct Walk {
    const char* Name;
    Vec3f Start, Speed;
};
const Walk kWalks[] = {{"flat", Vec3f(0.5f, 0, 1), Vec3f(0.5f, -1, 3)},
                       {"step", Vec3f(3.0f, 0, 3), Vec3f(2.5f, -1, 0.2f)},
                       {"slope_and_wall", Vec3f(6.5f, 0.2f, 3), Vec3f(4.0f, -1, 0.3f)}};

// A world holding one surface node of the class.
struct BenchWorld {
    World_Z* World = nullptr;
    Surface_Z* Surface = nullptr;
    Node_Z* Node = nullptr;
};

struct Scene {
    Material_Z Material;
    BenchWorld Plain, Recorded;
    // Per walk: the queries of each frame, and the index of each frame's first query.
    std::vector<Query> Queries[3];
    std::vector<size_t> FrameStart[3];
    BenchWalker* Walker = nullptr;

    Scene() {
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("World_Z", "ResourceObject_Z", World_Z::NewObject);
        c.RegisterClass("Surface_Z", "Object_Z", Surface_Z::NewObject);
        c.RegisterClass("RecordingSurface", "Surface_Z", RecordingSurface::New);
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("ObjectMove_Z", "Manipulator_Z", ObjectMove_Z::NewObject);
        c.RegisterClass("ObjectThrow_Z", "ObjectMove_Z", ObjectThrow_Z::NewObject);
        c.RegisterClass("LodMove_Z", "ObjectThrow_Z", LodMove_Z::NewObject);
        c.RegisterClass("BenchWalker", "LodMove_Z", BenchWalker::New);
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.WorldMgr = new WorldManager_Z;
        gData.ColSurfaceCache = new ColSurfaceCache_Z;
        gData.ColTriangleCache = new ColTriangleCache_Z;
        gData.ColTriangleCache->Flush();
        Material.CollisionFlags = 0x2;
        Make(Plain, "PLAIN", "Surface_Z");
        Make(Recorded, "RECORDED", "RecordingSurface");
        Walker = static_cast<BenchWalker*>(c.NewObject("BenchWalker").GetPtr());
        Walker->EnableFlag(LOD_FLAG_COLLIDE);
        for (int w = 0; w < 3; ++w) Capture(w);
    }

    Surface_Z* NewSurface(const char* cls) {
        SurfaceWriter::Surface s = SurfaceWriter::Grid(kColumns, 3, 2.0f);
        const int nx = 3 * kColumns + 1;
        for (size_t v = 0; v < s.Vertices.size(); ++v) {
            const int a = static_cast<int>(v % static_cast<size_t>(nx));
            const Piece& p = kPieces[a == nx - 1 ? kColumns - 1 : a / 3];
            const f32 t = a == nx - 1 ? 1.0f : static_cast<f32>(a % 3) / 3.0f;
            s.Vertices[v].x = p.X0 + (p.X1 - p.X0) * t;
            s.Vertices[v].y = p.Y0 + (p.Y1 - p.Y0) * t;
        }
        const auto bytes = s.Bytes();
        Surface_Z* surface = static_cast<Surface_Z*>(gData.ClassMgr->NewObject(cls).GetPtr());
        ReadCursor_Z cursor(bytes.data(), bytes.size());
        surface->Load(cursor);
        // Each patch's bounds from its corners, a little thickened; the surface's sphere over all.
        for (s32 i = 0; i < surface->GetNbPatches(); ++i) {
            Surface_Z::Patch& p = surface->Patches[i];
            p.Material = &Material;
            const int col = i % kColumns, row = i / kColumns;
            const Piece& pc = kPieces[col];
            const Vec3f lo(pc.X0, pc.Y0 - 0.05f, 2.0f * static_cast<f32>(row)), hi(pc.X1, pc.Y1 + 0.05f, 2.0f * static_cast<f32>(row + 1));
            const Vec3f centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k) p.BBox.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
            p.BBox.SetCenter(centre);
            p.BBox.Extents = half;
            p.BBox.Radius = half.GetNorm();
            p.BSphere = Sphere_Z(centre, half.GetNorm());
        }
        surface->SetBSphere(Sphere_Z(Vec3f(6, 1.5f, 3), 8.0f));
        return surface;
    }

    void Make(BenchWorld& b, const char* name, const char* cls) {
        ClassManager_Z& c = *gData.ClassMgr;
        World_ZHdl h = c.NewObject(Name_Z("World_Z"), Name_Z(name));
        b.World = h;
        b.World->CollisionGrid.Init(Vec2f(-10, -10), Vec2f(30, 30), 8, 8);
        b.World->DisplayGrid.Init(Vec2f(-10, -10), Vec2f(30, 30), 8, 8);
        b.World->Root = c.NewObject(Name_Z("Node_Z"), Name_Z(name));
        gData.WorldMgr->AddWorld(h);
        b.Surface = NewSurface(cls);
        b.Node = Node_ZHdl(c.NewObject(Name_Z("Node_Z"), Name_Z("GROUND")));
        b.Node->SetObject(b.Surface);
        b.Node->EnableFlag(NODE_COLLIDES);
        b.Node->Changed();
        b.World->Root->AddSon(Node_ZHdl(b.Node->GetHandle()), false, true);
        b.Node->SetWorldId(b.World->Root->GetWorldId(), false);
        b.World->Root->Update();
    }

    // Puts the walker at the walk's start (on its own node, outside the worlds), with no link and
    // no ground remembered.
    Node_Z* WalkerNode = nullptr;
    void Start(const Walk& w) {
        if (!WalkerNode) {
            WalkerNode = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("WALKER")));
            Walker->SetNodeObject(Node_ZHdl(WalkerNode->GetHandle()), 0);
        }
        Walker->EndCollisionNode(true, 0);
        ObjectMove_Z::ColLineResult.Reset();
        Walker->Speed = w.Speed;
        Walker->ObjectMove_Z::SetPosAndRot(w.Start, Quat(1, 0, 0, 0), 0);
        WalkerNode->Update();
    }

    // One frame of the walker's move in the world: the steps of the move pass, the collision pass
    // and the commit among them; answers the time the pass and the commit took (seconds).
    double Frame(World_Z* world) {
        alignas(SeadZoneData_Z) static unsigned char raw[sizeof(SeadZoneData_Z) * 64];
        SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), 64, NODE_COLLIDES, NODE_HIDDEN);
        zone.SetWorld(world);
        const Vec3f cur = Walker->GetPos(0);
        Vec3f next, dir;
        Walker->ComputeNewPos(cur, next, dir, kStep, 0);
        Vec3f front = next + dir;
        Walker->DisableCollision(world, kStep, 0);
        Walker->BeforeUpdateCollision(zone, cur);
        const auto t0 = std::chrono::steady_clock::now();
        Walker->UpdateCollision(zone, cur, next, front, dir, kStep, 0);
        Walker->Update(zone, cur, next, front, kStep, 0);
        const auto t1 = std::chrono::steady_clock::now();
        WalkerNode->Update();
        Walker->RestoreCollision(zone, 0);
        return std::chrono::duration<double>(t1 - t0).count();
    }

    void Capture(int w) {
        RecordingSurface* rec = static_cast<RecordingSurface*>(Recorded.Surface);
        rec->Log = &Queries[w];
        Start(kWalks[w]);
        for (s32 f = 0; f < kFrames; ++f) {
            FrameStart[w].push_back(Queries[w].size());
            Frame(Recorded.World);
        }
        FrameStart[w].push_back(Queries[w].size());
        rec->Log = nullptr;
    }
};

Scene& Shared() {
    static Scene s;
    return s;
}

void BM_CharacterFrame(benchmark::State& state) {
    Scene& s = Shared();
    const int w = static_cast<int>(state.range(0));
    u32 allocs = 0;
    s64 frames = 0;
    for (auto _ : state) {
        s.Start(kWalks[w]);
        const u32 before = MemManager.GetFrameNbAlloc();
        double spent = 0.0;
        for (s32 f = 0; f < kFrames; ++f) spent += s.Frame(s.Plain.World);
        state.SetIterationTime(spent);
        allocs += MemManager.GetFrameNbAlloc() - before;
        frames += kFrames;
        benchmark::DoNotOptimize(s.Walker->GetPos(0));
    }
    state.SetItemsProcessed(frames);
    state.SetLabel(kWalks[w].Name);
    state.counters["queries_per_frame"] = static_cast<double>(s.Queries[w].size()) / kFrames;
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
}

void BM_ReplayedQueries(benchmark::State& state) {
    Scene& s = Shared();
    const int w = static_cast<int>(state.range(0));
    const std::vector<Query>& q = s.Queries[w];
    const std::vector<size_t>& starts = s.FrameStart[w];
    World_Z* world = s.Plain.World;
    alignas(SeadZoneData_Z) static unsigned char raw[sizeof(SeadZoneData_Z) * 64];
    s64 frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (s32 f = 0; f < kFrames; ++f) {
            SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), 64, NODE_COLLIDES, NODE_HIDDEN);
            zone.SetWorld(world);
            for (size_t i = starts[static_cast<size_t>(f)]; i < starts[static_cast<size_t>(f) + 1]; ++i) {
                if (q[i].Sphere) {
                    ColSphereResultArray_Z contacts;
                    benchmark::DoNotOptimize(world->GetCollisionSphere(zone, q[i].Ball, contacts, q[i].Include, q[i].Exclude));
                } else {
                    ColLineResult_Z hit;
                    benchmark::DoNotOptimize(world->GetCollisionLines(zone, q[i].Seg, hit, q[i].Include, q[i].Exclude));
                }
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        frames += kFrames;
    }
    state.SetItemsProcessed(frames);
    state.SetLabel(kWalks[w].Name);
}

// Both timed by hand: the frame's other steps (the new position, the suspension of the node, the
// node's update) are not the collision pass's and are left out of its time.
BENCHMARK(BM_CharacterFrame)->DenseRange(0, 2)->UseManualTime();
BENCHMARK(BM_ReplayedQueries)->DenseRange(0, 2)->UseManualTime();

}  // namespace

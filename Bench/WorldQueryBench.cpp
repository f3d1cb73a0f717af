// The world's collision queries through its collision grid (segment, sphere, sweep) over synthetic
// worlds of the same node density at two sizes: 2,500 nodes on 200 x 200 with a 64 x 64 grid, and
// 40,000 nodes on 800 x 800 with the grid scaled with the world (256 x 256, the same cells), side
// by side with the brute-force loop that asks every node; and the refiling of a node that moves
// within its cell rectangle. The queries are of fixed size at 1,024 seeded random places.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"

namespace {

// A ball: the node's world bounding sphere.
struct Ball : Object_Z {
    static BaseObject_Z* New() { return new Ball; }
    static bool Ray(const Sphere_Z& b, const Vec3f& o, const Vec3f& d, f32 len, f32 r, f32& t) {
        const Vec3f m = o - b.Center;
        const f32 R = b.Radius + r, bb = m * d, c = m * m - R * R, disc = bb * bb - c;
        if (!(disc >= 0.0f) || (c > 0.0f && bb > 0.0f)) return false;
        t = -bb - Sqrt(disc);
        if (t < 0.0f) t = 0.0f;
        return t <= len;
    }
    bool GetCollisionLines(Node_Z* n, ObjectDatas_Z*, const Segment_Z& s, ColLineResult_Z& res, u64, u64) override {
        f32 t;
        if (!Ray(n->GetWorldBSphere(), s.Origin, s.Direction, s.Length, 0, t) || (res.Hit && !(t < res.Dist))) return false;
        res.Hit = true, res.Dist = t, res.Node = n, res.Object = this;
        return true;
    }
    bool GetCollisionMovingSphere(Node_Z* n, ObjectDatas_Z*, const Capsule_Z& k, ColLineResult_Z& res, u64, u64) override {
        f32 t;
        if (!Ray(n->GetWorldBSphere(), k.Origin, k.Direction, k.Length, k.Radius, t) || (res.Hit && !(t < res.Dist))) return false;
        res.Hit = true, res.Dist = t, res.Node = n, res.Object = this;
        return true;
    }
    bool GetCollisionSphere(Node_Z* n, ObjectDatas_Z*, const Sphere_Z& s, ColSphereResultArray_Z& out, u64, u64) override {
        const Sphere_Z& b = n->GetWorldBSphere();
        const Vec3f d = s.Center - b.Center;
        const f32 l2 = d * d, R = b.Radius + s.Radius;
        if (!(l2 < R * R)) return false;
        ColSphereResult_Z& r = out[out.Add()];
        r.Pos = b.Center, r.Dist = Sqrt(l2) - b.Radius, r.Normal = Vec3f(0, 1, 0), r.Node = n, r.Flags = 1;
        return true;
    }
};

struct Level {
    World_Z* World = nullptr;
    std::vector<Node_Z*> Nodes;
    std::vector<Vec3f> Places;  // 1,024 seeded random places over the world
    std::vector<Vec3f> Walk;    // 1,024 places along a walk of 0.5 steps (a moving player's queries)
};

struct Worlds {
    Level Small, Large;
    Worlds() {
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("World_Z", "ResourceObject_Z", World_Z::NewObject);
        c.RegisterClass("Ball", "Object_Z", Ball::New);
        // No matrix pool: 40,000 nodes exceed it, and the nodes here are filed by their spheres alone.
        gData.WorldMgr = new WorldManager_Z;
        Make(Small, "SMALL", 2500, 200.0f, 64);
        Make(Large, "LARGE", 40000, 800.0f, 256);
    }
    static void Make(Level& l, const char* name, int nodes, f32 side, s32 cells) {
        ClassManager_Z& c = *gData.ClassMgr;
        World_ZHdl h = c.NewObject(Name_Z("World_Z"), Name_Z(name));
        l.World = h;
        l.World->CollisionGrid.Init(Vec2f(0, 0), Vec2f(side, side), cells, cells);
        l.World->DisplayGrid.Init(Vec2f(0, 0), Vec2f(side, side), cells, cells);
        gData.WorldMgr->AddWorld(h);
        Object_Z* ball = static_cast<Object_Z*>(c.NewObject(Name_Z("Ball")).GetPtr());
        ball->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 1.0f));
        std::mt19937 rng(4444);
        std::uniform_real_distribution<f32> at(0.0f, side), up(0.0f, 4.0f);
        for (int i = 0; i < nodes; ++i) {
            Node_Z* n = Node_ZHdl(c.NewObject(Name_Z("Node_Z")));
            n->SetObject(ball);
            const f32 x = at(rng), y = up(rng), z = at(rng);
            n->SetWorldBSphere(Sphere_Z(Vec3f(x, y, z), 1.0f));
            l.World->CollisionGrid.Ref(n->GetCollisionGridEntry(), n, n->GetCollisionGridRect());
            l.Nodes.push_back(n);
        }
        for (int q = 0; q < 1024; ++q) l.Places.push_back(Vec3f(at(rng) * 0.9f + side * 0.05f, up(rng), at(rng) * 0.9f + side * 0.05f));
        // Round a circle of radius 60 about the middle, wobbling: inside the world at both sizes.
        std::uniform_real_distribution<f32> wobble(-1.0f, 1.0f);
        for (int q = 0; q < 1024; ++q) {
            const f32 a = f32(q) * (512.0f / 60.0f / 1024.0f);
            const Vec3f p(side * 0.5f + 60.0f * std::cos(a) + wobble(rng), 2.0f, side * 0.5f + 60.0f * std::sin(a) + wobble(rng));
            l.Walk.push_back(p);
        }
    }
};

Worlds& Shared() {
    static Worlds w;
    return w;
}
Level& Of(const benchmark::State& s) { return s.range(0) == 0 ? Shared().Small : Shared().Large; }
// range(1): 0 random places, 1 the walk.
const std::vector<Vec3f>& PlacesOf(const benchmark::State& s) { return s.range(1) == 0 ? Of(s).Places : Of(s).Walk; }
const Vec3f kDir = Vec3f(0.6f, 0.0f, 0.8f);

void BM_Segment(benchmark::State& state) {
    Level& l = Of(state);
    const std::vector<Vec3f>& at = PlacesOf(state);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        ColLineResult_Z res;
        hits += l.World->GetCollisionLines(Segment_Z(at[i++ & 1023], kDir, 20.0f), res, 0, 0);
    }
    benchmark::DoNotOptimize(hits);
}
void BM_Sphere(benchmark::State& state) {
    Level& l = Of(state);
    const std::vector<Vec3f>& at = PlacesOf(state);
    size_t i = 0, hits = 0;
    ColSphereResultArray_Z out;
    for (auto _ : state) hits += l.World->GetCollisionSphere(Sphere_Z(at[i++ & 1023], 5.0f), out, 0, 0);
    benchmark::DoNotOptimize(hits);
}
void BM_Sweep(benchmark::State& state) {
    Level& l = Of(state);
    const std::vector<Vec3f>& at = PlacesOf(state);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        ColLineResult_Z res;
        hits += l.World->GetCollisionMovingSphere(Capsule_Z(at[i++ & 1023], kDir, 20.0f, 1.0f), res, 0, 0);
    }
    benchmark::DoNotOptimize(hits);
}
// The loop that asks every collidable, visible node.
void BM_BruteSegment(benchmark::State& state) {
    Level& l = Of(state);
    const std::vector<Vec3f>& at = PlacesOf(state);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        ColLineResult_Z res;
        res.Hit = false;
        const Segment_Z seg(at[i++ & 1023], kDir, 20.0f);
        for (Node_Z* n : l.Nodes)
            if ((n->GetFlag() & NODE_COLLIDES) && !(n->GetFlag() & l.World->GetHiddenMask()))
                n->GetObject()->GetCollisionLines(n, n->GetObjectDatas(), seg, res, 0, 0);
        hits += res.Hit;
    }
    benchmark::DoNotOptimize(hits);
}
void BM_BruteSphere(benchmark::State& state) {
    Level& l = Of(state);
    const std::vector<Vec3f>& at = PlacesOf(state);
    size_t i = 0, hits = 0;
    ColSphereResultArray_Z out;
    for (auto _ : state) {
        out.Empty();
        const Sphere_Z s(at[i++ & 1023], 5.0f);
        for (Node_Z* n : l.Nodes)
            if ((n->GetFlag() & NODE_COLLIDES) && !(n->GetFlag() & l.World->GetHiddenMask()))
                n->GetObject()->GetCollisionSphere(n, n->GetObjectDatas(), s, out, 0, 0);
        hits += out.GetSize() > 0;
    }
    benchmark::DoNotOptimize(hits);
}
// A node moving back and forth inside its cell rectangle: Ref finds the same rectangle and keeps
// its entries; the pool's free count never changes.
void BM_RefWithinRectangle(benchmark::State& state) {
    Level& l = Of(state);
    Node_Z* n = l.Nodes[7];
    SeadHandle_Z& g = l.World->CollisionGrid;
    Sphere_Z s = n->GetWorldBSphere();
    s.Radius = 0.01f;
    Rect_Z r;
    g.GetGridRect(Vec2f(s.Center.x, s.Center.z), Vec2f(s.Center.x, s.Center.z), r);
    const f32 cell = (g.Far.x - g.Origin.x) / f32(g.Columns);
    s.Center.x = g.Origin.x + (f32(r.X0) + 0.5f) * cell;
    s.Center.z = g.Origin.y + (f32(r.Z0) + 0.5f) * cell;
    n->SetWorldBSphere(s);
    g.Ref(n->GetCollisionGridEntry(), n, n->GetCollisionGridRect());
    const s32 free = g.FreeCount;
    f32 dx = 0.1f;
    for (auto _ : state) {
        s.Center.x += dx;
        dx = -dx;
        n->SetWorldBSphere(s);
        g.Ref(n->GetCollisionGridEntry(), n, n->GetCollisionGridRect());
    }
    if (g.FreeCount != free) state.SkipWithError("entry work while moving within the rectangle");
}

}  // namespace

// Args: world (0: 2,500 nodes, 1: 40,000 nodes), places (0: random, 1: the walk).
BENCHMARK(BM_Segment)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});
BENCHMARK(BM_Sphere)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});
BENCHMARK(BM_Sweep)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});
BENCHMARK(BM_BruteSegment)->Args({0, 0})->Args({1, 0});
BENCHMARK(BM_BruteSphere)->Args({1, 0});
BENCHMARK(BM_RefWithinRectangle)->Args({1, 0});

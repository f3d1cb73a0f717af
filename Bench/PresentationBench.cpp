// The level presentation managers' costs:
//   - GroundUpdate: the procedural ground manager's frame along a path over 40 x 40 m of flagged
//     ground (the camera walking at 1.5 m/s, turning at the edges), its cache sparing the rays of
//     the grid points already sampled;
//   - GroundEveryRay: the same frames written as a plain loop that casts the five rays of each of
//     the 49 grid points around the camera every frame (no cache), side by side.
//   - RankSort / StdSort: the creature manager's distance sort of 1,024 movers against std::sort on
//     the same keys, for sorted keys (arg 0) and all-equal keys (arg 1).
// Goals: GroundUpdate at least 5 times faster than GroundEveryRay; RankSort within 2 times of
// StdSort for both key orders. Counter "allocs": engine allocations in the timed frames (0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Game/Services/CreaturesMgr_G.h"
#include "Game/Services/ProGroundMgr_G.h"
#include "Tests/Support/CreatureFixture.h"
#include "Tests/Support/WorldBuild.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
// Flat ground of procedural kind 1 over the whole area.
struct BenchGround : Object_Z {
    static BaseObject_Z* New() { return new BenchGround; }
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64, u64) override {
        if (std::fabs(s.Origin.x) > 20.0f || std::fabs(s.Origin.z) > 20.0f) return false;
        const f32 t = s.Origin.y;
        if (t < 0.0f || t > s.Length || (res.Hit && !(t < res.Dist))) return false;
        res.Hit = true;
        res.Dist = t;
        res.Pos = Vec4f(s.Origin.x, 0.0f, s.Origin.z, 1.0f);
        res.Normal = Vec4f(0, 1, 0, 0);
        res.Flags = (1ull << 32) | 0x04000000u;
        res.Node = node;
        res.Object = this;
        res.ObjectDatas = data;
        return true;
    }
};

struct GroundBench : CreatureTest {
    void TestBody() override {}
    void Up() {
        SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("BenchGround", "Object_Z", BenchGround::New);
        c.RegisterClass("AnimatedAgent_Z", "LodAgent_Z", AnimatedAgent_Z::NewObject);
        World_Z* w = World;
        BuildWorldGrids(w, "LEVEL", -30, -30, 30, 30, 12, 12, false);
        auto* ground = static_cast<BenchGround*>(c.NewObject(Name_Z("BenchGround"), Name_Z("GROUND")).GetPtr());
        ground->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 30.0f));
        NewWorldNode(w, ground, Vec3f(0, 0, 0), "GROUND")->EnableFlag(NODE_COLLIDES);
        for (const char* name : {"PROCEDURAL_1", "PROCEDURAL_2", "PROCEDURAL_3"}) AddProp(name);
        Mgr = new ProGroundMgr_G;
        Mgr->Init();
        Mgr->SetGame(Game);
        Mgr->World = World;
    }
    void Down() {
        delete Mgr;
        Mgr = nullptr;
        TearDown();
    }
    // The camera of frame f: back and forth across the ground in lanes 3 m apart.
    static Vec3f Camera(s64 f) {
        const f32 step = 1.5f / 50.0f;
        const s64 perLane = static_cast<s64>(36.0f / step);
        const s64 lane = (f / perLane) % 12;
        const f32 along = static_cast<f32>(f % perLane) * step - 18.0f;
        return Vec3f(lane % 2 ? -along : along, 1.6f, -16.5f + 3.0f * static_cast<f32>(lane));
    }
    // The plain frame: the five rays of every grid point of the neighbourhood, each through the
    // world's own query.
    s32 EveryRay(const Vec3f& cam) {
        s32 hits = 0;
        const s32 ix = static_cast<s32>(std::floor(cam.x / 1.5f)), iz = static_cast<s32>(std::floor(cam.z / 1.5f));
        static const Vec3f probes[5] = {{0, 0, 0}, {0.8f, 0, 0}, {-0.8f, 0, 0}, {0, 0, -0.8f}, {0, 0, 0.8f}};
        for (s32 dx = -3; dx <= 3; ++dx)
            for (s32 dz = -3; dz <= 3; ++dz) {
                const Vec3f p = ProGroundMgr_G::SamplePoint(static_cast<f32>(ix + dx) * 1.5f, static_cast<f32>(iz + dz) * 1.5f);
                for (const Vec3f& o : probes) {
                    ColLineResult_Z res;
                    const Vec3f from(p.x + o.x, cam.y + 20.0f, p.z + o.z);
                    if (static_cast<World_Z*>(World)->GetCollisionLines(Segment_Z(from, Vec3f(0, -1, 0), 40.0f), res, (1ull << 32) | 2ull, 0))
                        ++hits;
                }
            }
        return hits;
    }
    ProGroundMgr_G* Mgr = nullptr;
};

void GroundUpdate(benchmark::State& state) {
    GroundBench bench;
    bench.Up();
    s64 f = 0;
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) {
            bench.Mgr->CameraPos = GroundBench::Camera(f++);
            bench.Mgr->Step();
        }
        allocs = spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["rays_per_frame"] = static_cast<double>(bench.Mgr->Rays) / static_cast<double>(f);
    bench.Down();
}

void GroundEveryRay(benchmark::State& state) {
    GroundBench bench;
    bench.Up();
    s64 f = 0;
    s64 hits = 0;
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) hits += bench.EveryRay(GroundBench::Camera(f++));
        allocs = spy.Calls.size();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["allocs"] = static_cast<double>(allocs);
    bench.Down();
}

// 1,024 movers with sorted (arg 0) or all-equal (arg 1) keys.
std::vector<CreaturesMove_G>& Movers(s64 order) {
    static std::vector<CreaturesMove_G> movers(CreaturesMgr_G::kMaxRanked);
    for (s32 i = 0; i < CreaturesMgr_G::kMaxRanked; ++i) movers[i].ManagerData = order == 0 ? static_cast<f32>(i) * 0.25f : 7.5f;
    return movers;
}

template <bool Standard> void Rank(benchmark::State& state) {
    std::vector<CreaturesMove_G>& movers = Movers(state.range(0));
    std::vector<CreaturesMove_G*> start, table(movers.size());
    for (CreaturesMove_G& m : movers) start.push_back(&m);
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) {
            std::copy(start.begin(), start.end(), table.begin());
            if (Standard)
                std::sort(table.begin(), table.end(),
                          [](const CreaturesMove_G* a, const CreaturesMove_G* b) { return a->ManagerData < b->ManagerData; });
            else
                CreaturesMgr_G::SortCreatureDistTab(static_cast<s32>(table.size()), table.data());
            benchmark::DoNotOptimize(table.data());
        }
        allocs = spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
}
void RankSort(benchmark::State& state) { Rank<false>(state); }
void StdSort(benchmark::State& state) { Rank<true>(state); }
}  // namespace

BENCHMARK(GroundUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(GroundEveryRay)->Unit(benchmark::kMicrosecond);
BENCHMARK(RankSort)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(StdSort)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

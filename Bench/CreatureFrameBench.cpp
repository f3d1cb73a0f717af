// The whole creature frame: N creatures (1, 20, 100, 300) standing and walking on CreatureWorld's
// floor, each frame every creature's Update (bookkeeping, pad, mover set-up, ground probes, run
// force, dispatcher, speed limit) and its skeleton budget, then the game's move pass (world
// collision and the creature's placement). 80 % of the creatures stand still, half of them lie
// beyond 15 m of the camera (at the origin; the benchmark marks every node drawn, as the world's
// draw would). The walkers' speed is set by the benchmark (it stands in for the locomotion states).
//   - FrameWithCostControls: the frame as the game runs it (collision sleep of standing creatures,
//     the refreshes of distant creatures every 0.5 s, saved ground data for the frames between);
//   - FrameWithoutCostControls: the same frame with those rules switched off.
// Goal: at 100 creatures the first is at least 3 times cheaper than the second and within 2 ms on one
// core. Counters: "per_creature" (seconds of frame per creature), "allocs" (engine allocations in
// the timed frames: 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Creatures/CreatureMoveFlags_G.h"
#include "Tests/Support/CreatureWorld.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr f32 kFrameDt = 1.0f / 50.0f;

// The creature fixture outside a test: set up and torn down by the benchmark.
struct FrameBench : CreatureWorldTest {
    void TestBody() override {}
    // The fixture's level, its floor laid as 4 m squares of 20 x 20 faces (0.2 m faces: as costly to
    // collide with as a level's meshes).
    void SetUp() override {
        CreatureTest::SetUp();
        CreatureWorld::RegisterClasses(*gData.ClassMgr);
        Level.Build(World, 4.0f, 20);
    }
    void Up(s32 n) {
        SetUp();
        // A tuning block for the run force (response, acceleration, turn rate).
        ParameterValues[CREATURE_PARAM_BASE + 100] = 2.0f;
        ParameterValues[CREATURE_PARAM_BASE + 101] = 3.0f;
        ParameterValues[CREATURE_PARAM_BASE + 102] = 4.0f;
        char name[16];
        // Standing creatures: half within 8 m of the camera, half beyond 15 m; walkers near it.
        for (s32 i = 0; i < n; ++i) {
            std::snprintf(name, sizeof name, "C%d", static_cast<int>(i));
            const bool walker = i % 5 == 0;
            const bool far = !walker && (i % 2 == 1);
            Vec3f p = Spot(i, far);
            Creatures_G* a = NewCreature("Enemies_G", false, name, false);
            CreaturesMove_G* m = MoveOf(a);
            if (!m) continue;
            m->UpdateFastPtrs();
            Level.Put(m->FastNode, p);
            m->Activate();
            Movers.push_back(m);
            Walkers.push_back(walker);
        }
        // Into the move pass, and past the first second: the standing creatures fall asleep.
        for (s32 f = 0; f < 80; ++f) Frame(f);
    }
    void Down() {
        Movers.clear();
        Walkers.clear();
        TearDown();
    }
    // Ring positions on the floor away from the wall, the ledge, the slope and the pool.
    static Vec3f Spot(s32 i, bool far) {
        const f32 r = far ? 16.0f + static_cast<f32>(i % 7) * 2.5f : 2.0f + static_cast<f32>(i % 4) * 1.5f;
        // The far ones on the half where x <= 0 (the wall, the ledge and the pool lie at x >= 10).
        const f32 turn = static_cast<f32>(i) * 0.61803f;
        const f32 a = far ? 1.5707963f + (turn - static_cast<f32>(static_cast<s32>(turn))) * 3.1415927f : turn * 6.2831853f;
        Vec3f p(r * std::cos(a), 0.0f, r * std::sin(a));
        if (p.x > 8.0f) p.x = 8.0f - (p.x - 8.0f);
        if (p.x < -18.0f && p.z > -6.0f && p.z < 6.0f) p.z += 12.0f;
        return p;
    }
    void Frame(s32 f) {
        for (size_t k = 0; k < Movers.size(); ++k) {
            CreaturesMove_G* m = Movers[k];
            m->FastNode->EnableFlag(CREATURE_NODE_DRAWN);
            if (Walkers[k]) {
                // Back and forth along x, 1 m/s, turning every two seconds.
                const f32 dir = (f / 100) % 2 ? -1.0f : 1.0f;
                m->SetTotalSpeed(Vec3f(dir, 0.0f, 0.0f));
                m->SetWatchTotalSpeed(Vec3f(dir, 0.0f, 0.0f));
            }
            m->Update(kFrameDt);
            m->PermanentUpdate(kFrameDt);
        }
        Pass(kFrameDt);
    }
    std::vector<CreaturesMove_G*> Movers;
    std::vector<bool> Walkers;
};

void RunFrames(benchmark::State& state, bool controls) {
    const s32 n = static_cast<s32>(state.range(0));
    CreaturesMove_G::CostControls = controls;
    FrameBench bench;
    bench.Up(n);
    s32 frame = 80;
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) bench.Frame(frame++);
        allocs = spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["per_creature"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench.Down();
    CreaturesMove_G::CostControls = true;
}

void FrameWithCostControls(benchmark::State& state) { RunFrames(state, true); }
void FrameWithoutCostControls(benchmark::State& state) { RunFrames(state, false); }

BENCHMARK(FrameWithCostControls)->Arg(1)->Arg(20)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithoutCostControls)->Arg(1)->Arg(20)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
}  // namespace

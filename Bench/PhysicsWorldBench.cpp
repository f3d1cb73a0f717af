// The physics world's step against a plain all-pairs loop doing the same job with the bodies' own
// operations. 100 and 1,000 bodies (spheres and boxes), dropped in piles of 10 spaced apart on a
// ground box, 600 frames at 1/60 s. The world groups the bodies into islands, gathers the ground
// once per island step and lists the neighbours; the loop integrates every body with the smallest
// time step, tests every pair of bodies (bounding spheres, then the pair test) and every body
// against the ground box at each sub-step, and solves the same records with the same solver: all
// the records together, as the world solves an island's (and, for comparison, body by body).
//
// Reported: ms per frame (mean and 99th percentile), sub-steps per frame (the world: per island
// step), records per body, the shares of gathering, contacts and impulses in the world's island
// steps (from a second, untimed run of the same scene with the world's stage clock), and the
// engine allocations after the first second (ZAllocSpy). The settled rows run the
// 1,000 bodies until they sleep and compare a settled frame with an awake one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <vector>

#include "Tests/Support/PhysicsScene.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

u64 BenchClock() {
    return static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
}

// The thread's own CPU time: the settled row compares frames many seconds apart, which a busy
// machine's preemption would otherwise weigh unevenly.
u64 BenchCpuClock() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<u64>(t.tv_sec) * 1000000000ull + static_cast<u64>(t.tv_nsec);
}

constexpr f32 kFrame = 1.0f / 60.0f;
constexpr s32 kFrames = 600;

// A turn by degrees about the y axis.
Quat BenchTurn(f32 degrees) {
    const f32 h = degrees * 3.14159265f / 360.0f;
    return Quat(std::cos(h), 0.0f, std::sin(h), 0.0f);
}

struct PhysicsBench {
    void Frame(f32 dt) { rig.Phys->Update(dt); }
    void Up(s32 count, const char* bodyClass = "FallingBody") {
        rig.Up();
        phys = rig.Phys;
        ground = rig.Ground(400.0f);
        ground->Boxes.push_back(physscene::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(190, 0.5f, 190)));
        const s32 piles = count / 10;
        const s32 columns = 10;
        for (s32 k = 0; k < piles; ++k) {
            const f32 px = static_cast<f32>(k % columns) * 4.0f - 18.0f;
            const f32 pz = static_cast<f32>(k / columns) * 4.0f - 18.0f;
            for (s32 i = 0; i < 10; ++i) {
                const Vec3f at(px + 0.03f * static_cast<f32>(i % 3), 0.3f + 0.4f * static_cast<f32>(i), pz + 0.02f * static_cast<f32>(i % 2));
                bodies.push_back(i % 2 ? rig.Body(at, 0.15f, QUAT_NULL, bodyClass)
                                     : rig.Body(at, -0.12f, BenchTurn(static_cast<f32>(k * 13 + i * 7)), bodyClass));
            }
        }
    }
    void Down() {
        bodies.clear();
        rig.Down();
    }
    s32 Records() const {
        s32 n = 0;
        for (const PhysicObj_G* b : bodies) n += b->PenetrationCount;
        return n;
    }

    // ---- the plain loop ----
    void LoopUp() {
        CurrentWorld = phys;
        groundFlag.Box = ground->Boxes[0];
        groundFlag.Flags = 0;
        for (PhysicObj_G* b : bodies) {
            b->InitPhysics();
            b->PenetrationBegin = b->PenetrationEnd = phys->GetNextPenetrationList();
            b->GroundBoxes.Empty();
            b->GroundBoxes.Add(&groundFlag);
            b->HasGroundBoxes = 1;
            b->HasGroundSpheres = b->HasGroundTriangles = 0;
        }
    }
    // together: the records of all bodies solved together (as the world solves an island's); else
    // each body's records alone, in turn (the body's own ComputeImpacts).
    s32 LoopFrame(f32 dt, bool together) {
        CurrentWorld = phys;
        f32 step = dt;
        for (PhysicObj_G* b : bodies) b->InitUpdateDT(dt);
        for (PhysicObj_G* b : bodies) step = Min(step, b->GetTimeStep(true, dt));
        s32 count = 0;
        const size_t n = bodies.size();
        for (f32 remaining = dt; remaining > PHYS_MIN_REMAINDER; remaining -= Min(step, remaining)) {
            const f32 h = Min(step, remaining);
            ++count;
            for (PhysicObj_G* b : bodies) {
                b->UpdateWorldInertia();
                b->LocalizeDynDur();
                b->PenetrationEnd = b->PenetrationBegin;
                b->PenetrationCount = 0;
            }
            for (size_t i = 0; i < n; ++i) {
                PhysicObj_G* a = bodies[i];
                a->GetGroundCollisions();
                for (size_t j = i + 1; j < n; ++j) {
                    PhysicObj_G* b = bodies[j];
                    const Vec4f d = a->State.Pos - b->State.Pos;
                    const f32 reach = a->Radius + b->Radius;
                    if (d.x * d.x + d.y * d.y + d.z * d.z < reach * reach) a->GetCollisions(b);
                }
            }
            for (PhysicObj_G* b : bodies) {
                b->Forces = DYN_FORCES{};
                b->LimitSpeed(b->State);
                b->ComputeIntegratorAccel();
                b->ConvertForces();
            }
            for (PhysicObj_G* b : bodies) b->Integration1a(b->State, b->State, b->State, h);
            if (together)
                PhysComputeImpacts(bodies.data(), bodies.data() + bodies.size());
            else
                for (PhysicObj_G* b : bodies) b->ComputeImpacts();
            for (PhysicObj_G* b : bodies) b->Integration1b(b->State, b->State, b->State, h);
        }
        for (PhysicObj_G* b : bodies) {
            b->TimeStep = step;
            b->ExitIntegrator(dt);
        }
        return count;
    }

    PhysicsSceneRig rig;
    PhysicWorld_G* phys = nullptr;
    physscene::GroundShapes* ground = nullptr;
    BoxFlag_Z groundFlag{};
    std::vector<PhysicObj_G*> bodies;
};

void Report(benchmark::State& state, std::vector<double>& ms, double subSteps, double records, s64 allocs) {
    std::sort(ms.begin(), ms.end());
    double sum = 0.0;
    for (double m : ms) sum += m;
    state.counters["ms_per_frame"] = sum / static_cast<double>(ms.size());
    state.counters["ms_p99"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["substeps_per_frame"] = subSteps;
    state.counters["records_per_body"] = records;
    state.counters["allocs_after_1s"] = static_cast<double>(allocs);
}

// The stages' shares and counts of the world's step, from a second run of the same scene with the
// world's stage clock set (the clock's own cost stays out of the timed frames).
PhysStageTimes StagedRun(s32 count) {
    PhysicsBench b;
    b.Up(count);
    gPhysStageTimes = PhysStageTimes{};
    PhysicWorld_G::StageClock = &BenchClock;
    for (s32 f = 0; f < kFrames; ++f) b.Frame(kFrame);
    PhysicWorld_G::StageClock = nullptr;
    const PhysStageTimes t = gPhysStageTimes;
    b.Down();
    return t;
}

void BM_PhysicsWorld(benchmark::State& state) {
    const s32 count = static_cast<s32>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        PhysicsBench b;
        b.Up(count);
        std::vector<double> ms;
        double records = 0.0;
        s64 allocs = 0;
        state.ResumeTiming();
        for (s32 f = 0; f < kFrames; ++f) {
            ZAllocSpy* spy = f >= 60 ? new ZAllocSpy : nullptr;
            const u64 t0 = BenchClock();
            b.Frame(kFrame);
            ms.push_back(static_cast<double>(BenchClock() - t0) / 1e6);
            if (spy) {
                allocs += static_cast<s64>(spy->Calls.size());
                delete spy;
            }
            records += static_cast<double>(b.Records()) / static_cast<double>(count);
        }
        state.PauseTiming();
        b.Down();
        const PhysStageTimes t = StagedRun(count);
        const double staged = static_cast<double>(t.Gather + t.Contacts + t.Impulses);
        state.counters["share_gather"] = staged > 0 ? static_cast<double>(t.Gather) / staged : 0.0;
        state.counters["share_contacts"] = staged > 0 ? static_cast<double>(t.Contacts) / staged : 0.0;
        state.counters["share_impulses"] = staged > 0 ? static_cast<double>(t.Impulses) / staged : 0.0;
        const double islandSteps = static_cast<double>(std::max<s64>(t.IslandSteps, 1));
        Report(state, ms, static_cast<double>(t.SubSteps) / islandSteps, records / kFrames, allocs);
        state.counters["islands_per_frame"] = static_cast<double>(t.IslandSteps) / kFrames;
        state.counters["passes_per_substep"] = t.SubSteps > 0 ? static_cast<double>(t.ImpactPasses) / static_cast<double>(t.SubSteps) : 0.0;
        state.ResumeTiming();
    }
}

// The settled piles: the same scene, of loose bodies (gravity and the body's damping, as the
// game's loose objects: without the damping's angular part a sphere rolls on for ever), run until
// every body sleeps (at most 240 s), then 300 frames
// more. Reported (the thread's CPU time): the mean ms of an awake frame (the first 60 frames after the first second), of
// a settled frame and their ratio, the share of settled frames that step no island, the bodies
// asleep, and the engine allocations of the settled frames; then the same with every body asleep.
void BM_PhysicsWorldSettled(benchmark::State& state) {
    const s32 count = static_cast<s32>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        PhysicsBench b;
        b.Up(count, "LooseBody");
        gPhysStageTimes = PhysStageTimes{};
        PhysicWorld_G::StageClock = &BenchClock;
        double awake = 0.0;
        s32 f = 0;
        auto asleep = [&] {
            s32 n = 0;
            for (const PhysicObj_G* x : b.bodies) n += x->Asleep;
            return n;
        };
        for (; f < 240 * 60 && asleep() < count; ++f) {
            const u64 t0 = BenchCpuClock();
            b.Frame(kFrame);
            if (f >= 60 && f < 120) awake += static_cast<double>(BenchCpuClock() - t0) / 1e6;
        }
        awake /= 60.0;
        state.counters["frames_to_settle"] = f;
        state.counters["bodies_asleep"] = asleep();
        state.ResumeTiming();
        double settled = 0.0;
        s32 idle = 0;
        ZAllocSpy* spy = new ZAllocSpy;
        for (s32 k = 0; k < 300; ++k) {
            const s64 before = gPhysStageTimes.IslandSteps;
            const u64 t0 = BenchCpuClock();
            b.Frame(kFrame);
            settled += static_cast<double>(BenchCpuClock() - t0) / 1e6;
            idle += gPhysStageTimes.IslandSteps == before;
        }
        const s64 allocs = static_cast<s64>(spy->Calls.size());
        delete spy;
        // The same world once every body sleeps: the bodies that never settled (boxes creeping
        // just above the rest speed, spheres still rolling slowly) are put to sleep as a level's
        // sleep volume does (ForceSleep), and 300 frames more are timed.
        for (PhysicObj_G* x : b.bodies) x->ForceSleep = 1;
        b.Frame(kFrame);
        double allAsleep = 0.0;
        for (s32 k = 0; k < 300; ++k) {
            const u64 t0 = BenchCpuClock();
            b.Frame(kFrame);
            allAsleep += static_cast<double>(BenchCpuClock() - t0) / 1e6;
        }
        allAsleep /= 300.0;
        state.PauseTiming();
        PhysicWorld_G::StageClock = nullptr;
        state.counters["ms_all_asleep_frame"] = allAsleep;
        state.counters["all_asleep_over_awake"] = awake > 0.0 ? allAsleep / awake : 0.0;
        settled /= 300.0;
        state.counters["ms_awake_frame"] = awake;
        state.counters["ms_settled_frame"] = settled;
        state.counters["settled_over_awake"] = awake > 0.0 ? settled / awake : 0.0;
        state.counters["share_frames_no_island"] = static_cast<double>(idle) / 300.0;
        state.counters["allocs_settled"] = static_cast<double>(allocs);
        b.Down();
        state.ResumeTiming();
    }
}

void BM_PhysicsAllPairsLoop(benchmark::State& state) {
    const s32 count = static_cast<s32>(state.range(0));
    const bool together = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        PhysicsBench b;
        b.Up(count);
        b.LoopUp();
        std::vector<double> ms;
        double records = 0.0, subSteps = 0.0;
        state.ResumeTiming();
        for (s32 f = 0; f < kFrames; ++f) {
            const u64 t0 = BenchClock();
            subSteps += b.LoopFrame(kFrame, together);
            ms.push_back(static_cast<double>(BenchClock() - t0) / 1e6);
            records += static_cast<double>(b.Records()) / static_cast<double>(count);
        }
        state.PauseTiming();
        Report(state, ms, subSteps / kFrames, records / kFrames, 0);
        b.Down();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_PhysicsWorld)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PhysicsWorldSettled)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Second argument: 1 the loop solves all records together, 0 body by body.
BENCHMARK(BM_PhysicsAllPairsLoop)->Args({100, 1})->Args({1000, 1})->Args({100, 0})->Args({1000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

// The whole creature frame: N creatures (1, 20, 100, 300) standing and walking on CreatureWorld's
// floor, each frame every creature's Update (bookkeeping, pad, mover set-up, ground probes, run
// force, dispatcher, speed limit) and its skeleton budget, then the game's move pass (world
// collision and the creature's placement). 80 % of the creatures stand still, half of them lie
// beyond 15 m of the camera (at the origin; the benchmark marks every node drawn, as the world's
// draw would). The walkers' speed is set by the benchmark (it stands in for the locomotion states).
//   - FrameWithCostControls: the frame as the game runs it (collision sleep of standing creatures,
//     the refreshes of distant creatures every 0.5 s, saved ground data for the frames between);
//   - FrameWithoutCostControls: the same frame with those rules switched off.
//   - WalkingStateFrame: N creatures (1, 20, 100) walking back and forth on the floor through their
//     state functions (WAIT, then WALK through the walking speed update on the stick, FALL through
//     the jumping update), the pad's stick turning every two seconds, collided by the move pass;
//   - WalkingPlainFrame: the same frame with the walking state written as plain code (the speed
//     set from the run force, no speed tool), side by side.
// Goal: at 100 creatures the first is at least 3 times cheaper than the second and within 2 ms on one
// core. Counters: "per_creature" (seconds of frame per creature), "allocs" (engine allocations in
// the timed frames: 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Creatures/CreatureMoveFlags_G.h"
#include "Game/Creatures/StateTools_G.h"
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

// ---- the walking state ----

s32 WalkNone(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 WalkInit(CreaturesMove_G* c, f32, PCommand_Z&) {
    c->SetCurrentState(WAIT);
    return 0;
}
bool WalkStick(const PCommand_Z& pad) { return pad.Stick * pad.Stick > 0.01f; }
s32 WalkWait(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
    if (PST_TOOLS_IsFalling(c, false)) c->SetCurrentState(FALL);
    else if (WalkStick(pad)) c->SetCurrentState(WALK);
    return 0;
}
s32 WalkWalk(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
    if (PST_TOOLS_IsFalling(c, false)) c->SetCurrentState(FALL);
    else if (!WalkStick(pad)) c->SetCurrentState(WAIT);
    return 0;
}
s32 WalkFall(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    PST_TOOLS_UpdateJumpSpeed(c, dt, VEC3F_NULL, false);
    if (PST_TOOLS_IsGroundUnderFeetNow(c)) c->SetCurrentState(WAIT);
    return 0;
}
// The plain walking state: the speed straight from the run force, no tool.
s32 WalkPlain(CreaturesMove_G* c, f32, PCommand_Z&) {
    const Vec3f f = c->RunForce * c->RunSpeed;
    c->SetTotalSpeed(Vec3f(f.x, 0.0f, f.z));
    return 0;
}
const StateFunc_G* WalkStates(bool tools) {
    static StateFunc_G withTools[MOVE_STATE_COUNT], plain[MOVE_STATE_COUNT];
    StateFunc_G* t = tools ? withTools : plain;
    for (s32 i = 0; i < MOVE_STATE_COUNT; ++i) t[i] = &WalkNone;
    t[INIT] = &WalkInit;
    t[WAIT] = tools ? &WalkWait : &WalkPlain;
    t[WALK] = tools ? &WalkWalk : &WalkPlain;
    t[FALL] = tools ? &WalkFall : &WalkPlain;
    return t;
}

struct WalkBench : FrameBench {
    void UpWalk(s32 n, bool tools) {
        FrameBench::SetUp();
        // The game's world given to its objects container: the move pass collides with the level.
        if (Game_Z* g = Game) g->SetGameWorld(World, "LEVEL");
        ParameterValues[CREATURE_PARAM_BASE + 100] = 2.0f;
        ParameterValues[CREATURE_PARAM_BASE + 101] = 3.0f;
        ParameterValues[CREATURE_PARAM_BASE + 102] = 4.0f;
        ParameterValues[CREATURE_PARAM_BASE + 103] = 9.81f;
        ParameterValues[CREATURE_PARAM_BASE + TOOL_PARAM_GROUND_TOLERANCE] = 0.05f;
        char name[16];
        for (s32 i = 0; i < n; ++i) {
            std::snprintf(name, sizeof name, "W%d", static_cast<int>(i));
            Creatures_G* a = NewCreature("Enemies_G", false, name, false);
            CreaturesMove_G* m = MoveOf(a);
            if (!m) continue;
            m->InitStateFuncs(WalkStates(tools));
            m->RunSpeed = 2.0f;
            m->RunSpeedComputed = true;
            m->UpdateFastPtrs();
            // A grid of spots on the floor, clear of the wall, the ledge, the slope and the pool.
            Level.Put(m->FastNode, Vec3f(-10.0f + 1.5f * static_cast<f32>(i % 10), 0.0f, -15.0f + 1.5f * static_cast<f32>(i / 10)));
            m->Activate();
            Movers.push_back(m);
        }
        Pads.assign(Movers.size(), PCommand_Z{});
        for (s32 f = 0; f < 80; ++f) Walk(f);
    }
    void DownWalk() {
        Movers.clear();
        for (s32 i = 0; i < 300; ++i) ParameterValues[CREATURE_PARAM_BASE + i] = 0.0f;
        TearDown();
    }
    void Walk(s32 f) {
        // Along +x and back, the stick turning every two seconds.
        const f32 dir = (f / 100) % 2 ? -1.0f : 1.0f;
        for (PCommand_Z& p : Pads) {
            p.Stick = Vec3f(dir, 0.0f, 0.0f);
            p.Move = p.Stick;
        }
        ScriptedPadSource::Next = 0;
        for (CreaturesMove_G* m : Movers) {
            m->FastNode->EnableFlag(CREATURE_NODE_DRAWN);
            m->Update(kFrameDt);
            m->PermanentUpdate(kFrameDt);
            // The agent's script would take the collision pass's messages; these run none.
            m->FastAgent->FlushAllMessages(false);
        }
        Pass(kFrameDt);
    }
};

void RunWalk(benchmark::State& state, bool tools) {
    const s32 n = static_cast<s32>(state.range(0));
    WalkBench bench;
    bench.UpWalk(n, tools);
    s32 frame = 80;
    for (auto _ : state) bench.Walk(frame++);
    state.counters["per_creature"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench.DownWalk();
}

void WalkingStateFrame(benchmark::State& state) { RunWalk(state, true); }
void WalkingPlainFrame(benchmark::State& state) { RunWalk(state, false); }

BENCHMARK(WalkingStateFrame)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkingPlainFrame)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithCostControls)->Arg(1)->Arg(20)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithoutCostControls)->Arg(1)->Arg(20)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
}  // namespace

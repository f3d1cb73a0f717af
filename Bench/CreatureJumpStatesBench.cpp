// The creature frame with the jump states: 100 creatures on CreatureWorld's floor (the creature rig
// of the state tests), one of them the player. A third jump again and again from the floor (the
// player among them: its ceiling ray runs while it rises), a third make high jumps and fall long
// from them (down to the speed floor of -4), a third walk in circles; they stand between their
// jumps. Each frame every creature's Update (the real states: WAIT, WALK, JUMP and its landing),
// the game's move pass and the animation players.
//   - FullFrame: the real state table decides the speeds;
//   - ControllerOnly: the same 100 movement objects with state functions that do nothing, the
//     speed set by a plain loop here (a ballistic step for the jumpers, the stick for the walkers).
// Goal: the full frame costs at most 1.3 x the controller-only frame. Counters "per_creature"
// (seconds of frame per creature), "allocs" (engine allocations in the timed frames), and
// "player_jumping" (the share of frames the player spends in JUMP).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "Tests/Support/CreatureRig.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr f32 kJumpDt = 1.0f / 60.0f;
constexpr s32 kJumpCreatures = 100;
constexpr s32 kJumpCycle = 120;         // frames of the pads' cycle
constexpr s32 kHighBase = 200;          // the parameter block of the high jumpers (from the base)

s32 JumpBenchNoState(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
template <size_t... I> const StateFunc_G* JumpBenchNoStates(std::index_sequence<I...>) {
    static const StateFunc_G table[] = {((void)I, &JumpBenchNoState)...};
    return table;
}

struct JumpBench : CreatureRigTest {
    void TestBody() override {}
    enum Kind { Jumper, Faller, Walker };

    void Up(bool states) {
        SetUp();
        gCreatureStateHooks = CreatureStateHooks_G{};  // no recorders: nothing grows while timed
        GameParticleMgr_G::Install(nullptr);
        // The jumps: low and quick from the floor; high and long for the fallers (their own block).
        Shape(0, 0.5f, 2.0f, 4.0f);
        Shape(kHighBase, 2.0f, 1.0f, 1.5f);
        for (s32 n : {100, 101, 102, 103, 104, 111}) Param(kHighBase + n, ParameterValues[(Base + n) & STATE_PARAM_MASK]);
        char name[16];
        for (s32 i = 0; i < kJumpCreatures; ++i) {
            const Kind kind = static_cast<Kind>(i % 3);
            RigOwnerSettings s;
            s.Player = i == 0;
            s.Jump = true;
            std::snprintf(name, sizeof name, "J%d", static_cast<int>(i));
            const f32 a = 6.2831853f * static_cast<f32>(i) / kJumpCreatures;
            const f32 r = 4.0f + static_cast<f32>(i % 5) * 2.0f;
            Rig& rig = Spawn(s, Vec3f(-15.0f + r * std::cos(a), 0.0f, r * std::sin(a)), name);
            if (!rig.M) continue;
            for (s32 id : {36, 37, 38, 39}) Anim(name, id, 0.4f);
            if (kind == Faller) rig.Owner->ParamBase = Base + kHighBase;
            rig.M->InitStateFuncs(states ? DefaultStateFuncs() : JumpBenchNoStates(std::make_index_sequence<MOVE_STATE_COUNT>{}));
            // The pads' cycle: a press once a cycle for the jumpers, a turning stick for the walkers.
            for (s32 f = 0; f < kJumpCycle; ++f) {
                RigPadFrame p;
                if (kind == Walker) {
                    const f32 t = 6.2831853f * static_cast<f32>(f) / kJumpCycle;
                    p.Stick = Vec3f(0.8f * std::cos(t), 0.0f, 0.8f * std::sin(t));
                } else if (f == (i * 7) % kJumpCycle || f == (i * 7 + kJumpCycle / 2) % kJumpCycle) {
                    p.Held.push_back(PAD_JUMP);
                }
                rig.Pad.push_back(p);
            }
            Kinds.push_back(kind);
        }
        for (s32 f = 0; f < 60; ++f) Frame(states);
    }
    void Down() {
        Rigs.clear();
        Kinds.clear();
        TearDown();
    }
    static void Shape(s32 block, f32 height, f32 length, f32 speed) {
        Param(block + 1, height);
        Param(block + 2, length);
        Param(block + 3, speed / 3.0f);
    }
    // The plain loop of the controller-only frame: what the states would have set.
    void PlainSpeed(Rig& r, Kind kind, s32 frame) {
        CreaturesMove_G* m = r.M;
        if (kind == Walker) {
            const Vec3f s = RigMoveOf(r.Pad[static_cast<size_t>(frame % kJumpCycle)].Stick) * 3.0f;
            m->SetTotalSpeed(Vec3f(s.x, m->TotalSpeed.y - 9.8f * kJumpDt, s.z));
            m->SetWatchTotalSpeed(s);
            return;
        }
        const bool ground = (m->GetMoveFlagsHigh() & STATE_MOVE_HIGH_GROUND_CONTACT) != 0;
        const bool press = !r.Pad[static_cast<size_t>(frame % kJumpCycle)].Held.empty();
        const f32 h = kind == Faller ? 2.0f : 0.5f, t = kind == Faller ? 1.0f / 1.5f : 0.5f;
        f32 vy = m->TotalSpeed.y - 8.0f * h / (t * t) * kJumpDt;
        if (ground && press) vy = 4.0f * h / t;
        else if (ground) vy = 0.0f;
        m->SetTotalSpeed(Vec3f(0.0f, vy, 0.0f));
    }
    void Frame(bool states) {
        for (size_t k = 0; k < Rigs.size(); ++k) {
            Rig& r = Rigs[k];
            if (!r.M) continue;
            r.Next %= kJumpCycle;
            if (!states) PlainSpeed(r, Kinds[k], static_cast<s32>(r.Next));
            r.M->Update(kJumpDt);
        }
        Pass(kJumpDt);
        for (Rig& r : Rigs)
            if (r.Owner)
                if (PlayAnim_Z* p = r.Owner->GetPlayAnim()) p->Update(kJumpDt);
    }
    // The player is in its jump.
    bool PlayerJumping() const { return !Rigs.empty() && Rigs.front().M && Rigs.front().M->CurrentState == JUMP; }
    std::vector<Kind> Kinds;
};

void RunJumpFrames(benchmark::State& state, bool states) {
    JumpBench bench;
    bench.Up(states);
    s32 jumping = 0;
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) {
            bench.Frame(states);
            jumping += bench.PlayerJumping();
        }
        allocs = spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["per_creature"] = benchmark::Counter(static_cast<double>(state.iterations()) * kJumpCreatures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["player_jumping"] = static_cast<double>(jumping) / static_cast<double>(state.iterations());
    bench.Down();
}

void FullFrame(benchmark::State& state) { RunJumpFrames(state, true); }
void ControllerOnly(benchmark::State& state) { RunJumpFrames(state, false); }

BENCHMARK(FullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(ControllerOnly)->Unit(benchmark::kMicrosecond);
}  // namespace

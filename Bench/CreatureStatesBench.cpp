// The creature states' share of a frame: 100 creatures (one player, the others standing, walking
// and running in circles by their scripted sticks; a second player walking to the edge of a
// platform, where the edge test's three probes run and the hero wobbles, put back at its start
// every 4 s; two players dashing round circles) on the rig's level (Tests/Support/CreatureRig.h),
// each frame every creature's Update, the game's move pass, the animation players and the script
// manager's step:
//   - FrameWithStates: the real state functions choose the state and set the speed (WAIT, WALK,
//     RUN, RUNEND, NEARFALL, FALL, DASH and the exit tests they ask);
//   - FrameControllerOnly: the same 100 movement objects with no state function (an empty state
//     table), their speed set by a plain loop here from the same sticks, then the same Update.
// Goal: the frame with states costs at most 1.3 times the controller-only frame (the rig's
// recorders are switched off for both). Counters:
// "per_creature" (seconds of frame per creature), "allocs" (engine allocations during the timed
// frames: 0), "moving" (walking or running at the end), "dashing" (the dashers in DASH at the end: 2),
// "jumps" (jumps the states took), "climbing" (the climber still on the wall at the end: 1).
// A fifth of the other creatures and the first player jump again and again from the floor (the
// player's ceiling ray runs while it rises), a tenth make high jumps and fall long from them (down
// to the speed floor of -4); they stand between their jumps. In the controller-only frame the
// jumpers take a ballistic step from the same presses.
// Two standing creatures walk instead along a balancing rope (WAITROPE, WALKROPE, the balance lost
// in FALLAGGRIPROPE and caught again) and run along a beam (WAITBEAMRUN, WALKBEAMRUN), both blocked
// at their ends and put back at their starts every 4 s; in the controller-only frame a plain loop
// moves them along the same lines. Counters "on_rope" and "on_beam": they are still on them at the
// end (1 each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Game/Creatures/ObjRopes_G.h"
#include "Game/Items/Ropes_G.h"
#include "Tests/Support/CreatureRig.h"
#include "Tests/Support/CreatureRigClimb.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr f32 kFrameDt = 1.0f / 50.0f;
constexpr s32 kCreatures = 100;
// The player walking to the edge and the two dashers.
constexpr s32 kEdgeWalker = 3;
constexpr s32 kDasherA = 1, kDasherB = 2;
const Vec3f kEdgeStart(-2.5f, CreatureWorld::EdgeHeight, -25.0f);
const Vec3f kDashCentre[2] = {Vec3f(0.0f, 0.0f, 32.0f), Vec3f(-30.0f, 0.0f, -25.0f)};
constexpr f32 kDashTurn = 1.2f;  // radians a second: circles of 5 at the dash speed 6
// The rope walker and the beam runner, on lines along +x (the rig's rope families' x range).
constexpr s32 kRopeWalker = 11, kBeamRunner = 21;
const Vec3f kRopeStart(141.0f, 2.0f, -20.0f), kBeamStart(141.0f, 2.0f, -24.0f);
constexpr f32 kLineLength = 15.0f;
bool OnLine(s32 i) { return i == kRopeWalker || i == kBeamRunner; }

// The stick of creature i at frame f: a fifth stand, the others go round circles at a walk (0.5)
// or a run (1.0), changing pace every few seconds so that the stops and restarts come too.
Vec3f StickOf(s32 i, s32 f) {
    if (i == kEdgeWalker) return Vec3f(0.5f, 0.0f, 0.0f);
    if (OnLine(i)) return Vec3f(1.0f, 0.0f, 0.0f);
    if (i == kDasherA || i == kDasherB) {
        const f32 a = kDashTurn * static_cast<f32>(f) * kFrameDt + (i == kDasherA ? 0.0f : 3.0f);
        return Vec3f(std::cos(a), 0.0f, -std::sin(a));
    }
    if (i % 5 == 1) return Vec3f(0, 0, 0);
    const f32 t = static_cast<f32>(f) * kFrameDt;
    const s32 phase = (f / 150 + i) % 4;
    const f32 pace = phase == 0 ? 0.0f : (phase == 1 || i % 2 ? 0.5f : 1.0f);
    const f32 a = 0.6f * t + static_cast<f32>(i);
    return Vec3f(std::sin(a) * pace, 0.0f, std::cos(a) * pace);
}

// The jumpers: a fifth of the creatures and the player jump from the floor, a tenth make high jumps
// and fall long from them (their own parameter block); each presses JUMP twice in a cycle.
constexpr s32 kJumpCycle = 120;
constexpr s32 kHighBlock = 200;
enum JumpKind { NoJump, LowJump, HighJump };
JumpKind JumpKindOf(s32 i) {
    if (i == kDasherA || i == kDasherB || i == kEdgeWalker) return NoJump;
    if (i == 0 || i % 5 == 2) return LowJump;
    if (i % 10 == 3) return HighJump;
    return NoJump;
}
bool JumpPressOf(s32 i, s32 f) {
    const s32 at = f % kJumpCycle;
    return at == (i * 7) % kJumpCycle || at == (i * 7 + kJumpCycle / 2) % kJumpCycle;
}

// No state function: the dispatcher finds none and returns at once.
const StateFunc_G* EmptyTable() {
    static const StateFunc_G table[MOVE_STATE_COUNT] = {};
    return table;
}

// The climber: on the rig's wall under a roof (Tests/Support/CreatureRigClimb.h), it climbs to the
// top and pushes up along it, right then left every second, so that its wall rays and the get-up
// test's room query run every frame (the roof refuses it).
constexpr s32 kClimber = 4;
const Vec3f kClimbStart(178.0f, 1.0f, 11.85f);
Vec3f ClimbStickOf(s32 f) { return Vec3f((f / 50) % 2 ? -0.5f : 0.5f, 0.0f, 0.5f); }

struct StatesBench : CreatureClimbRigTest {
    void TestBody() override {}
    static bool Dasher(s32 i) { return i == kDasherA || i == kDasherB; }
    void Up(bool states) {
        SetUp();
        Level.BuildStateSurfaces();
        Param(109, 2.0f);  // the dash speed: twice the run speed
        Param(107, 6.0f);  // the player's reference dash speed for the animation
        WithStates = states;
        // The jumps: low and quick from the floor; high and long for the fallers (their own block,
        // with the rig's stick and fall tuning).
        Param(1, 0.5f);
        Param(2, 2.0f);
        Param(3, 4.0f / 3.0f);
        Param(kHighBlock + 1, 2.0f);
        Param(kHighBlock + 2, 1.0f);
        Param(kHighBlock + 3, 1.5f / 3.0f);
        for (s32 n : {100, 101, 102, 103, 104, 111}) Param(kHighBlock + n, ParameterValues[(Base + n) & STATE_PARAM_MASK]);
        // The rope and the beam, blocked at both ends; the balance and the speeds along them.
        ClassManager_Z& classes = *gData.ClassMgr;
        if (classes.GetClassIndex(Name_Z("ObjRopes_G")) < 0) classes.RegisterClass("ObjRopes_G", "BaseObject_Z", ObjRopes_G::NewObject);
        Ropes_G::InstallCreatureHooks();
        for (s32 k = 0; k < 2; ++k) {
            ObjRopes_G* line = static_cast<ObjRopes_G*>(classes.NewObject(Name_Z("ObjRopes_G")).GetPtr());
            const Vec3f a = k == 0 ? kRopeStart : kBeamStart;
            const Vec3f points[2] = {a, a + Vec3f(kLineLength, 0.0f, 0.0f)};
            line->SetPoints(points, 2);
            line->Radius = 0.03f;
            line->RopeType = ROPE_TYPE_ROPE;
            line->BlockAtStart = line->BlockAtEnd = 1;
            line->CanFall = k == 0;
            Lines[k] = line;
        }
        Param(STATE_PARAM_BEAM_SPEED, 2.5f);
        Param(STATE_PARAM_LEAN_GROWTH, 2.0f);
        Param(STATE_PARAM_LEAN_PUSH, 1.0f);
        Param(STATE_PARAM_LEAN_LOSS, 0.4f);
        Param(STATE_PARAM_ROPE_SPEED, 1.2f);
        Param(STATE_PARAM_LEAN_WOBBLE, 0.25f);
        char name[16];
        for (s32 i = 0; i < kCreatures; ++i) {
            std::snprintf(name, sizeof name, "C%d", static_cast<int>(i));
            RigOwnerSettings s;
            s.Player = i == 0 || i == kEdgeWalker || Dasher(i);
            s.Kavo = i == kEdgeWalker;
            s.Dash = Dasher(i);
            s.Player = i == 0;
            s.Jump = JumpKindOf(i) != NoJump;
            // Rings away from the wall, the ledge, the slope and the pool.
            const f32 a = static_cast<f32>(i) * 0.61803f * 6.2831853f;
            const f32 d = 3.0f + static_cast<f32>(i % 10) * 2.5f;
            Vec3f p(std::cos(a) * d - 15.0f, 0.0f, std::sin(a) * d);
            if (i == kEdgeWalker) p = kEdgeStart;
            if (OnLine(i)) p = i == kRopeWalker ? kRopeStart : kBeamStart;
            if (i == kClimber) p = kClimbStart, s.Start = WALLCLIMBWAIT;
            // A dasher starts on its circle, heading along it.
            if (Dasher(i)) p = kDashCentre[i == kDasherA ? 0 : 1] + Vec3f(0.0f, 0.0f, i == kDasherA ? 5.0f : 0.0f);
            Rig& r = Spawn(s, p, name);
            if (i == kEdgeWalker) Anim(name, 18, 0.5f);
            if (Dasher(i)) {
                Anim(name, 249, 0.3f);
                Anim(name, 246, 1.0f);
            }
            if (OnLine(i))
                for (s32 id = 65; id <= 81; ++id) Anim(name, id, 1.0f);
            if (!r.M) continue;
            for (s32 id : {36, 37}) Anim(name, id, 0.4f);
            if (i == kClimber) {
                GiveBody(r);
                for (s32 id = 125; id <= 135; ++id) Anim(name, id, 0.5f);
            }
            if (JumpKindOf(i) == HighJump) r.Owner->ParamBase = Base + kHighBlock;
            // The real functions without the rig's trace, or none.
            r.M->InitStateFuncs(states ? DefaultStateFuncs() : EmptyTable());
            Movers.push_back(r.M);
            Index.push_back(i);
        }
        for (s32 i = 0; i < kCreatures; ++i) {
            Rig& r = Rigs[static_cast<size_t>(i)];
            auto fill = [this, i](PCommand_Z& pad) {
                Vec3f st = JumpKindOf(i) == NoJump ? StickOf(i, FrameNo) : Vec3f(0, 0, 0);
                if (i == kClimber) st = ClimbStickOf(FrameNo);
                pad.Stick = st;
                pad.Move = RigMoveOf(st);
                pad.Button(PAD_DASH).Down = Dasher(i) ? 1 : 0;
                pad.Button(PAD_JUMP).Down = JumpKindOf(i) != NoJump && JumpPressOf(i, FrameNo);
            };
            if (auto* m = dynamic_cast<ScriptedMove<CreaturesMove_G>*>(r.M)) m->Fill = fill;
            if (auto* m = dynamic_cast<ScriptedMove<PlayerMove_G>*>(r.M)) m->Fill = fill;
        }
        // The rig's recorders off: the frame plays its sounds and effects into services that are
        // absent, as a level without a sound or particle manager does (a recorder's growing lists
        // would be the benchmark's own cost).
        gCreatureStateHooks.OnSound = nullptr;
        gCreatureStateHooks.IsSoundPlaying = nullptr;
        gCreatureStateHooks.PlayVibration = nullptr;
        gCreatureStateHooks.WantGroupDialog = nullptr;
        gCreatureFrameHooks.PlayParticle = nullptr;
        gCreatureFrameHooks.StopParticle = nullptr;
        for (size_t k = 0; k < Movers.size(); ++k)
            if (OnLine(Index[k])) PutOnLine(Movers[k], Index[k]);
        for (s32 f = 0; f < 100; ++f) Frame();
        Events().clear();
    }
    void Down() {
        Movers.clear();
        Index.clear();
        Rigs.clear();
        TearDown();
    }
    // The walker (runner) at the start of its rope (beam), facing along it, standing.
    void PutOnLine(CreaturesMove_G* m, s32 i) {
        ObjRopes_G* line = Lines[i == kRopeWalker ? 0 : 1];
        m->SetCurrentRope(line);
        m->RopeParam() = 0.0f;
        m->RopeMargin() = 0.7f;
        Vec3f p, dir;
        if (PST_Tools_RopeStandPoint(m, p, &dir)) {
            m->SetMyPos(p, true, true, true);
            m->SetMyPositionToFaceNow(p + dir, true, true);
        }
        m->SetTotalSpeed(VEC3F_NULL);
        m->LeanAngle = 0.0f;
        if (WithStates) PST_TOOLS_ChangeState(m, i == kRopeWalker ? WAITROPE : WAITBEAMRUN);
    }
    void Frame() {
        for (size_t k = 0; k < Movers.size(); ++k) {
            CreaturesMove_G* m = Movers[k];
            // The edge walker starts again every 4 s (in both frames alike), so do the rope walker
            // and the beam runner.
            if (Index[k] == kEdgeWalker && FrameNo % 200 == 0) m->SetMyPos(kEdgeStart, true, true, true);
            if (OnLine(Index[k]) && FrameNo % 200 == 0) PutOnLine(m, Index[k]);
            if (!WithStates && OnLine(Index[k])) {
                // The plain loop along the line: the fraction at the line's speed, the point on it.
                const s32 i = Index[k];
                ObjRopes_G* line = Lines[i == kRopeWalker ? 0 : 1];
                const f32 speed = i == kRopeWalker ? 1.2f : 2.5f;
                f32& t = m->RopeParam();
                t = std::min(1.0f, t + speed * kFrameDt / line->Length);
                ColRopeInfo_G info;
                if (line->GetRopePos(t, info, m->RopeMargin())) m->SetMyPos(info.Pos + Vec3f(0, line->Radius, 0), true, true, true);
                m->SetTotalSpeed(VEC3F_NULL);
            } else if (!WithStates) {
                const s32 i = Index[k];
                const JumpKind kind = JumpKindOf(i);
                if (kind != NoJump) {
                    // A ballistic step: the jump's start speed on a press from the ground, its gravity.
                    const f32 h = kind == HighJump ? 2.0f : 0.5f, t = kind == HighJump ? 1.0f / 1.5f : 0.5f;
                    const bool ground = (m->GetMoveFlagsHigh() & STATE_MOVE_HIGH_GROUND_CONTACT) != 0;
                    f32 vy = m->TotalSpeed.y - 8.0f * h / (t * t) * kFrameDt;
                    if (ground) vy = JumpPressOf(i, FrameNo) ? 4.0f * h / t : 0.0f;
                    m->SetTotalSpeed(Vec3f(0.0f, vy, 0.0f));
                } else {
                    // The plain loop in place of the dispatcher: the speed from the stick.
                    const f32 top = Dasher(i) ? m->GetDashSpeed() : m->GetRunSpeed();
                    Vec3f v = StickOf(i, FrameNo) * top;
                    // The climber slides along the wall's top as the states move it there.
                    if (i == kClimber) v = Vec3f(-ClimbStickOf(FrameNo).x * 0.8f * top, 0.0f, 0.0f);
                    m->SetTotalSpeed(Vec3f(v.x, 0.0f, v.z));
                    m->SetWatchTotalSpeed(Vec3f(v.x, 0.0f, v.z));
                }
            }
            m->Update(kFrameDt);
        }
        Pass(kFrameDt);
        for (Rig& r : Rigs)
            if (r.Owner)
                if (PlayAnim_Z* p = r.Owner->GetPlayAnim()) p->Update(kFrameDt);
        if (scripts) scripts->Update(kFrameDt);
        for (CreaturesMove_G* m : Movers) Jumps += m->CurrentState == JUMP && m->TimeInState == kFrameDt;
        ++FrameNo;
    }
    // The jumps taken through the states (JUMP's first frames).
    s32 Jumps = 0;
    ObjRopes_G* Lines[2] = {};
    bool WithStates = true;
    s32 FrameNo = 0;
    std::vector<CreaturesMove_G*> Movers;
    std::vector<s32> Index;
};

void Run(benchmark::State& state, bool states) {
    StatesBench bench;
    bench.Up(states);
    size_t allocs = 0;
    const bool trace = std::getenv("TB_BENCH_ALLOCS") != nullptr;
    size_t seen = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) {
            bench.Frame();
            if (trace && spy.Calls.size() != seen) {
                seen = spy.Calls.size();
                std::printf("frame %d: %zu allocations\n", bench.FrameNo, seen);
            }
        }
        allocs = spy.Calls.size();
        if (std::getenv("TB_BENCH_ALLOCS"))
            for (const ZAllocCall& c : spy.Calls) std::printf("alloc %s %s:%d %zu\n", c.Name.c_str(), c.File.c_str(), c.Line, c.Size);
    }
    // The states the creatures were in at the end (a check that the frame did what it says).
    s32 moving = 0;
    for (CreaturesMove_G* m : bench.Movers) moving += m->CurrentState == WALK || m->CurrentState == RUN;
    s32 dashing = 0;
    for (size_t k = 0; k < bench.Movers.size(); ++k)
        dashing += StatesBench::Dasher(bench.Index[k]) && bench.Movers[k]->CurrentState == DASH;
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["moving"] = static_cast<double>(moving);
    state.counters["dashing"] = static_cast<double>(dashing);
    state.counters["jumps"] = static_cast<double>(bench.Jumps);
    s32 onRope = 0, onBeam = 0;
    for (size_t k = 0; k < bench.Movers.size(); ++k) {
        const MOVE_STATES st = bench.Movers[k]->CurrentState;
        if (bench.Index[k] == kRopeWalker) onRope = bench.Movers[k]->GetCurrentRope() && st >= LANDROPE && st <= FALLAGGRIPROPE;
        if (bench.Index[k] == kBeamRunner) onBeam = bench.Movers[k]->GetCurrentRope() && st >= LANDBEAMRUN && st <= UTURNBEAMRUN;
    }
    state.counters["on_rope"] = static_cast<double>(onRope);
    state.counters["on_beam"] = static_cast<double>(onBeam);
    // The climber's state at the end: 1 while it is on the wall (WALLCLIMBMOVE or WALLCLIMBWAIT).
    for (size_t k = 0; k < bench.Movers.size(); ++k)
        if (bench.Index[k] == kClimber)
            state.counters["climbing"] = bench.Movers[k]->CurrentState == WALLCLIMBMOVE || bench.Movers[k]->CurrentState == WALLCLIMBWAIT;
    state.counters["per_creature"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCreatures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench.Down();
}

void FrameWithStates(benchmark::State& state) { Run(state, true); }
void FrameControllerOnly(benchmark::State& state) { Run(state, false); }

BENCHMARK(FrameWithStates)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameControllerOnly)->Unit(benchmark::kMicrosecond);
}  // namespace

// What the watchers' perception costs a frame, with N creatures (100, 300, 1,000) on CreatureWorld's
// level and one player at its centre: a tenth are guards, the others enemies, half of them with
// distance perception and half wanderers that watch as guards do.
//   - Scheduled/N: the perception as the game schedules it: each guard's sight check at its own
//     delay (its timed message 107 through the script manager: about every 0.1 s), the enemy gate
//     letting only the 12 creatures nearest the player perceive (their ranks refreshed each frame,
//     one linear pass), and for those the distance test or the wanderer's watch, whose cone comes
//     before its two eye rays;
//   - EveryPair/N: the plain way, written here: every frame, every creature runs the cone and both
//     eye rays (head and body, through the world) toward every other creature.
//   - SwatterScan/N: one swatter's frame among the N creatures (its reach test over the creature
//     list; most creatures stand and are skipped at once).
//   - GangStep/N: N gang members each taking its next animation (the gang loop's step, which runs
//     once per animation, not once per frame): the counter is the cost of one step.
// Goal: Scheduled at least 50 times cheaper than EveryPair at 300 creatures, and Scheduled at 1,000
// within 4 times its cost at 300. Counters: "allocs" (engine allocations in the timed frames: 0),
// "per_creature", "checks" (guard checks and enemy perceptions run a frame), "rays" (eye rays a
// frame of EveryPair).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Engine/World/ColLineResult_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Characters/GangAgent_G.h"
#include "Game/Characters/GuardAgent_G.h"
#include "Game/Characters/GuardMove_G.h"
#include "Tests/Support/CreatureWorld.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr f32 kPerceptionDt = 1.0f / 50.0f;
constexpr f32 kSeeDist = 6.0f;
CreaturesMove_G* gPerceptionPlayer = nullptr;

struct PerceptionBench : CreatureWorldTest {
    void TestBody() override {}
    void SetUp() override {
        CreatureWorldTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("GuardMove_G", "Manipulator_Z", GuardMove_G::NewObject);
        c.RegisterClass("GuardAgent_G", "AnimatedAgent_Z", GuardAgent_G::NewObject);
        c.RegisterClass("LightVolAnimatedAgent_Z", "AnimatedAgent_Z", LightVolAnimatedAgent_Z::NewObject);
        c.RegisterClass("GangAgent_G", "LightVolAnimatedAgent_Z", GangAgent_G::NewObject);
        GuardAgent_G::InitClass();
        GangAgent_G::InitClass();
    }
    void Down() {
        Enemies.clear();
        Guards.clear();
        Gangs.clear();
        Bodies.clear();
        gCommandHooks.GetPlayer = nullptr;
        gPerceptionPlayer = nullptr;
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        GangAgent_G::ShutClass();
        GuardAgent_G::ShutClass();
        TearDown();
    }
    // A spot of the floor away from the wall, the ledge, the slope and the pool, and a heading.
    static Vec3f Spot(s32 i, f32& heading) {
        const f32 u = static_cast<f32>((i * 7919) % 1000) / 1000.0f;
        const f32 v = static_cast<f32>((i * 104729) % 997) / 997.0f;
        heading = static_cast<f32>((i * 31) % 360) * 3.14159265f / 180.0f;
        Vec3f p(-38.0f + 46.0f * u, 0.0f, -38.0f + 76.0f * v);
        if (p.x < -18.0f && p.z > -6.0f && p.z < 6.0f) p.z += 12.0f;
        return p;
    }
    static void Pose(Node_Z* n, const Vec3f& p, f32 heading) {
        n->SetTranslation(p);
        n->SetRotation(Quat(std::cos(0.5f * heading), 0.0f, std::sin(0.5f * heading), 0.0f));
        n->Changed();
        n->Update();
    }
    void Up(s32 n) {
        SetUp();
        Player_G* player = dynamic_cast<Player_G*>(NewCreature("Player_G", false, "HERO", false));
        gPerceptionPlayer = MoveOf(player);
        gPerceptionPlayer->UpdateFastPtrs();
        Pose(gPerceptionPlayer->FastNode, Vec3f(0, 0, 0), 0.0f);
        gCommandHooks.GetPlayer = [](CreaturesMove_G*) { return gPerceptionPlayer; };
        char name[16];
        for (s32 i = 0; i < n; ++i) {
            f32 heading = 0.0f;
            const Vec3f p = Spot(i, heading);
            std::snprintf(name, sizeof name, "W%d", static_cast<int>(i));
            if (i % 10 == 0) {
                GuardAgent_G* g = dynamic_cast<GuardAgent_G*>(scripts->NewAgent("GuardAgent_G").GetPtr());
                Node_ZHdl node(CreatureNode(name, false, p)->GetHandle());
                Pose(node, p, heading);
                g->UseNode(node);
                g->RegisterWithGame(Game);
                g->SeeDist = kSeeDist;
                Guards.push_back(g);
                Bodies.push_back({node, heading});
                continue;
            }
            Enemies_G* e = dynamic_cast<Enemies_G*>(NewCreature("Enemies_G", false, name, false));
            CreaturesMove_G* m = MoveOf(e);
            m->UpdateFastPtrs();
            Pose(m->FastNode, p, heading);
            m->FramePos = p;
            e->Perception.SeeDist = kSeeDist;
            e->Perception.SeeGuard = i % 2 == 0;
            Enemies.push_back({m, e->Perception.SeeGuard});
            Bodies.push_back({Node_ZHdl(m->FastNode->GetHandle()), heading});
        }
        Dist.resize(Enemies.size());
        // The first checks of every guard, then a second of frames: the player's lists have grown.
        for (s32 f = 0; f < 50; ++f) Scheduled();
    }
    // The enemy gate's ranks: the 12 enemies nearest the player perceive.
    void Ranks() {
        const Vec3f at = gPerceptionPlayer->FramePos;
        for (size_t i = 0; i < Enemies.size(); ++i) Dist[i] = (Enemies[i].Move->FramePos - at).GetNorm2();
        f32 limit = 1e30f;
        if (Dist.size() > static_cast<size_t>(COMMAND_ACTIVE_RANK)) {
            Sorted = Dist;
            std::nth_element(Sorted.begin(), Sorted.begin() + (COMMAND_ACTIVE_RANK - 1), Sorted.end());
            limit = Sorted[COMMAND_ACTIVE_RANK - 1];
        }
        for (size_t i = 0; i < Enemies.size(); ++i)
            Enemies[i].Move->CloseEnemyRank = Dist[i] <= limit ? 1 : COMMAND_ACTIVE_RANK + 1;
    }
    s32 Scheduled() {
        Ranks();
        const u32 before = Checks;
        scripts->Update(kPerceptionDt);
        for (const auto& e : Enemies) {
            if (AiCommand::EnemyGateHolds(e.Move)) continue;
            ++Checks;
            if (e.Watches)
                AiCommand::WandererWatch(e.Move);
            else
                AiCommand::EnemyPerception(e.Move);
        }
        return static_cast<s32>(Checks - before);
    }
    // The plain way: every creature toward every other, the cone and both rays each time.
    s32 EveryPair() {
        World_Z* world = static_cast<World_Z*>(Game->World);
        s32 seen = 0, rays = 0;
        for (size_t i = 0; i < Bodies.size(); ++i) {
            const Vec3f eye = Bodies[i].Node->GetWorldTranslation();
            const Vec3f front = Bodies[i].Node->GetWorldForward();
            for (size_t j = 0; j < Bodies.size(); ++j) {
                if (i == j) continue;
                const Vec3f target = Bodies[j].Node->GetWorldTranslation();
                const f32 cosine = GuardAgent_G::InSight(target, eye, front, kSeeDist);
                bool clear = true;
                for (const f32 raise : {0.8f, 0.21f}) {
                    const Vec3f d = target + Vec3f(0, raise, 0) - eye;
                    const f32 l = d.GetNorm();
                    ColLineResult_Z hit;
                    ++rays;
                    if (l > 1e-6f && world->GetCollisionLines(Segment_Z(eye, d * (1.0f / l), l), hit, GUARD_EYE_RAY_MASK, 0) &&
                        hit.Hit && hit.Node != Bodies[j].Node)
                        clear = false;
                }
                if (cosine > 0.8f && clear) ++seen;
            }
        }
        Seen = seen;
        return rays;
    }
    void AddGangs(s32 n) {
        char name[16];
        for (s32 i = 0; i < n; ++i) {
            std::snprintf(name, sizeof name, "G%d", static_cast<int>(i));
            GangAgent_G* g = dynamic_cast<GangAgent_G*>(scripts->NewAgent("GangAgent_G").GetPtr());
            f32 heading = 0.0f;
            Node_ZHdl node(CreatureNode(name, false, Spot(i, heading))->GetHandle());
            g->UseNode(node);
            g->RegisterWithGame(Game);
            Gangs.push_back(g);
        }
    }
    struct EnemyEntry {
        CreaturesMove_G* Move;
        bool Watches;
    };
    struct Body {
        Node_ZHdl Node;
        f32 Heading;
    };
    std::vector<EnemyEntry> Enemies;
    std::vector<GuardAgent_G*> Guards;
    std::vector<GangAgent_G*> Gangs;
    std::vector<Body> Bodies;
    std::vector<f32> Dist, Sorted;
    u32 Checks = 0;
    s32 Seen = 0;
};

void Counters(benchmark::State& state, size_t allocs, s32 n) {
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["per_creature"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Scheduled(benchmark::State& state) {
    const s32 n = static_cast<s32>(state.range(0));
    PerceptionBench bench;
    bench.Up(n);
    size_t allocs = 0;
    u32 checks = 0;
    {
        const u32 before = bench.Checks + GuardAgent_G::SightChecks;
        ZAllocSpy spy;
        for (auto _ : state) bench.Scheduled();
        allocs = spy.Calls.size();
        checks = bench.Checks + GuardAgent_G::SightChecks - before;
    }
    Counters(state, allocs, n);
    state.counters["checks"] = static_cast<double>(checks) / static_cast<double>(state.iterations());
    bench.Down();
}

void EveryPair(benchmark::State& state) {
    const s32 n = static_cast<s32>(state.range(0));
    PerceptionBench bench;
    bench.Up(n);
    size_t allocs = 0;
    s32 rays = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) rays = bench.EveryPair();
        allocs = spy.Calls.size();
    }
    Counters(state, allocs, n);
    state.counters["rays"] = static_cast<double>(rays);
    bench.Down();
}

void SwatterScan(benchmark::State& state) {
    const s32 n = static_cast<s32>(state.range(0));
    PerceptionBench bench;
    bench.Up(n);
    CreaturesMove_G* swatter = bench.Enemies.back().Move;
    swatter->ResetCommandStack();
    PCom_Z c;
    c.Type = COMMAND_TAPETTE;
    swatter->PCom_AddCommand(true, c);
    swatter->CloseEnemyRank = 1;
    // A tenth of the creatures move (the scan looks closer at those).
    for (size_t i = 0; i < bench.Enemies.size(); i += 10) bench.Enemies[i].Move->TotalSpeed = Vec3f(0.5f, 0, 0);
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) {
            PCommand_Z pad;
            swatter->GetMachineCommand(kPerceptionDt, pad);
            benchmark::DoNotOptimize(pad);
        }
        allocs = spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    bench.Down();
}

void GangStep(benchmark::State& state) {
    const s32 n = static_cast<s32>(state.range(0));
    PerceptionBench bench;
    bench.Up(1);
    bench.AddGangs(n);
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state)
            for (GangAgent_G* g : bench.Gangs) benchmark::DoNotOptimize(g->NextAnimation(false));
        allocs = spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["per_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench.Down();
}

BENCHMARK(Scheduled)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EveryPair)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(EveryPair)->Arg(1000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(SwatterScan)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GangStep)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

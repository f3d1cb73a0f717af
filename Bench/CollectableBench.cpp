// The collectables' frame: 2,000 collectables of a level, 1,900 of them farther than 3 m from the
// first viewport's camera (frozen), 100 near it (turning and pulsing), one player.
//   - MoversFrame: the collectables' movers as the move pass runs them (the class's table of far,
//     idle movers filled once, every other mover stepped);
//   - PlainMoversFrame: a loop written here doing the same work on plain arrays: the squared
//     distance to the camera, and for the near ones the turn, the pulse and the placement;
//   - MagnetSweep: the player's magnet sweep over the level's list (PlayerMove_G::UpdateCollectNear);
//   - PlainMagnetSweep: a plain squared-distance loop over the same positions;
//   - MoversFrameAllFar / PlainMoversFrameAllFar: the first pair with all 2,000 farther than 3 m,
//     the floor of a mover's step (its call, its node's handle, its node's position) against the
//     plain loop's contiguous read;
//   - MoversFrameFiled: MoversFrame with every collectable's object given a sphere of 0.25, so
//     that its node is filed in the world's grids and each turn refiles it (as on a level; the
//     plain loop has no grids: PlainMoversFrame is its comparison).
// Goals: the movers within 1.5 times the plain loop, the sweep within 1.3 times its plain loop; no
// engine allocation in the timed frames (counter "allocs", Tests/Support/ZAllocSpy.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Engine/Core/Trigo_Z.h"
#include "Bench/PlainLoops.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Tests/Support/ItemsFixture.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr s32 kCollectables = 2000;
constexpr s32 kNear = 100;
constexpr f32 kDt = 1.0f / 50.0f;

struct CollectBench : ItemsTest {
    void TestBody() override {}
    void Up(s32 nearCount = kNear, bool filed = false) {
        SetUp();
        CameraAt(Vec3f(0, 1, 0));
        Player = MainPlayer(Vec3f(0, 0, 0));
        for (s32 i = 0; i < kCollectables; ++i) {
            const bool near = i < nearCount;
            const f32 a = static_cast<f32>(i) * 0.61803f * 6.2831853f;
            const f32 r = near ? 0.5f + static_cast<f32>(i % 5) * 0.4f : 4.0f + static_cast<f32>(i % 40) * 0.5f;
            const Vec3f p(r * std::cos(a), 0.5f, r * std::sin(a));
            IT_COLLECT_G* c = Collectable(("B" + std::to_string(i)).c_str(), p, i % 3 == 0 ? "FARCOLLECT 0.3" : nullptr);
            if (!c) continue;
            if (filed) {
                Node_Z* node = NodeOf(c);
                node->GetObject()->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 0.25f));
                node->Changed();
                node->Update();
            }
            Items.push_back(c);
            Moves.push_back(MoveOf(c));
            Slots.push_back(MoveOf(c) ? MoveOf(c)->GetSlot() : -1);
            Pos.push_back(p);
            Radius.push_back(c->MagnetDist);
            Scale.push_back(1.0f);
            Time.push_back(0.0f);
        }
        // Past the fade-in.
        for (s32 f = 0; f < 20; ++f) Frame();
    }
    void Down() {
        Items.clear();
        Moves.clear();
        Slots.clear();
        TearDown();
    }
    // As the move pass treats them: the class's skip table filled once, then every mover it does
    // not pass over stepped. (The list and the table stay put during the frame: the loop holds
    // them in registers, as the plain loop holds its arrays.)
    void Frame() {
        IT_COLLECTMove_G::PrepareSkips();
        const MoveSkipTable_Z table = IT_COLLECTMove_G::SkipTable();
        IT_COLLECTMove_G* const* moves = Moves.data();
        const s32* slots = Slots.data();
        const size_t n = Moves.size();
        for (size_t i = 0; i < n; ++i)
            if (!table.Skips(slots[i])) StepMove(moves[i], kDt);
    }
    // The same work on plain arrays.
    void PlainFrame() { plainloops::PlainCollectables(CamNode->GetWorldTranslation(), Pos, Time, Scale, kDt, Sink); }
    s32 PlainSweep() {
        const Vec3f p = static_cast<Node_Z*>(Player->GetNode())->GetWorldTranslation();
        s32 hits = 0;
        for (size_t i = 0; i < Pos.size(); ++i) {
            if (Radius[i] < 0.0f) continue;
            if ((Pos[i] - p).GetNorm2() < Radius[i] * Radius[i]) ++hits;
        }
        return hits;
    }
    PlayerMove_G* Move() const { return dynamic_cast<PlayerMove_G*>(Player->GetCreatureMove()); }

    Player_G* Player = nullptr;
    std::vector<IT_COLLECT_G*> Items;
    std::vector<IT_COLLECTMove_G*> Moves;
    std::vector<s32> Slots;
    std::vector<Vec3f> Pos;
    std::vector<f32> Radius, Scale, Time;
    f32 Sink = 0.0f;
};

template <class F> void Timed(benchmark::State& state, CollectBench& bench, F frame) {
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) frame();
        allocs = spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    benchmark::DoNotOptimize(bench.Sink);
}

void MoversFrame(benchmark::State& state) {
    CollectBench bench;
    bench.Up();
    Timed(state, bench, [&] { bench.Frame(); });
    bench.Down();
}
void MoversFrameFiled(benchmark::State& state) {
    CollectBench bench;
    bench.Up(kNear, true);
    Timed(state, bench, [&] { bench.Frame(); });
    bench.Down();
}
void MoversFrameAllFar(benchmark::State& state) {
    CollectBench bench;
    bench.Up(0);
    Timed(state, bench, [&] { bench.Frame(); });
    bench.Down();
}
void PlainMoversFrameAllFar(benchmark::State& state) {
    CollectBench bench;
    bench.Up(0);
    Timed(state, bench, [&] { bench.PlainFrame(); });
    bench.Down();
}
void PlainMoversFrame(benchmark::State& state) {
    CollectBench bench;
    bench.Up();
    Timed(state, bench, [&] { bench.PlainFrame(); });
    bench.Down();
}
void MagnetSweep(benchmark::State& state) {
    CollectBench bench;
    bench.Up();
    PlayerMove_G* m = bench.Move();
    Timed(state, bench, [&] {
        if (m) m->UpdateCollectNear();
    });
    bench.Down();
}
void PlainMagnetSweep(benchmark::State& state) {
    CollectBench bench;
    bench.Up();
    Timed(state, bench, [&] { benchmark::DoNotOptimize(bench.PlainSweep()); });
    bench.Down();
}
}  // namespace

BENCHMARK(MoversFrame);
BENCHMARK(PlainMoversFrame);
BENCHMARK(MagnetSweep);
BENCHMARK(PlainMagnetSweep);
BENCHMARK(MoversFrameFiled);
BENCHMARK(MoversFrameAllFar);
BENCHMARK(PlainMoversFrameAllFar);

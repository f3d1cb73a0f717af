// One frame of the multiplayer raft race for four players on a closed track of 256 segments:
// every player's nearest-point search, progress unwrapping and track points, the ranking, the
// camera pass over the two human players and the standings page's texts, against the four
// nearest-point searches alone, side by side. Goal: within 1.25 times the searches, under 0.1 ms,
// no engine allocation in the loop (counter "allocs", Tests/Support/ZAllocSpy.h).
#include <benchmark/benchmark.h>

#include <cmath>

#include "Engine/Scene/Spline_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Interface/MultiPlayers_G.h"
#include "Game/Interface/PageMultiRace.h"
#include "Game/MiniGames/Mission_Multi_Race.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr int kSegments = 256;

// A closed loop of radius 40 m, 256 segments.
Spline_Z* Track() {
    auto* s = new Spline_Z;
    Spline_Z::PointArray points;
    for (int k = 0; k <= kSegments; ++k) {
        const float a = 6.2831853f * static_cast<float>(k % kSegments) / kSegments;
        points.Add(Vec3f(40.0f * std::cos(a), 0.0f, 40.0f * std::sin(a)));
    }
    s->BuildSpline(points);
    return s;
}

// Four players going round at slightly different speeds.
Vec3f PlayerAt(int player, int frame) {
    const float a = 0.01f * static_cast<float>(frame) * (1.0f + 0.05f * static_cast<float>(player));
    return Vec3f(40.5f * std::cos(a), 0.0f, 40.5f * std::sin(a));
}

// Every player exists (the standings show a line each). The page only asks whether a player is
// there; the address is never read through.
alignas(16) unsigned char gSeatBytes[16];
Player_G* gSeat = reinterpret_cast<Player_G*>(gSeatBytes);

void BM_RaceFrame(benchmark::State& state) {
    Spline_Z* spline = Track();
    const Node_ZHdl none;
    gMultiPlayersHooks.NbPlayers = [] { return 4; };
    gMultiPlayersHooks.GetPlayer = [](s32) { return gSeat; };
    Mission_Multi_Race race;
    race.NbPlayers = 4;
    PageMultiRace page;
    page.NbPlayers = 4, page.NbLaps = 3;
    const f32 step = 1.0f / spline->GetBestLength(none);
    int frame = 0;
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) {
            ++frame;
            MultiSphere_G sphere;
            Vec3f sumA(0, 0, 0), sumDir(0, 0, 0);
            for (int i = 0; i < 4; ++i) {
                const Vec3f at = PlayerAt(i, frame);
                Vec3f A, B;
                race.TrackStep(*spline, none, at, i, step, A, B);
                if (i >= 2) continue;  // the two humans frame the camera
                if (i == 0) sphere.Centre = at, sphere.Radius = 0.5f;
                else sphere.Grow(at, 0.5f);
                sumA = sumA + A, sumDir = sumDir + (A - B);
            }
            long ranking[4];
            race.GetPlayersPosition(ranking);
            for (int k = 0; k < 4; ++k) page.Ranking[k] = static_cast<s32>(ranking[k]);
            Vec3f pos, target;
            race.CameraStep(sumA * 0.5f, sumDir * 0.5f, sphere, 0.02f, pos, target);
            race.RaceTime += 0.02f;
            page.SetTimeCount(race.RaceTime);
            char lines[4][MULTI_PAGE_LINE];
            benchmark::DoNotOptimize(page.BuildLines(lines, 4));
            benchmark::DoNotOptimize(pos);
        }
        allocs = spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    gMultiPlayersHooks = MultiPlayersHooks_G{};
    delete spline;
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

void BM_FourNearestPointSearches(benchmark::State& state) {
    Spline_Z* spline = Track();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < 4; ++i) {
            f32 distance = 0.0f;
            u32 segment = 0;
            Vec3f chord;
            benchmark::DoNotOptimize(
                spline->GetTrackRatioFromNearestPoint(PlayerAt(i, frame), distance, segment, chord, -1, -1, 8, 0.0f, 1.0f));
        }
    }
    delete spline;
}
BENCHMARK(BM_FourNearestPointSearches)->Unit(benchmark::kMicrosecond);
}  // namespace

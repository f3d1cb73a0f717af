// Which zone holds a position: SplineZone_Z::GetZone through its cell grid, side by side with the
// same polygon test run over every zone (no grid), on 64 octagonal zones laid 8 x 8 with a 32 x 32
// grid, for 100,000 seeded random positions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/SplineZone_Z.h"
#include "Tests/Support/ZoneRecord.h"

namespace {

// Compares two ways of finding the zone under a position, over one fixture built once and then
// only read. The fixture writes its zones and grid to bytes and loads them back through
// SplineZone_Z::Load. Both loops count the positions that fall in some zone, which keeps the
// searches from being optimised away.
constexpr int kSide = 8;
constexpr float kCell = 10.0f;
constexpr int kPositions = 100000;

struct Fixture {
    SplineZone_Z zones;
    std::vector<Vec3f> positions;

    Fixture() {
        ZoneBlock b;
        std::mt19937 rng(1234);
        // Radii stay below 5, half a cell, so neighbouring octagons never overlap.
        std::uniform_real_distribution<float> jitter(3.0f, 4.8f);
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                std::vector<std::pair<float, float>> corners;
                const float cx = (i + 0.5f) * kCell, cz = (j + 0.5f) * kCell;
                for (int k = 0; k < 8; ++k) {
                    const float a = float(k) * 0.785398f, r = jitter(rng);
                    corners.push_back({cx + r * std::cos(a), cz + r * std::sin(a)});
                }
                b.AddZone(5.0f + float((i + j) % 3), corners);
            }
        // The grid covers 0 to 80 in 32 steps of 2.5, so each 10 by 10 square spans 4 by 4 grid
        // cells.
        b.BuildGrid(32, 32, 0, 0, kSide * kCell, kSide * kCell);
        ByteWriter w;
        b.Write(w);
        ReadCursor_Z c(w.Data(), w.Size());
        zones.Load(c);
        // Positions reach 5 beyond the grid on every side, so about a fifth fall outside it.
        std::uniform_real_distribution<float> where(-5.0f, kSide * kCell + 5.0f), height(0.0f, 10.0f);
        for (int n = 0; n < kPositions; ++n) positions.push_back(Vec3f(where(rng), height(rng), where(rng)));
    }
};

Fixture& Shared() {
    // Built on the first call, which both benchmarks make before their timed loop.
    static Fixture f;
    return f;
}

void BM_GetZoneWithGrid(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        s32 found = 0;
        for (const Vec3f& p : f.positions) {
            s32 zone;
            found += f.zones.GetZone(p, zone) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kPositions);
}
BENCHMARK(BM_GetZoneWithGrid)->Unit(benchmark::kMillisecond);

// Every zone's polygon, with the same choice among stacked zones.
void BM_EveryZoneWithoutGrid(benchmark::State& state) {
    Fixture& f = Shared();
    const s32 n = f.zones.GetNbZones();
    for (auto _ : state) {
        s32 found = 0;
        for (const Vec3f& p : f.positions) {
            s32 zone = -1;
            float best = 1e11f;
            for (s32 z = 0; z < n; ++z) {
                if (!f.zones.IsInZone(z, p.x, p.z)) continue;
                const float d = f.zones.GetSplineZone(z).Top - p.y;
                const bool lower = d > 0.0f && d < best;
                // The first zone hit is kept whatever its height; a later one replaces it only if
                // its top is above the position and nearer. At height 4, tops 7, 5 and 3 give 3, 1
                // and -1: the second wins.
                if (zone < 0 || lower) zone = z;
                if (lower) best = d;
            }
            found += zone >= 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kPositions);
}
BENCHMARK(BM_EveryZoneWithoutGrid)->Unit(benchmark::kMillisecond);

}  // namespace

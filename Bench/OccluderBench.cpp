// The zone occluder's camera pass (zone lookup, portal walk, sweep, zone marking) on synthetic
// levels of 100, 500 and 1,000 square rooms of 10 units, 60% of the inner sides open: along a
// scripted path of 256 places with a turning view, and from a closed room (every side a wall),
// whose cost must follow the zones reached and not the level. Counters: points of the outline,
// zones reached and the grid cells (one per room) culled by IsOccludedRect, per pass. Beside it,
// the pass's segment sort against std::sort on the same 512 segments.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Tests/Support/OccluderRecord.h"

namespace {

struct Place {
    Vec2f Apex;
    f32 Angle;
};

struct Level {
    Occluder_Z* Occ = nullptr;
    int Rows = 0, Cols = 0;
    std::vector<Place> Path;
    Place Closed{};
};

OccludedFrustum_Z Fan(const Place& p) {
    const f32 dx = std::sin(p.Angle), dz = std::cos(p.Angle), depth = 120.0f, w = depth * 0.7f;
    const Vec2f side(dz, -dx);
    const Vec2f pts[3] = {p.Apex, p.Apex + Vec2f(dx, dz) * depth - side * w, p.Apex + Vec2f(dx, dz) * depth + side * w};
    OccludedFrustum_Z f;
    Occluder_Z::MakeFan(f, Vec3f(p.Apex.x, 1.7f, p.Apex.y), Vec3f(p.Apex.x + dx, 1.7f, p.Apex.y + dz), pts, 3);
    return f;
}

struct Levels {
    Level L[3];
    Levels() {
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("SplineZone_Z", "Object_Z", SplineZone_Z::NewObject);
        c.RegisterClass("Occluder_Z", "SplineZone_Z", Occluder_Z::NewObject);
        Make(L[0], 10, 10);
        Make(L[1], 20, 25);
        Make(L[2], 25, 40);
    }
    static void Make(Level& l, int rows, int cols) {
        l.Rows = rows;
        l.Cols = cols;
        OccluderLevel level = OccluderLevel::Rooms2D(rows, cols, 10.0f, 0.6, 17);
        level.GridSize = cols;
        // A closed room near the origin: every side of room (2, 2) a wall.
        level.Build();
        const int closed = 2 * cols + 2;
        for (const auto& s : level.Sides)
            if (s.Zone == closed || s.Neighbour == closed) level.SetKind(s.Zone, s.Edge, OCCLUDER_EDGE_WALL);
        const std::vector<uint8_t> bytes = level.Bytes();
        l.Occ = static_cast<Occluder_Z*>(gData.ClassMgr->NewObject(Name_Z("Occluder_Z"), Name_Z("OCC")).GetPtr());
        ReadCursor_Z cursor(bytes.data(), bytes.size());
        l.Occ->Load(cursor);
        if (cursor.Failed() || !l.Occ->IsActive()) std::abort();
        // The scripted path: a walk across the first 10 x 10 rooms (the same ground in every
        // level), the view turning a full circle.
        for (int i = 0; i < 256; ++i) {
            const f32 t = f32(i) / 256.0f;
            l.Path.push_back({Vec2f(5.0f + 90.0f * t, 5.0f + 90.0f * (0.5f + 0.45f * std::sin(6.2831853f * t))),
                              6.2831853f * t * 3.0f});
        }
        l.Closed = {Vec2f(25.0f, 25.0f), 0.3f};
    }
};

Levels& Get() {
    static Levels levels;
    return levels;
}

// One camera pass from a place; the culled-cell count over the rooms' grid when asked.
s32 Pass(Level& l, const Place& p, BitArray_Z& zones, OccludedFrustum_Z& out, s32* culled) {
    const OccludedFrustum_Z fan = Fan(p);
    s32 zone;
    if (!l.Occ->GetZone(Vec3f(p.Apex.x, 1.7f, p.Apex.y), zone)) return 0;
    zones.SetAllBits();
    zones.ClearBit(0);
    const f32 f = l.Occ->Occlusion(out, zones, fan, zone, Vec3f(std::sin(p.Angle), 0, std::cos(p.Angle)));
    benchmark::DoNotOptimize(f);
    if (culled) {
        *culled = 0;
        for (int i = 0; i < l.Rows; ++i)
            for (int j = 0; j < l.Cols; ++j)
                *culled += Occluder_Z::IsOccludedRect(out, Vec2f(j * 10.0f, i * 10.0f), Vec2f(j * 10.0f + 10, i * 10.0f + 10));
    }
    return out.Count;
}

void Counters(benchmark::State& state, Level& l, const std::vector<Place>& places) {
    BitArray_Z zones(l.Occ->GetNbZones() + 2);
    OccludedFrustum_Z out;
    double points = 0, reached = 0, culled = 0;
    for (const Place& p : places) {
        s32 c = 0;
        points += Pass(l, p, zones, out, &c);
        culled += c;
        for (s32 z = 0; z < l.Occ->GetNbZones(); ++z) reached += l.Occ->GetReachedZones().GetBit(z) ? 1 : 0;
    }
    const double n = double(places.size());
    state.counters["zones"] = l.Occ->GetNbZones();
    state.counters["points"] = points / n;
    state.counters["reached"] = reached / n;
    state.counters["culled"] = culled / n;
    state.counters["cells"] = l.Rows * l.Cols;
}

void BM_CameraPassAlongPath(benchmark::State& state) {
    Level& l = Get().L[state.range(0)];
    BitArray_Z zones(l.Occ->GetNbZones() + 2);
    OccludedFrustum_Z out;
    size_t i = 0;
    for (auto _ : state) {
        Pass(l, l.Path[i], zones, out, nullptr);
        i = (i + 1) & 255;
    }
    Counters(state, l, l.Path);
}
BENCHMARK(BM_CameraPassAlongPath)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_CameraPassInClosedRoom(benchmark::State& state) {
    Level& l = Get().L[state.range(0)];
    BitArray_Z zones(l.Occ->GetNbZones() + 2);
    OccludedFrustum_Z out;
    for (auto _ : state) Pass(l, l.Closed, zones, out, nullptr);
    Counters(state, l, {l.Closed});
}
BENCHMARK(BM_CameraPassInClosedRoom)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The sweep's sort: 512 segments of random lowest parameters.
std::vector<OccludeSeg_Z>& SortInput() {
    static std::vector<OccludeSeg_Z> segs = [] {
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> u(0, 1);
        std::vector<OccludeSeg_Z> v(512);
        for (auto& s : v) s.Lowest = u(rng), s.Highest = s.Lowest + 0.1f;
        return v;
    }();
    return segs;
}

void BM_SortFastQSort(benchmark::State& state) {
    std::vector<OccludeSeg_Z>& segs = SortInput();
    std::vector<OccludeSeg_Z*> list(segs.size());
    for (auto _ : state) {
        for (size_t i = 0; i < segs.size(); ++i) list[i] = &segs[i];
        Fast_QSort(int(list.size()), list.data());
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_SortFastQSort);

void BM_SortStd(benchmark::State& state) {
    std::vector<OccludeSeg_Z>& segs = SortInput();
    std::vector<OccludeSeg_Z*> list(segs.size());
    for (auto _ : state) {
        for (size_t i = 0; i < segs.size(); ++i) list[i] = &segs[i];
        std::sort(list.begin(), list.end(), [](const OccludeSeg_Z* a, const OccludeSeg_Z* b) { return a->Lowest < b->Lowest; });
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_SortStd);

}  // namespace

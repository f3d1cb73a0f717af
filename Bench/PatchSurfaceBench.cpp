// Speed of the patch surface data: the collision tessellation by forward differences against
// direct Bernstein evaluation of the same grid (written here), and the voxel index's segment and
// sphere queries against the brute-force loop over the bounding boxes of 500 patches (the work the
// index saves). The largest difference between the two tessellations is reported as a counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/SeadIndex_Z.h"
#include "Tests/Support/SurfaceWriter.h"

namespace {
// Times the same work done two ways: patch grids by forward differences or direct evaluation, and
// box lookups through the voxel index or a plain loop. Two static fixtures, each built by its
// first caller ahead of the timed loop, hold the inputs, so both sides of a pair work on the same
// data. Each benchmark steps through its inputs in a ring, one per iteration. The index keeps the
// result list of its latest query, so the count is read right after each call.
constexpr u32 EntrySize = ColSurfaceCache_Z::EntrySizeFor(3);

struct Patches {
    Surface_Z surface;
    std::vector<QuadCtrlPoint_Z> cps;
    Patches() {
        auto w = SurfaceWriter::Grid(8, 8, 3.0f);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> d(-0.5f, 0.5f);
        // Heights move by up to 2, x and z by up to 0.5; this has to come before Bytes, which
        // writes out what Load then reads.
        for (auto& v : w.Vertices) v.y = 4 * d(rng), v.x += d(rng), v.z += d(rng);
        const auto bytes = w.Bytes();
        ReadCursor_Z c(bytes.data(), bytes.size());
        surface.Load(c);
        for (s32 i = 0; i < surface.GetNbPatches(); ++i) {
            QuadCtrlPoint_Z cp;
            surface.GetQuadPatchCtrlPoint(surface.GetPatch(i), cp);
            // Kept aside so that the direct method's time leaves out computing the control points.
            cps.push_back(cp);
        }
    }
};
Patches& GetPatches() {
    static Patches p;
    return p;
}

// The grid of the entry by direct evaluation of the Bernstein cubics at every point; the cells and
// edges as FillColCache writes them, so that only the grid evaluation differs.
void DirectGrid(const QuadCtrlPoint_Z& cp, Vec4f* out) {
    // Fills 16 points, row r following v and column c following u. At c = 2, u is 2/3 and bu is
    // 1/27, 6/27, 12/27, 8/27.
    for (int r = 0; r <= 3; ++r)
        for (int c = 0; c <= 3; ++c) {
            const float u = c / 3.0f, v = r / 3.0f;
            const float bu[4] = {(1 - u) * (1 - u) * (1 - u), 3 * u * (1 - u) * (1 - u), 3 * u * u * (1 - u), u * u * u};
            const float bv[4] = {(1 - v) * (1 - v) * (1 - v), 3 * v * (1 - v) * (1 - v), 3 * v * v * (1 - v), v * v * v};
            Vec4f p(0, 0, 0, 0);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    const float k = bv[i] * bu[j];
                    p.x += k * cp.Pt[4 * i + j].x, p.y += k * cp.Pt[4 * i + j].y, p.z += k * cp.Pt[4 * i + j].z;
                }
            p.w = 1;
            out[r * 4 + c] = p;
        }
}

void BM_FillColCache_ForwardDifferences(benchmark::State& state) {
    Patches& p = GetPatches();
    Vec4f out[EntrySize];
    s32 i = 0;
    for (auto _ : state) {
        p.surface.FillColCache(out, p.surface.GetPatch(i));
        benchmark::DoNotOptimize(out);
        i = (i + 1) % p.surface.GetNbPatches();
    }
    // Untimed check over the whole surface. It compares the first 16 vectors of an entry, which
    // must be the grid in DirectGrid's row order.
    float worst = 0;
    for (s32 k = 0; k < p.surface.GetNbPatches(); ++k) {
        Vec4f a[EntrySize], b[16];
        p.surface.FillColCache(a, p.surface.GetPatch(k));
        DirectGrid(p.cps[size_t(k)], b);
        for (int g = 0; g < 16; ++g)
            worst = std::max({worst, std::fabs(a[g].x - b[g].x), std::fabs(a[g].y - b[g].y), std::fabs(a[g].z - b[g].z)});
    }
    state.counters["largest_difference"] = worst;
}
BENCHMARK(BM_FillColCache_ForwardDifferences);

// Only the grid, by each method: the part the forward differences replace.
void BM_Grid_ForwardDifferences(benchmark::State& state) {
    Patches& p = GetPatches();
    Vec4f out[25];
    s32 i = 0;
    for (auto _ : state) {
        p.surface.GetQuickCollisionEdges(u16(i), out, 3, 3);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % p.surface.GetNbPatches();
    }
}
BENCHMARK(BM_Grid_ForwardDifferences);

void BM_Grid_DirectBernstein(benchmark::State& state) {
    Patches& p = GetPatches();
    Vec4f out[16];
    size_t i = 0;
    for (auto _ : state) {
        DirectGrid(p.cps[i], out);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % p.cps.size();
    }
}
BENCHMARK(BM_Grid_DirectBernstein);

// 500 patch boxes over a 100 x 8 x 100 area, and the queries.
struct Boxes {
    std::vector<SurfaceWriter::Aabb> boxes;
    SeadIndex_Z index;
    std::vector<Segment_Z> rays;
    std::vector<Sphere_Z> spheres;
    Boxes() {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-48, 48), ext(0.5f, 2.5f), h(-2, 2);
        for (int i = 0; i < 500; ++i) {
            SurfaceWriter::Aabb b;
            const float c[3] = {pos(rng), h(rng), pos(rng)};
            for (int a = 0; a < 3; ++a) b.Lo[a] = c[a] - ext(rng), b.Hi[a] = c[a] + ext(rng);
            boxes.push_back(b);
        }
        // Boxes reach at most 50.5 from the middle in x and z and 4.5 in height, so these bounds
        // hold them all. 26 x 3 x 26 voxels over 104 x 12 x 104 units are cubes of side 4.
        const float lo[3] = {-52, -6, -52}, hi[3] = {52, 6, 52};
        ByteWriter w;
        SurfaceWriter::BuildIndex(boxes, lo, hi, 26, 3, 26).Write(w);
        ReadCursor_Z c(w.Data(), w.Size());
        index.Load(c, 500);
        for (int i = 0; i < 256; ++i) {
            const Vec3f a(pos(rng), 4, pos(rng));
            // The squares 0.09 + 1 + 0.04 give 1.13, so the factor makes the direction unit
            // length. Over 10 units the segment falls about 9.4, from height 4 to -5.4, below the
            // lowest possible box and still inside the index.
            rays.push_back(Segment_Z(a, Vec3f(0.3f, -1, 0.2f) * (1.0f / std::sqrt(1.13f)), 10.0f));
            spheres.push_back(Sphere_Z(Vec3f(pos(rng), h(rng), pos(rng)), 1.5f));
        }
    }
};
Boxes& GetBoxes() {
    static Boxes b;
    return b;
}

// Cuts the stretch t0 to t1 of the segment down to the part between each pair of box planes in
// turn, and misses once nothing is left; touching counts as a hit. From height 4 with y direction
// -0.94, a box from -1 to 1 gives crossings at 5.3 and 3.2, which the swap puts in order.
bool SegmentMeetsBox(const Segment_Z& s, const SurfaceWriter::Aabb& b) {
    float t0 = 0, t1 = s.Length;
    const float o[3] = {s.Origin.x, s.Origin.y, s.Origin.z}, d[3] = {s.Direction.x, s.Direction.y, s.Direction.z};
    for (int k = 0; k < 3; ++k) {
        // A segment parallel to these planes would divide by zero. It either lies between them,
        // and this axis sets no limit, or misses the box.
        if (d[k] == 0) {
            if (o[k] < b.Lo[k] || o[k] > b.Hi[k]) return false;
            continue;
        }
        float ta = (b.Lo[k] - o[k]) / d[k], tb = (b.Hi[k] - o[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta), t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

void BM_RayCast_Index(benchmark::State& state) {
    Boxes& b = GetBoxes();
    size_t i = 0;
    for (auto _ : state) {
        b.index.RayCast(b.rays[i]);
        benchmark::DoNotOptimize(b.index.GetNbIndexList());
        i = (i + 1) % b.rays.size();
    }
}
BENCHMARK(BM_RayCast_Index);

void BM_RayCast_BruteForceBoxes(benchmark::State& state) {
    Boxes& b = GetBoxes();
    // One slot per box, so n can't run past the end, and allocated ahead of the loop to stay out
    // of the time.
    std::vector<s16> out(500);
    size_t i = 0;
    for (auto _ : state) {
        u32 n = 0;
        for (size_t p = 0; p < b.boxes.size(); ++p)
            if (SegmentMeetsBox(b.rays[i], b.boxes[p])) out[n++] = s16(p);
        benchmark::DoNotOptimize(n);
        i = (i + 1) % b.rays.size();
    }
}
BENCHMARK(BM_RayCast_BruteForceBoxes);

void BM_SetZone_Index(benchmark::State& state) {
    Boxes& b = GetBoxes();
    size_t i = 0;
    for (auto _ : state) {
        b.index.SetZone(b.spheres[i]);
        benchmark::DoNotOptimize(b.index.GetNbIndexList());
        i = (i + 1) % b.spheres.size();
    }
}
BENCHMARK(BM_SetZone_Index);

void BM_SetZone_BruteForceBoxes(benchmark::State& state) {
    Boxes& b = GetBoxes();
    std::vector<s16> out(500);
    size_t i = 0;
    for (auto _ : state) {
        const Sphere_Z& s = b.spheres[i];
        const float c[3] = {s.Center.x, s.Center.y, s.Center.z};
        u32 n = 0;
        for (size_t p = 0; p < b.boxes.size(); ++p) {
            bool in = true;
            // Tests the box against the cube about the sphere, not the sphere itself: with radius
            // 1.5, a box whose nearest corner is 1.4 away on each axis is counted, though that
            // corner is about 2.4 from the centre.
            for (int a = 0; a < 3; ++a) in = in && b.boxes[p].Hi[a] >= c[a] - s.Radius && b.boxes[p].Lo[a] <= c[a] + s.Radius;
            if (in) out[n++] = s16(p);
        }
        benchmark::DoNotOptimize(n);
        i = (i + 1) % b.spheres.size();
    }
}
BENCHMARK(BM_SetZone_BruteForceBoxes);
}  // namespace

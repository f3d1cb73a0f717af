// Patch-surface drawing with its tessellation cache: a frame of 500 patches drawn cold (every patch
// tessellated into a new cache entry) against the same frame warm (every patch found in the
// cache), and the forward differencing of one level-3 patch against a direct Bernstein evaluation
// of each vertex ("max_diff" is the largest coordinate difference between the two).
// The patches are blended, so every frame pushes deferred draws and no pixel is rasterised: the
// frames measure the culling, the cache and the tessellation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Engine/Wii/SurfaceCache_Z.h"
#include "Engine/Wii/SurfaceGC_Z.h"

namespace {

// Builds one surface of blended patches, times frames of it through the renderer's deferred path,
// and times two ways of turning control points into vertices. The scene is a static built by its
// first caller, so the benchmarks share one renderer, surface cache and surface, and a run meets
// the cache as the previous run left it. Each frame benchmark therefore sets the state it needs:
// Forget releases the surface's entries and a Frame after it fills them again. The evaluation
// benchmarks borrow the scene just for the control points of a single patch.
constexpr int kPatches = 500;

// 500 curved patches built in memory, each with its own boundary points.
class BenchSurface : public SurfaceGC_Z {
public:
    // Lays the patches out 25 to a row, 3 units apart: patch 30 starts at x = 15, z = 3. The
    // surface must be empty on entry, because patch k is reached as Patches[k] right after its
    // Add. Ids are u16, and 500 patches of 12 positions use 6,000 of them.
    void Build(Material_Z* m, std::mt19937& rng) {
        std::uniform_real_distribution<float> h(-1.0f, 1.0f);
        for (int k = 0; k < kPatches; ++k) {
            const u16 base = u16(Positions.GetSize());
            // Row and column of the boundary points, walking round the 4 x 4 control grid; the
            // corners are entries 0, 3, 6 and 9.
            static constexpr int kRing[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                                                 {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
            const f32 ox = f32(k % 25) * 3.0f, oz = f32(k / 25) * 3.0f;
            for (const auto& rc : kRing) Positions.Add(Vec3f(ox + f32(rc[1]), h(rng), oz + f32(rc[0])));
            auto ring = [&](int i) { return u16(base + (i % 12)); };
            const u16 e0 = u16(Edges.GetSize());
            // Side 3 runs from point 9 to point 12, which the modulo in ring turns back into point
            // 0, closing the loop.
            for (int side = 0; side < 4; ++side)
                Edges.Add(Edge{{ring(3 * side), ring(3 * side + 3)}, {ring(3 * side + 1), ring(3 * side + 2)}});
            const u16 a0 = u16(Colors.GetSize());
            for (int i = 0; i < 4; ++i) {
                Colors.Add(Vec3f(0.25f * f32(i), 0.5f, 1.0f));
                Normals.Add(Vec3f(0.0f, 1.0f, 0.0f));
                UVs.Add(Vec2f(f32(i & 1), f32(i >> 1)));
            }
            Patches.Add();
            Patch& p = Patches[k];
            p.PatchFlags = 0;
            p.ZoneList = 0;
            // Colours, normals and UVs grow by four together for each patch, so one index serves
            // them all.
            for (int i = 0; i < 4; ++i) {
                p.EdgeIds[i] = u16(e0 + i);
                p.ColorIds[i] = p.NormalIds[i] = p.UVIds[i] = p.UV2Ids[i] = u16(a0 + i);
            }
            p.Material = m;
            // A boundary point lies at most about 2.35 from this centre (a corner at height 1 or
            // -1), so radius 3 encloses the boundary.
            p.BSphere = Sphere_Z(Vec3f(ox + 1.5f, 0.0f, oz + 1.5f), 3.0f);
            p.CullCone = CullCone_Z{};
            p.CullCone.Near = CULLCONE_UNSET;
            p.ColCacheSlot = PATCH_NOT_CACHED;
        }
        SyncEntryIds();
    }
};

struct Scene {
    ClassManager_Z registry;
    std::unique_ptr<GCRenderer_Z> R;
    Material_ZHdl mat;
    BenchSurface surface;
    DrawInfo_Z info;

    Scene() {
        MathInitTables();
        gData.ClassMgr = &registry;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        registry.RegisterClass("Material_Z", "ResourceObject_Z", MaterialGC_Z::NewObject);
        R = std::make_unique<GCRenderer_Z>();
        R->Init(640, 480);
        R->BeginRender();
        gData.MainRdr = R.get();
        gData.SurfaceCache = new SurfaceCache_Z;
        gData.SurfaceCache->Reset();
        mat = registry.NewObject("Material_Z");
        Material_Z* m = mat;
        m->RdrFlags = MAT_BLENDED;
        std::mt19937 rng(5);
        surface.Build(m, rng);
    }
    ~Scene() {
        gData.MainRdr = nullptr;
        R.reset();
        delete gData.SurfaceCache;
        gData.SurfaceCache = nullptr;
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        gData.ClassMgr = nullptr;
    }
    void Frame() {
        surface.Draw(info, nullptr);
        // BeginRender is called just once, in the constructor, so without this the draws would
        // pile up from frame to frame.
        R->PrimList.Empty();  // the flush's emptying, without its rasterisation
    }
    void Forget() {
        for (s32 i = 0; i < surface.EntryIds.GetSize(); ++i)
            if (surface.EntryIds[i] != SURFACE_CACHE_FREE) gData.SurfaceCache->FreeEntry(surface.EntryIds[i]);
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_PatchFrameCold(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        state.PauseTiming();
        s.Forget();
        state.ResumeTiming();
        s.Frame();
    }
    state.SetItemsProcessed(state.iterations() * kPatches);
    state.counters["tessellated"] = f64(s.surface.FillCount);
}
BENCHMARK(BM_PatchFrameCold)->Unit(benchmark::kMicrosecond);

void BM_PatchFrameWarm(benchmark::State& state) {
    Scene& s = TheScene();
    // One untimed frame after the release fills the cache whatever ran before. The count taken
    // after it leaves the counter with the fills of the timed loop, 0 when each patch is found.
    s.Forget();
    s.Frame();
    const u32 filled = s.surface.FillCount;
    for (auto _ : state) s.Frame();
    state.SetItemsProcessed(state.iterations() * kPatches);
    state.counters["tessellated"] = f64(s.surface.FillCount - filled);
}
BENCHMARK(BM_PatchFrameWarm)->Unit(benchmark::kMicrosecond);

QuadCtrlPoint_Z Controls() {
    Scene& s = TheScene();
    QuadCtrlPoint_Z cp;
    s.surface.GetQuadPatchCtrlPoint(s.surface.GetPatch(7), cp);
    return cp;
}

// Weights the 16 control points by cubics in v (rows) and u (columns) and writes (n + 1) squared
// points row by row, which out must have room for. At u = 1/3 the weights are 8/27, 12/27, 6/27
// and 1/27; they add up to 1, so no division follows. n must be above 0.
void Bernstein(const QuadCtrlPoint_Z& cp, s32 n, Vec3f* out) {
    for (s32 j = 0; j <= n; ++j) {
        const f32 v = f32(j) / f32(n), sv = 1.0f - v;
        const f32 bv[4] = {sv * sv * sv, 3.0f * v * sv * sv, 3.0f * v * v * sv, v * v * v};
        for (s32 i = 0; i <= n; ++i) {
            const f32 u = f32(i) / f32(n), su = 1.0f - u;
            const f32 bu[4] = {su * su * su, 3.0f * u * su * su, 3.0f * u * u * su, u * u * u};
            f32 x = 0.0f, y = 0.0f, z = 0.0f;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    const f32 w = bv[r] * bu[c];
                    const Vec4f& p = cp.Pt[4 * r + c];
                    x += w * p.x, y += w * p.y, z += w * p.z;
                }
            out[j * (n + 1) + i] = Vec3f(x, y, z);
        }
    }
}

// Argument: the level (3: 16 vertices, 8: 81).
void BM_ForwardDifferencing(benchmark::State& state) {
    const s32 n = s32(state.range(0)), nv = (n + 1) * (n + 1);
    QuadCtrlPoint_Z cp = Controls();
    Vec3f out[81], ref[81];
    for (auto _ : state) {
        // Makes the compiler treat cp as changed on each pass, so the evaluation can't be moved
        // out of the loop.
        benchmark::DoNotOptimize(cp);
        SurfaceGC_Z::ForwardDifferences(cp, n, out);
        benchmark::DoNotOptimize(out);
    }
    // Compares the last timed result point by point, so both methods must write the grid in the
    // same row order.
    Bernstein(cp, n, ref);
    f32 diff = 0.0f;
    for (int i = 0; i < nv; ++i)
        diff = std::max({diff, std::fabs(out[i].x - ref[i].x), std::fabs(out[i].y - ref[i].y), std::fabs(out[i].z - ref[i].z)});
    state.counters["max_diff"] = f64(diff);
    state.SetItemsProcessed(state.iterations() * nv);
}
BENCHMARK(BM_ForwardDifferencing)->Arg(3)->Arg(8);

void BM_BernsteinPerVertex(benchmark::State& state) {
    const s32 n = s32(state.range(0)), nv = (n + 1) * (n + 1);
    QuadCtrlPoint_Z cp = Controls();
    Vec3f out[81];
    for (auto _ : state) {
        benchmark::DoNotOptimize(cp);
        Bernstein(cp, n, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * nv);
}
BENCHMARK(BM_BernsteinPerVertex)->Arg(3)->Arg(8);

}  // namespace

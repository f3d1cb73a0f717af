// Particle drawing: 5,000 particles of one element (the items of its entry in the particle pool)
// written as camera-space quads into the element's display list (big-endian vertex format 4, colour
// bytes clamped, the header and padding) by ParticlesGCData_Z::Draw, against a plain loop doing the
// same corner maths into a native float array. The element is blended, so its list is pushed to the
// deferred list (emptied each iteration) and nothing is rasterised.
// BM_PoolFillEmpty: the particle pool's fetch, AllocEle and ReleaseEle filling and emptying 100
// entries of 256 a frame, against BM_PlainFreeListFillEmpty, the same lists on a plain index free
// list; the pool must reach at least 0.8x its throughput and allocates nothing after the growth.
// BM_PoolReclaim: one pass taking back the items of 100 idle entries for a new one.
// BM_PoolMinimize: the display-list cache's Minimize over 4,000 old entries of one item each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCParticlesManager_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Engine/Wii/ParticlesGCData_Z.h"

namespace {

constexpr int kParticles = 5000;

struct Scene {
    ClassManager_Z registry;
    std::unique_ptr<GCRenderer_Z> R;
    Material_ZHdl mat;
    Particles_Z object;
    std::unique_ptr<ParticlesGCData_Z> data;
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
        gData.GCParticlesMgr = new GCParticlesManager_Z;
        gData.ParticlesMgr = new ParticlesManager_Z;
        mat = registry.NewObject("Material_Z");
        Material_Z* m = mat;
        m->RdrFlags = MAT_BLENDED;
        object.Elements.Add();
        object.Elements[0].Material = mat;
        object.Elements[0].MaxQuantity = kParticles;
        data = std::make_unique<ParticlesGCData_Z>();
        data->Particles = &object;
        data->CloneEle(object.Elements, Sphere_Z(Vec3f(0, 0, 0), 1.0f));
        ParticlesManager_Z& pm = *gData.ParticlesMgr;
        ParticlesDataEle_Z& e = data->DataEles[0];
        ParticlesManager_Z::Entry* entry = pm.UpdateObjectEntry(e.DataHdl);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> at(-10.0f, 10.0f), unit(0.0f, 1.0f);
        for (int i = 0; i < kParticles && entry; ++i) {
            _ParticleElement_Z& p = pm.Items[entry->AllocEle()];
            p = _ParticleElement_Z{};
            p.DrawPos = Vec3f(at(rng), at(rng), 20.0f + at(rng));
            p.Angle = 6.28f * unit(rng);
            p.SizeX = 0.5f + unit(rng), p.SizeY = 0.5f + unit(rng);
            p.Color = Vec4f(unit(rng) * 1.5f, unit(rng) * 1.5f, unit(rng) * 1.5f, unit(rng) * 1.5f);
        }
        e.SphList[0].First = entry ? entry->First : s16(-1);
        e.SphList[0].Nb = kParticles;
        e.SphList[0].Sph = Sphere_Z(Vec3f(0, 0, 20), 20.0f);
        info.ViewMatrix.SetIdentity();
        info.ViewMatrix.m[3][0] = 0.5f;
    }
    ~Scene() {
        data.reset();
        delete gData.ParticlesMgr;
        gData.ParticlesMgr = nullptr;
        delete gData.GCParticlesMgr;
        gData.GCParticlesMgr = nullptr;
        gData.MainRdr = nullptr;
        R.reset();
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        gData.ClassMgr = nullptr;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_ParticleLists(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        s.data->Draw(s.info);
        s.R->PrimList.Empty();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    state.counters["written"] = f64(s.data->WrittenParticles);
}
BENCHMARK(BM_ParticleLists)->Unit(benchmark::kMicrosecond);

struct PlainVertex {
    f32 x, y, z;
    u8 rgba[4];
    f32 s, t;
};

u8 Byte(f32 v) { return u8(v >= 1.0f ? 255.0f : v > 0.0f ? 255.0f * v : 0.0f); }

// The same corners, colours and texture coordinates into a native array.
void BM_PlainCornerLoop(benchmark::State& state) {
    Scene& s = TheScene();
    const ParticlesManager_Z::Item* rec = gData.ParticlesMgr->Items.GetArrayPtr();
    const s16 first = s.data->DataEles[0].SphList[0].First;
    const Mat4x4& V = s.info.ViewMatrix;
    std::vector<PlainVertex> out(4 * kParticles);
    static const f32 xy[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    static const f32 st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Material_Z* m = s.mat;
    const f32 base[4] = {m->Diffuse.r + m->Combiner[0], m->Diffuse.g + m->Combiner[1], m->Diffuse.b + m->Combiner[2], m->Diffuse.a};
    const Vec3f A(0.0f, 1.0f, 0.0f), B(1.0f, 0.0f, 0.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&A);
        benchmark::DoNotOptimize(&B);
        PlainVertex* o = out.data();
        for (int i = 0, idx = first; i < kParticles; ++i) {
            const ParticlesManager_Z::Item& p = rec[idx];
            idx = p.Next;
            const f32 sn = O_Sin(p.Angle), cs = O_Cos(p.Angle);
            Vec3f c = V * p.DrawPos;
            c.z = -c.z;
            if (c.z >= 0.0f) continue;
            const u8 rgba[4] = {Byte(p.Color.x * base[0]), Byte(p.Color.y * base[1]), Byte(p.Color.z * base[2]),
                                Byte(p.Color.w * base[3])};
            for (int j = 0; j < 4; ++j) {
                const f32 X = xy[j][0] * p.SizeX, Y = xy[j][1] * p.SizeY;
                const f32 u = X * cs + Y * sn, v = Y * cs - X * sn;
                // Along the element's two camera-space axes (here the screen's), as the engine does.
                o->x = c.x + B.x * u + A.x * v, o->y = c.y + B.y * u + A.y * v, o->z = c.z + B.z * u + A.z * v;
                for (int k = 0; k < 4; ++k) o->rgba[k] = rgba[k];
                o->s = st[j][0], o->t = st[j][1];
                ++o;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainCornerLoop)->Unit(benchmark::kMicrosecond);

void BM_PoolMinimize(benchmark::State& state) {
    Scene& s = TheScene();
    (void)s;
    u64 released = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GCParticlesManager_Z pool;
        for (int i = 0; i < 4000; ++i) {
            const s32 h = pool.NewObjectEntry(1);
            bool made = false;
            pool.UpdateObjectEntry(h, &made);
        }
        pool.Update(5.0f);  // every entry older than the minimum age
        state.ResumeTiming();
        pool.Minimize();
        state.PauseTiming();
        for (int i = 0; i < pool.Entries.GetSize(); ++i) released += pool.Entries[i].State == GCParticlesManager_Z::STATE_RESERVED;
        state.ResumeTiming();
    }
    state.counters["released_per_call"] = f64(released) / f64(state.iterations());
}
BENCHMARK(BM_PoolMinimize)->Unit(benchmark::kMicrosecond);

constexpr int kEntries = 100;
constexpr s16 kPerEntry = 256;

void BM_PoolFillEmpty(benchmark::State& state) {
    ParticlesManager_Z pool;
    s32 h[kEntries];
    for (s32& x : h) x = pool.NewObjectEntry(kPerEntry);
    u64 growths = 0;
    const void* array = nullptr;
    u64 moved = 0;
    for (auto _ : state) {
        for (s32 x : h) {
            bool reallocated = false;
            ParticlesManager_Z::Entry* e = pool.UpdateObjectEntry(x, &reallocated);
            growths += reallocated;
            for (int k = 0; k < kPerEntry; ++k) benchmark::DoNotOptimize(e->AllocEle());
            while (e->First >= 0) e->ReleaseEle(e->First);
        }
        moved += array && array != pool.Items.GetArrayPtr();
        array = pool.Items.GetArrayPtr();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntries * kPerEntry);
    state.counters["first_fetches"] = f64(growths);
    state.counters["array_moves_after_growth"] = f64(moved);
}
BENCHMARK(BM_PoolFillEmpty)->Unit(benchmark::kMicrosecond);

// The same lists on a plain index free list over records of the same size: per list a free stack
// and a doubly linked used list.
void BM_PlainFreeListFillEmpty(benchmark::State& state) {
    struct Node {
        _ParticleElement_Z Record;
        s16 Prev, Next;
    };
    struct List {
        s16 First = -1, Last = -1, FreeTop = -1;
    };
    std::vector<Node> nodes(size_t(kEntries) * kPerEntry);
    List lists[kEntries];
    for (int l = 0; l < kEntries; ++l)
        for (int k = 0; k < kPerEntry; ++k) {
            const s16 i = s16(l * kPerEntry + k);
            nodes[size_t(i)].Next = lists[l].FreeTop;
            lists[l].FreeTop = i;
        }
    for (auto _ : state) {
        for (List& L : lists) {
            for (int k = 0; k < kPerEntry; ++k) {
                const s16 i = L.FreeTop;
                L.FreeTop = nodes[size_t(i)].Next;
                nodes[size_t(i)].Prev = L.Last;
                nodes[size_t(i)].Next = -1;
                if (L.Last >= 0) nodes[size_t(L.Last)].Next = i;
                else L.First = i;
                L.Last = i;
                benchmark::DoNotOptimize(i);
            }
            while (L.First >= 0) {
                const s16 i = L.First;
                Node& n = nodes[size_t(i)];
                L.First = n.Next;
                if (n.Next >= 0) nodes[size_t(n.Next)].Prev = -1;
                else L.Last = -1;
                n.Next = L.FreeTop;
                L.FreeTop = i;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntries * kPerEntry);
}
BENCHMARK(BM_PlainFreeListFillEmpty)->Unit(benchmark::kMicrosecond);

// One reclaim pass: 100 idle entries of 256 give their items to a new entry of 25,600.
void BM_PoolReclaim(benchmark::State& state) {
    u64 reclaimed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ParticlesManager_Z pool;
        for (int i = 0; i < kEntries; ++i) pool.UpdateObjectEntry(pool.NewObjectEntry(kPerEntry));
        pool.Update(3.0f);
        const s32 big = pool.NewObjectEntry(s16(kEntries * kPerEntry));
        state.ResumeTiming();
        benchmark::DoNotOptimize(pool.UpdateObjectEntry(big));
        state.PauseTiming();
        for (int i = 0; i < pool.Entries.GetSize(); ++i) reclaimed += pool.Entries[i].State == ParticlesManager_Z::STATE_RESERVED;
        state.ResumeTiming();
    }
    state.counters["reclaimed_per_pass"] = f64(reclaimed) / f64(state.iterations());
}
BENCHMARK(BM_PoolReclaim)->Unit(benchmark::kMicrosecond);

}  // namespace

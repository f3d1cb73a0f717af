// Particle drawing: 5,000 particles of one element written as camera-space quads into the element's
// display list (big-endian vertex format 4, colour bytes clamped, the header and padding) by
// ParticlesGCData_Z::Draw, against a plain loop doing the same corner maths into a native float
// array. The element is blended, so its list is pushed to the deferred list (emptied each
// iteration) and nothing is rasterised. BM_PoolMinimize: the display-list pool's Minimize over
// 4,000 old entries of one item each (the release stops at the pool's budget).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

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
        data = std::make_unique<ParticlesGCData_Z>();
        data->Particles = &object;
        data->CloneEle(object.Elements, Sphere_Z(Vec3f(0, 0, 0), 1.0f));
        ParticlesManager_Z& pm = *gData.ParticlesMgr;
        pm.NewEntry();
        pm.Records.SetSize(kParticles, false);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> at(-10.0f, 10.0f), unit(0.0f, 1.0f);
        for (int i = 0; i < kParticles; ++i) {
            ParticleRecord_Z& p = pm.Records[i];
            p = ParticleRecord_Z{};
            p.Pos = Vec3f(at(rng), at(rng), 20.0f + at(rng));
            p.Angle = 6.28f * unit(rng);
            p.SizeX = 0.5f + unit(rng), p.SizeY = 0.5f + unit(rng);
            for (f32& c : p.Color) c = unit(rng) * 1.5f;
            p.Next = s16(i + 1 < kParticles ? i + 1 : -1);
        }
        ParticlesDataEle_Z& e = data->Elements[0];
        e.Block = 0;
        e.Capacity = kParticles;
        e.Slots[0].First = 0;
        e.Slots[0].Count = kParticles;
        e.Slots[0].BSphere = Sphere_Z(Vec3f(0, 0, 20), 20.0f);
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
    const ParticleRecord_Z* rec = gData.ParticlesMgr->Records.GetArrayPtr();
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
        for (int i = 0, idx = 0; i < kParticles; ++i) {
            const ParticleRecord_Z& p = rec[idx];
            idx = p.Next;
            const f32 sn = O_Sin(p.Angle), cs = O_Cos(p.Angle);
            Vec3f c = V * p.Pos;
            c.z = -c.z;
            if (c.z >= 0.0f) continue;
            const u8 rgba[4] = {Byte(p.Color[0] * base[0]), Byte(p.Color[1] * base[1]), Byte(p.Color[2] * base[2]),
                                Byte(p.Color[3] * base[3])};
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
            const s32 h = pool.NewObjectEntry();
            bool made = false;
            pool.UpdateObjectEntry(h, &made);
        }
        pool.Update(5.0f);  // every entry older than the minimum age
        state.ResumeTiming();
        pool.Minimize();
        state.PauseTiming();
        for (int i = 0; i < pool.Entries.GetSize(); ++i) released += pool.Entries[i].State == GCParticlesManager_Z::STATE_EMPTY;
        state.ResumeTiming();
    }
    state.counters["released_per_call"] = f64(released) / f64(state.iterations());
}
BENCHMARK(BM_PoolMinimize)->Unit(benchmark::kMicrosecond);

}  // namespace

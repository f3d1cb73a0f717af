// The rope manager's frame:
//   - RopesFrame: Ropes_G::UpdateRopes over 50 soft ropes of 100 vertices (one segment each), one
//     of them excited (its spring moving), the others at rest;
//   - PlainExcitedOnly: a loop written here giving every rope its hidden test (the least a rope
//     at rest costs) and stepping only the excited segment's spring, blending its 98 inner
//     vertices (the goal: RopesFrame within 1.2x);
//   - SagSegment: the pull's V of a 100-vertex segment plus its spring step (Ropes_G::StepRope of
//     one rope), against PlainBlend, a per-vertex blend of rest and sagged positions (goal 1.3x);
//   - NearestRope: Ropes_G::GetNearestRopeFromPos over 200 ropes, against BruteNearest, a loop
//     over every vertex pair of every rope (goal: at least 20x faster);
//   - DrawFourViewports: Ropes_G::DrawRopes of 50 textured ropes of 100 vertices in four
//     viewports, 45 of them behind the camera (culled by its frustum), against DrawFiveVisible,
//     the same draw with only the five visible ropes listed (goal: within 1.2x);
// Counter "allocs": engine allocations in the timed frames (Tests/Support/ZAllocSpy.h): 0.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/Frustrum_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Game/Creatures/ObjRopes_G.h"
#include "Bench/PlainLoops.h"
#include "Game/Items/Ropes_G.h"
#include "Tests/Support/StripRecorder.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr s32 kVertices = 100;
constexpr f32 kDt = 1.0f / 60.0f;

// A soft rope of one slack segment along x at (0, y, z), listed.
std::unique_ptr<ObjRopes_G> BenchRope(f32 y, f32 z) {
    auto r = std::make_unique<ObjRopes_G>();
    r->Init();
    std::vector<Vec3f> pts;
    for (s32 i = 0; i < kVertices; ++i) pts.push_back(Vec3f(static_cast<f32>(i) * 0.05f, y, z));
    r->SetPoints(pts.data(), kVertices);
    r->Segments.SetSize(1, false);
    r->Segments[0] = ObjRopesSegment_G();
    r->Segments[0].First = 0;
    r->Segments[0].Last = kVertices - 1;
    r->Length = 0.05f * (kVertices - 1) * 1.2f;
    r->InitAllSegments();
    r->Rigidity = 0.5f;
    r->RopeType = ROPE_TYPE_ROPE;
    for (s32 i = 1; i + 1 < kVertices; ++i) r->Vertices[i].SagPos = r->Vertices[i].RestPos - Vec3f(0, 0.3f, 0);
    return r;
}

struct RopeSet {
    std::vector<std::unique_ptr<ObjRopes_G>> Ropes;
    explicit RopeSet(s32 n) {
        ObjRopes_G::Instances.Flush();
        for (s32 i = 0; i < n; ++i) Ropes.push_back(BenchRope(2.0f, static_cast<f32>(i) * 0.7f));
    }
    ~RopeSet() { ObjRopes_G::Instances.Flush(); }
    // Keeps the first rope's spring moving.
    void Excite() {
        ObjRopesSegment_G& s = Ropes[0]->Segments[0];
        s.Target = 0.5f;
        s.Active = 1;
        if (Abs(s.Velocity) < 0.01f) s.Velocity = 0.1f;
        Ropes[0]->Resting = 0;
    }
};

void RopesFrame(benchmark::State& state) {
    RopeSet set(50);
    ZAllocSpy spy;
    for (auto _ : state) {
        set.Excite();
        Ropes_G::UpdateRopes(kDt, nullptr);
        benchmark::DoNotOptimize(set.Ropes[0]->Vertices[50].Pos);
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
}
BENCHMARK(RopesFrame);

void PlainExcitedOnly(benchmark::State& state) {
    RopeSet set(50);
    for (auto _ : state) {
        set.Excite();
        plainloops::PlainRopeStep(set.Ropes, *set.Ropes[0], kVertices, kDt);
        ObjRopes_G& r = *set.Ropes[0];
        benchmark::DoNotOptimize(r.Vertices[50].Pos);
    }
}
BENCHMARK(PlainExcitedOnly);

void SagSegment(benchmark::State& state) {
    RopeSet set(1);
    ObjRopes_G& r = *set.Ropes[0];
    for (auto _ : state) {
        set.Excite();
        Ropes_G::StepRope(r, nullptr, false, kDt);
        benchmark::DoNotOptimize(r.Vertices[50].Pos);
    }
}
BENCHMARK(SagSegment);

void PlainBlend(benchmark::State& state) {
    RopeSet set(1);
    ObjRopes_G& r = *set.Ropes[0];
    f32 value = 0.3f;
    for (auto _ : state) {
        value = value > 0.9f ? 0.1f : value + 0.01f;
        for (s32 k = 1; k + 1 < kVertices; ++k) {
            ObjRopesVertex_G& v = r.Vertices[k];
            v.Pos = v.RestPos + (v.SagPos - v.RestPos) * value;
        }
        benchmark::DoNotOptimize(r.Vertices[50].Pos);
    }
}
BENCHMARK(PlainBlend);

void NearestRope(benchmark::State& state) {
    RopeSet set(200);
    const Vec3f pos(2.0f, 2.1f, 70.0f);
    ZAllocSpy spy;
    for (auto _ : state) {
        Vec3f at;
        benchmark::DoNotOptimize(Ropes_G::GetNearestRopeFromPos(pos, nullptr, 0.38f, ROPE_TYPE_ROPE, &at, true));
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
}
BENCHMARK(NearestRope);

void BruteNearest(benchmark::State& state) {
    RopeSet set(200);
    const Vec3f pos(2.0f, 2.1f, 70.0f);
    for (auto _ : state) {
        const ObjRopes_G* best = nullptr;
        f32 bestD2 = 0.38f * 0.38f;
        for (const auto& r : set.Ropes)
            for (s32 i = 0; i + 1 < r->GetPointCount(); ++i) {
                const Vec3f a = r->Vertices[i].Pos, d = r->Vertices[i + 1].Pos - a;
                const f32 d2 = d.GetNorm2();
                if (d2 < 1e-12f) continue;
                const f32 u = Clamp(((pos - a) * d) / d2, 0.0f, 1.0f);
                const f32 e = (a + d * u - pos).GetNorm2();
                if (e < bestD2) bestD2 = e, best = r.get();
            }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BruteNearest);

// The drawn ropes: a material of the class manager (made once for the program), ropes of 100
// vertices along x, the visible ones ahead of an identity camera, the others behind it.
struct DrawnRopes {
    std::vector<std::unique_ptr<ObjRopes_G>> Ropes;
    StripRecorder Rec;
    RopeView_G View;
    Frustrum_Z Frustum;

    static MaterialAnim_ZHdl SharedMaterial() {
        static MaterialAnim_ZHdl material;
        if (material.IsValid()) return material;
        MathInitTables();
        if (!gData.ClassMgr) gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("Material_Z")) < 0) c.RegisterClass("Material_Z", "BaseObject_Z", MaterialGC_Z::NewObject);
        if (c.GetClassIndex(Name_Z("MaterialAnim_Z")) < 0) c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        Material_Z* m = static_cast<Material_Z*>(c.NewObject(Name_Z("Material_Z")).GetPtr());
        MaterialAnim_Z* a = static_cast<MaterialAnim_Z*>(c.NewObject(Name_Z("MaterialAnim_Z")).GetPtr());
        *a->GetMaterial() = Material_ZHdl(m->GetHandle());
        material = MaterialAnim_ZHdl(a->GetHandle());
        return material;
    }

    DrawnRopes(s32 visible, s32 hidden) {
        const MaterialAnim_ZHdl material = SharedMaterial();
        ObjRopes_G::Instances.Flush();
        for (s32 i = 0; i < visible + hidden; ++i) {
            const bool ahead = i < visible;
            const f32 z = ahead ? 4.0f + static_cast<f32>(i) : -4.0f - static_cast<f32>(i);
            auto r = std::make_unique<ObjRopes_G>();
            r->Init();
            std::vector<Vec3f> pts;
            for (s32 k = 0; k < kVertices; ++k) pts.push_back(Vec3f(-2.5f + static_cast<f32>(k) * 0.05f, 0.5f, z));
            r->SetPoints(pts.data(), kVertices);
            r->Segments.SetSize(1, false);
            r->Segments[0] = ObjRopesSegment_G();
            r->Segments[0].First = 0;
            r->Segments[0].Last = kVertices - 1;
            r->RopeType = ROPE_TYPE_ROPE;
            r->Material = material;
            r->Sphere = Sphere_Z(Vec3f(0, 0.5f, z), 2.5f);
            Ropes.push_back(std::move(r));
        }
        Mat4x4 id;
        id.SetIdentity();
        Frustum.Near = 0.1f;
        Frustum.Far = Frustum.OccludedFar = 100.0f;
        Frustum.Planes.BuildFrustrum(id, Vec3f(0, 0, 0), 1.0f, 1.0f, Frustum.Near, Frustum.Far);
        Rec.Reserve(4096, 4096 * 14);
        View.Rdr = &Rec;
        View.View = id;
        View.Frustum = &Frustum;
        View.TanHalfFov = 0.4f;
    }
    ~DrawnRopes() { ObjRopes_G::Instances.Flush(); }
    void Frame() {
        Rec.Clear();
        for (s32 vp = 0; vp < 4; ++vp) Ropes_G::DrawRopes(View);
    }
};

void DrawFourViewports(benchmark::State& state) {
    DrawnRopes set(5, 45);
    set.Frame();
    ZAllocSpy spy;
    for (auto _ : state) {
        set.Frame();
        benchmark::DoNotOptimize(set.Rec.Strips.size());
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.counters["strips"] = static_cast<double>(set.Rec.Strips.size());
}
BENCHMARK(DrawFourViewports);

void DrawFiveVisible(benchmark::State& state) {
    DrawnRopes set(5, 0);
    set.Frame();
    for (auto _ : state) {
        set.Frame();
        benchmark::DoNotOptimize(set.Rec.Strips.size());
    }
    state.counters["strips"] = static_cast<double>(set.Rec.Strips.size());
}
BENCHMARK(DrawFiveVisible);

}  // namespace

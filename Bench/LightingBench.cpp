// The console lighting of each drawn object: GCRenderer_Z::SetLights for 10,000 draws with three
// omni lights each (a point, a spot and a point; no light map, no fog), against a plain loop that
// fills the same four GXLightObj (directional light and three omni lights, with the same
// transforms and attenuation coefficients) and loads them with the ambient colour.
// "gx_calls_per_draw" counts the recorded graphics calls one SetLights makes.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/GXHost.h"

namespace {

// Both benchmarks walk the node list of one Scene, which the first call to TheScene builds before
// any timing starts. BM_SetLights changes only info.CurNode between calls, so the light and the
// omni selection stay as the constructor left them. BM_PlainLightObjects reads the same light,
// frusts and renderer matrix, but computes each light object itself and issues the GX calls
// directly.
constexpr int kDraws = 10000;
constexpr int kOmnis = 3;

// info points into records, and records point into frusts, so a Scene has to stay at one address
// for its whole life.
struct Scene {
    ClassManager_Z registry;
    std::unique_ptr<GCRenderer_Z> R;
    std::vector<Node_Z*> drawn;
    Omni_Z* omnis[kOmnis] = {};
    OmniFrust_Z frusts[kOmnis];
    OmniStruct_Z records[kOmnis];
    LightData_Z light;
    DrawInfo_Z info;
    Mat4x4 view;

    Scene() {
        MathInitTables();
        // Set before the first object or the renderer is made, and cleared by the destructor only
        // after both are gone.
        gData.ClassMgr = &registry;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        registry.RegisterClass("Node_Z", "ResourceObject_Z", Node_Z::NewObject);
        registry.RegisterClass("Omni_Z", "ResourceObject_Z", Omni_Z::NewObject);
        R = std::make_unique<GCRenderer_Z>();
        R->Init(640, 480);
        view.SetIdentity();
        view.m[3][0] = 1.0f, view.m[3][2] = 20.0f;
        R->SetWorldToCam(view);
        // The fixed seed repeats the layout from run to run of one build. The at(rng) calls inside
        // one argument list have no fixed order, so another compiler may place the nodes
        // differently.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> at(-20.0f, 20.0f);
        // Heights shrink to -2..2, so no drawn node lies above the omnis, which sit at y = 2 with
        // their axes pointing down.
        for (int i = 0; i < kDraws; ++i) drawn.push_back(New(Vec3f(at(rng), at(rng) * 0.1f, at(rng)), 1.0f));
        for (int i = 0; i < kOmnis; ++i) {
            Omni_Z* o = static_cast<Omni_Z*>(registry.NewObject("Omni_Z").GetPtr());
            if (i == 1) o->EnableFlag(OMNI_SPOT);
            o->SetConeAngle(0.6f);
            o->SetStart(1.0f + f32(i));
            o->SetEnd(8.0f + f32(i));
            o->SetColor(Vec3f(0.8f, 0.5f, 0.25f * f32(i + 1)));
            o->Changed();
            Node_Z* n = New(Vec3f(at(rng), 2.0f, at(rng)), 1.5f);
            omnis[i] = o;
            frusts[i] = OmniFrust_Z{};
            // The position is copied, so moving the node afterwards would leave the frust behind.
            frusts[i].Pos = Vec4f(n->GetWorldTranslation().x, n->GetWorldTranslation().y, n->GetWorldTranslation().z, 1.0f);
            frusts[i].Axis = Vec4f(0.0f, -1.0f, 0.0f, 0.0f);
            frusts[i].Node = n;
            frusts[i].Omni = o;
            records[i] = OmniStruct_Z{};
            records[i].Frust = &frusts[i];
            info.SelOmnis[i] = &records[i];
        }
        info.NbSelOmnis = kOmnis;
        light.SetDir(Vec3f(0.0f, 0.8f, 0.6f));
        light.SetColor(Vec3f(1.0f, 0.9f, 0.7f));
        light.SetAmbiant(Vec3f(0.2f, 0.2f, 0.3f));
        light.LightFlags = 0;
        info.Light = &light;
    }
    Node_Z* New(const Vec3f& t, f32 scale) {
        Node_Z* n = static_cast<Node_Z*>(registry.NewObject("Node_Z").GetPtr());
        n->SetTranslation(t);
        n->SetScale(scale);
        n->Changed();
        n->Update();
        return n;
    }
    ~Scene() {
        R.reset();
        // New keeps no list of what it makes, so the whole registry is scanned; free slots have a
        // null ObjPtr.
        for (u32 i = 0; i < registry.GetCapacity(); ++i)
            if (registry.GetRecord(i).ObjPtr) registry.DeleteHandle(registry.GetRecordHandle(i));
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        gData.ClassMgr = nullptr;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_SetLights(benchmark::State& state) {
    Scene& s = TheScene();
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    for (auto _ : state) {
        u32 translucent = 0;
        for (Node_Z* n : s.drawn) {
            s.info.CurNode = n;
            translucent += s.R->SetLights(s.info, white);
        }
        benchmark::DoNotOptimize(translucent);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    // Recording is on for one extra call after the timed loop, so it adds nothing to the measured
    // time. The count is for the last node drawn.
    GXHostClearRecord();
    GXHostRecord(true);
    s.R->SetLights(s.info, white);
    GXHostRecord(false);
    state.counters["gx_calls_per_draw"] = f64(GXHostRecorded().size());
    GXHostClearRecord();
}
BENCHMARK(BM_SetLights)->Unit(benchmark::kMillisecond);

// Scales by k, clamps to 0..255 and truncates: with k = 1.3, 0.5 gives 165.75 and so 165, while
// 0.8 gives 265.2 and so 255. A NaN fails both comparisons and becomes 0.
GXColor Bytes(const Vec3f& c, f32 k) {
    auto b = [k](f32 v) {
        const f32 x = k * 255.0f * v;
        return u8(x >= 255.0f ? 255.0f : x > 0.0f ? x : 0.0f);
    };
    return GXColor{b(c.x), b(c.y), b(c.z), 255};
}

// The same four light objects, filled and loaded by a straightforward loop.
void BM_PlainLightObjects(benchmark::State& state) {
    Scene& s = TheScene();
    const Mat4x4& w2c = s.R->WorldToCam;
    GXLightObj lights[1 + kOmnis];
    for (auto _ : state) {
        for (Node_Z* n : s.drawn) {
            const Vec3f o = n->GetWorldTranslation(), d = s.light.GetDir();
            // The directional light becomes a light placed 1000 units from the node along its
            // direction, here offset by (0, 800, 600), so its position is recomputed for each
            // node.
            const Vec3f p = w2c * Vec3f(o.x + 1000.0f * d.x, o.y + 1000.0f * d.y, o.z + 1000.0f * d.z);
            Vec3f dir;
            w2c.MulWithoutTrans(d, dir);
            dir.Normalize();
            GXSetChanAmbColor(GX_COLOR1A1, Bytes(s.light.GetAmbiant(), 1.0f));
            GXInitLightColor(&lights[0], Bytes(s.light.GetColor(), 1.0f));
            GXInitLightPos(&lights[0], p.x, p.y, p.z);
            GXInitLightDir(&lights[0], dir.x, dir.y, dir.z);
            // Constant angle and distance terms: no falloff.
            GXInitLightAttn(&lights[0], 1, 0, 0, 1, 0, 0);
            GXLoadLightObjImm(&lights[0], GX_LIGHT0);
            for (int i = 0; i < kOmnis; ++i) {
                const OmniFrust_Z& f = s.frusts[i];
                GXLightObj& l = lights[1 + i];
                const Vec3f q = w2c * Vec3f(f.Pos.x, f.Pos.y, f.Pos.z);
                GXInitLightPos(&l, q.x, q.y, q.z);
                // Radii grow with the omni node's scale: for omni 0, 1.5 * 1 = 1.5 and 1.5 * 8 =
                // 12.
                const f32 sc = f.Node->GetWorldScale(), r1 = sc * f.Omni->GetStart(), r2 = sc * f.Omni->GetEnd();
                Vec3f axis;
                w2c.MulWithoutTrans(Vec3f(f.Axis.x, f.Axis.y, f.Axis.z), axis);
                axis.Normalize();
                // Each branch sets both the angle and the distance coefficients, so nothing
                // remains from the previous draw. The cone angle goes from radians to degrees: 0.6
                // becomes about 34.4.
                if (f.Omni->GetFlags() & OMNI_SPOT) {
                    GXInitLightSpot(&l, f.Omni->GetConeAngle() * 57.29578f, GX_SP_SHARP);
                    GXInitLightDistAttn(&l, r2, 0.2f, GX_DA_STEEP);
                    GXInitLightColor(&l, Bytes(f.Omni->GetLitColor(), 1.3f));
                } else {
                    // Full brightness falls at distance r1: for omni 0 the numerator is 27 + 40.5
                    // = 67.5, and 18 * 1.5 + 18 * 2.25 is also 67.5. At r2 = 12 it is 67.5 / 2808,
                    // about 0.024.
                    GXInitLightAttn(&l, r2 * r1 * r1 + r2 * r1 * r1 * r1, 0, 0, 0, r1 * r2, r1 * r2);
                    GXInitLightColor(&l, Bytes(f.Omni->GetLitColor(), 1.0f));
                }
                GXInitLightDir(&l, axis.x, axis.y, axis.z);
                // Light ids are single bits, so shifting GX_LIGHT1 by 2 gives GX_LIGHT3.
                GXLoadLightObjImm(&l, GXLightID(GX_LIGHT1 << i));
            }
        }
        benchmark::DoNotOptimize(lights);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_PlainLightObjects)->Unit(benchmark::kMillisecond);

}  // namespace

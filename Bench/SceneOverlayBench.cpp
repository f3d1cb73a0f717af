// The scene overlays' frames, their ageing and their draws in 4 viewports:
//   - PromptsAndPrints: 200 action prompts (their sparkles running) and 128 footprints drawn by
//     ActionHelper_G and FootPrints_G into the strip recorder;
//   - PlainPromptsAndPrints: a loop written here that ages a timer per sparkle and footprint, makes
//     the same frustum tests on the same points and hands the recorder as many strips of four
//     vertices.
// Goals: the overlays within 1.5 times the plain loop; no engine allocation in the timed frames
// (counter "allocs", Tests/Support/ZAllocSpy.h); the strips drawn per frame in counter "strips".
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Scene/Frustrum_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Interface/FootPrints_G.h"
#include "Tests/Support/LevelObjectsFixture.h"
#include "Tests/Support/StripRecorder.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr s32 kPrompts = 200;
constexpr s32 kViewports = 4;
constexpr f32 kDt = 1.0f / 50.0f;

struct OverlayPrompts : ActionHelper_G {
    BaseInGameDatas_G* SharedHud() override { return nullptr; }
    const Fonts_Z* BigFont() override { return nullptr; }
};
struct OverlayPrints : FootPrints_G {
    BaseInGameDatas_G* Hud = nullptr;
    BaseInGameDatas_G* SharedHud() override { return Hud; }
};

struct OverlayBench : LevelObjectsTest {
    void TestBody() override {}
    void Up() {
        SetUp();
        InitRandom(7);
        Prompts = std::make_unique<OverlayPrompts>();
        Prints = std::make_unique<OverlayPrints>();
        Prints->Hud = Hud();
        Mat = std::make_unique<Material_Z>();
        if (Prints->Hud) Prints->Hud->InterfaceTextures[FOOTPRINTS_TEXTURE] = Material_ZHdl(Mat->GetHandle());
        std::vector<LevelObjectEntry> list;
        Names.reserve(kPrompts);  // the entries keep the names' characters
        for (s32 i = 0; i < kPrompts; ++i) {
            Names.push_back("PROMPT" + std::to_string(i));
            const Vec3f at(4.0f * Random() - 2.0f, 2.0f * Random() - 1.0f, 0.5f + 2.0f * Random());
            list.push_back({Names.back().c_str(), nullptr, LevelObjectEntry::NODE, nullptr, nullptr, at});
        }
        Build(list);
        for (const std::string& n : Names) {
            ActionHelperInfos info;
            info.Node = H(Named(n));
            Prompts->AddActionHelper(info);
            Points.push_back(Named(n)->GetWorldTranslation());
        }
        for (s32 i = 0; i < FootPrints_G::MaxParts; ++i) {
            FootPrintsPart p;
            p.Pos = Vec3f(0.1f * static_cast<f32>(i % 16) - 0.8f, -0.5f, 1.0f + 0.1f * static_cast<f32>(i / 16));
            p.LifeTime = 1e9f;
            p.HalfSize = 0.016f;
            p.Calc3DParams(Vec3f(0, 1, 0), Vec3f(0, 0, 1));
            Prints->AddFootPrintsPart(p);
        }
        Mat4x4 world;
        world.SetIdentity();
        Frustum.Planes.BuildFrustrum(world, Vec3f(0, 0, 0), 1.0f, 1.0f, 0.1f, 100.0f);
        Frustum.Near = 0.1f;
        Frustum.Far = Frustum.OccludedFar = 100.0f;
        for (s32 v = 0; v < kViewports; ++v) {
            Views[v].SetIdentity();
            // (The prompts' on-screen state is shared by the viewports: they see the same prompts.)
            Views[v].SetMatrixTrans(Vec3f(0.0f, 0.0f, 0.001f * static_cast<f32>(v)));
        }
        // Warm: the sparkles alive, the recorder's room taken.
        Rec.Reserve(8192, 32768);
        for (s32 f = 0; f < 100; ++f) Frame();
        PlainAges.assign(static_cast<size_t>(kPrompts * 6 + FootPrints_G::MaxParts), 1.0f);
    }
    void Down() {
        if (Prints->Hud) Prints->Hud->InterfaceTextures[FOOTPRINTS_TEXTURE] = Material_ZHdl();
        Prompts.reset();
        Prints.reset();
        Mat.reset();
        TearDown();
    }
    // One frame: the ageing, then the draws.
    void Frame() {
        Rec.Clear();
        Prompts->Update(kDt);
        Prints->Update(kDt);
        for (s32 v = 0; v < kViewports; ++v) {
            Prompts->DrawWith(&Rec, Views[v], &Frustum);
            Sparkles[v] = Prompts->LastSparkles;
            Prints->DrawWith(&Rec, Views[v]);
        }
    }
    // The same frustum tests and as many strips of four vertices (the overlay's last sparkle
    // counts spread over the visible points), from a loop of its own.
    void PlainFrame() {
        Rec.Clear();
        // The ageing: a timer per sparkle and per footprint.
        for (f32& a : PlainAges) a = a > kDt ? a - kDt : 1.0f;
        Vertex3D q[4] = {};
        for (s32 v = 0; v < kViewports; ++v) {
            Visible.clear();
            for (const Vec3f& w : Points) {
                const Vec3f p = Views[v] * w;
                if (p.GetNorm2() > 9.0f) continue;
                u32 flags = 0;
                if (!SphereVsFrustrum(Frustum, Sphere_Z(p, 0.1f), flags)) continue;
                Visible.push_back(p);
            }
            const s32 n = static_cast<s32>(Visible.size());
            for (s32 i = 0; i < n; ++i) {
                const Vec3f& p = Visible[static_cast<size_t>(i)];
                const s32 strips = Sparkles[v] / n + (i < Sparkles[v] % n ? 1 : 0);
                for (s32 s = 0; s < strips; ++s) {
                    for (s32 k = 0; k < 4; ++k) q[k] = Vertex3D{p.x + 0.01f * k, p.y, p.z, 0, 0.2f, 0.2f, 0.5f, 1, 0, 0};
                    Rec.DrawStrip(q, 2, true);
                }
            }
            for (s32 i = 0; i < Prints->GetNbParts(); ++i) {
                const Vec3f c = Views[v] * Prints->GetPart(i).Pos;
                for (s32 k = 0; k < 4; ++k) q[k] = Vertex3D{c.x + 0.01f * k, c.y, c.z, 0, 0.5f, 0.5f, 0.5f, 1, 0, 0};
                Rec.DrawStrip(q, 2, true);
            }
        }
    }
    s32 Sparkles[kViewports] = {};
    std::vector<Vec3f> Visible;
    std::vector<f32> PlainAges;
    std::unique_ptr<OverlayPrompts> Prompts;
    std::unique_ptr<OverlayPrints> Prints;
    std::unique_ptr<Material_Z> Mat;
    std::vector<std::string> Names;
    std::vector<Vec3f> Points;
    Frustrum_Z Frustum;
    Mat4x4 Views[kViewports];
    StripRecorder Rec;
};

void PromptsAndPrints(benchmark::State& state) {
    OverlayBench b;
    b.Up();
    ZAllocSpy spy;
    for (auto _ : state) b.Frame();
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.counters["strips"] = static_cast<double>(b.Rec.Strips.size());
    b.Down();
}
BENCHMARK(PromptsAndPrints);

void PlainPromptsAndPrints(benchmark::State& state) {
    OverlayBench b;
    b.Up();
    b.Visible.reserve(kPrompts);
    for (auto _ : state) b.PlainFrame();
    state.counters["strips"] = static_cast<double>(b.Rec.Strips.size());
    b.Down();
}
BENCHMARK(PlainPromptsAndPrints);
}  // namespace

// The scene overlays' frames, their ageing and their draws in 4 viewports:
//   - PromptsAndPrints: 200 action prompts (their sparkles running) and 128 footprints drawn by
//     ActionHelper_G and FootPrints_G into the strip recorder;
//   - PlainPromptsAndPrints: a loop written here over plain arrays (the prompts' points, their
//     sparkles' places, turns, sizes and fades, the footprints' centres and axes) that ages a timer
//     per sparkle and footprint, makes the same frustum tests on the same points and hands the
//     recorder the same strips: each live sparkle's turned billboard quad around its pulled point,
//     each footprint's quad on the ground, in camera space.
// Goals: the overlays within 1.5 times the plain loop; no engine allocation in the timed frames
// (counter "allocs", Tests/Support/ZAllocSpy.h); the mean strips drawn per frame in counter "strips".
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
    void RegisterMore(ClassManager_Z& c) override {
        LevelObjectsTest::RegisterMore(c);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
    }
    void Up() {
        SetUp();
        InitRandom(7);
        Prompts = std::make_unique<OverlayPrompts>();
        Prints = std::make_unique<OverlayPrints>();
        Prints->Hud = Hud();
        std::vector<LevelObjectEntry> list;
        Names.reserve(kPrompts);  // the entries keep the names' characters
        for (s32 i = 0; i < kPrompts; ++i) {
            Names.push_back("PROMPT" + std::to_string(i));
            const Vec3f at(4.0f * Random() - 2.0f, 2.0f * Random() - 1.0f, 0.5f + 2.0f * Random());
            list.push_back({Names.back().c_str(), nullptr, LevelObjectEntry::NODE, nullptr, nullptr, at});
        }
        Build(list);
        // The footprints' picture: a material of the registry (a handle the HUD's row can hold).
        if (Prints->Hud) Prints->Hud->InterfaceTextures[FOOTPRINTS_TEXTURE] = Material_ZHdl(gData.ClassMgr->NewObject(Name_Z("Material_Z"), Name_Z("FOOTPRINTS")));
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
        TakePlainArrays();
    }
    void Down() {
        if (Prints->Hud) Prints->Hud->InterfaceTextures[FOOTPRINTS_TEXTURE] = Material_ZHdl();
        Prompts.reset();
        Prints.reset();
        TearDown();
    }
    // One frame: the ageing, then the draws.
    void Frame() {
        Rec.Clear();
        Prompts->Update(kDt);
        Prints->Update(kDt);
        for (s32 v = 0; v < kViewports; ++v) {
            Prompts->DrawWith(&Rec, Views[v], &Frustum);
            Prints->DrawWith(&Rec, Views[v]);
        }
    }
    // The plain arrays, taken from the overlays once warm: the points, each sparkle's place, turn,
    // size, fade and life, each footprint's quad. A plain sparkle lives its life, waits a second
    // (the mean of the overlay's waits) and lives again, so as many are drawn as the overlay draws.
    void TakePlainArrays() {
        PlainSparkles.clear();
        for (s32 i = 0; i < Prompts->GetNbActionHelpers(); ++i)
            for (const SubParticlesActionHelper& k : Prompts->GetActionHelperAt(i)->Sparkles) {
                PlainSparkle p;
                p.PosX = k.PosX, p.PosY = k.PosY, p.Angle = k.Angle;
                p.LifeMax = k.LifeMax > 0.0f ? k.LifeMax : 0.55f;
                p.SizeMax = k.SizeMax > 0.0f ? k.SizeMax : 0.35f;
                p.Life = k.Life > 0.0f ? k.Life : 0.0f;
                p.Wait = k.Life > 0.0f ? 0.0f : (k.Delay > 0.0f ? k.Delay : 1.0f);
                PlainSparkles.push_back(p);
            }
        PlainPrints.clear();
        for (s32 i = 0; i < Prints->GetNbParts(); ++i) {
            const FootPrintsPart& f = Prints->GetPart(i);
            PlainPrints.push_back({f.Pos, f.Forward, f.Side, 0.0f, f.LifeTime, f.AlphaMax, f.CurAlpha});
        }
    }
    // The same frustum tests and the same strips, from a loop of its own.
    void PlainFrame() {
        Rec.Clear();
        // The ageing: a timer, a turn and a fade per sparkle, a timer and a fade per footprint.
        for (PlainSparkle& k : PlainSparkles) {
            k.Angle -= kDt;
            if (k.Life > 0.0f) {
                k.Life -= kDt;
                if (k.Life < 0.0f) k.Wait = 1.0f;
            } else if ((k.Wait -= kDt) < 0.0f) {
                k.Life = k.LifeMax;
            }
            k.Alpha = k.Life > 0.0f ? k.Life / k.LifeMax : 0.0f;
            if (k.Alpha == 0.0f) continue;
            k.Size = k.Alpha * k.SizeMax;
            // (Only a live sparkle is drawn: only its turn is evaluated.)
            k.Cos = std::cos(k.Angle), k.Sin = std::sin(k.Angle);
        }
        for (PlainPrint& f : PlainPrints) {
            f.Age += kDt;
            if (f.Age > f.Life) f.Age = 0.0f;
            f.Alpha = (1.0f - f.Age / f.Life) * f.AlphaMax;
        }
        for (s32 v = 0; v < kViewports; ++v) {
            const Mat4x4& M = Views[v];
            Vec3f u;
            M.MulWithoutTrans(Vec3f(0.0f, 1.0f, 0.0f), u);
            u.z = 0.0f;
            if (u.GetNorm2() > 0.000001f) u.CNormalize();
            u = u * 0.1f;
            const Vec3f r(u.y, -u.x, 0.0f);
            for (size_t i = 0; i < Points.size(); ++i) {
                Vec3f p = M * Points[i];
                const f32 d2 = p.GetNorm2();
                if (d2 > 9.0f) continue;
                u32 flags = 0;
                if (!SphereVsFrustrum(Frustum, Sphere_Z(p, 0.1f), flags)) continue;
                if (d2 > 0.000001f) p = p - p * (0.1f / std::sqrt(d2));
                for (size_t s = i * ACTIONHELPER_NB_SPARKLES; s < (i + 1) * ACTIONHELPER_NB_SPARKLES; ++s) {
                    const PlainSparkle& k = PlainSparkles[s];
                    if (k.Alpha == 0.0f) continue;
                    const Vec3f c = p + r * k.PosX + u * k.PosY;
                    const f32 ca = k.Cos * k.Size, sa = k.Sin * k.Size;
                    const Vec3f a = r * ca + u * sa, b = u * ca - r * sa;
                    const Vec3f q[4] = {c - a + b, c + a + b, c - a - b, c + a - b};
                    for (s32 j = 0; j < 4; ++j)
                        Quad[j] = Vertex3D{q[j].x, q[j].y, q[j].z, 0.0f, 0.2f, 0.2f, 0.5f, k.Alpha, kUs[j], kVs[j]};
                    Rec.DrawStrip(Quad, 2, true);
                }
            }
            for (const PlainPrint& f : PlainPrints) {
                const Vec3f c = M * f.Pos;
                Vec3f F, S;
                M.MulWithoutTrans(f.Forward, F);
                M.MulWithoutTrans(f.Side, S);
                const Vec3f q[4] = {c - S + F, c + S + F, c - S - F, c + S - F};
                for (s32 j = 0; j < 4; ++j) Quad[j] = Vertex3D{q[j].x, q[j].y, q[j].z, 0.0f, 1.0f, 1.0f, 1.0f, f.Alpha, kUs[j], kVs[j]};
                Rec.DrawStrip(Quad, 2, true);
            }
        }
    }
    struct PlainSparkle {
        f32 PosX = 0.0f, PosY = 0.0f, Angle = 0.0f, Cos = 1.0f, Sin = 0.0f;
        f32 Life = 0.0f, LifeMax = 0.0f, Wait = 0.0f, SizeMax = 0.0f, Size = 0.0f, Alpha = 0.0f;
    };
    struct PlainPrint {
        Vec3f Pos, Forward, Side;
        f32 Age, Life, AlphaMax, Alpha;
    };
    static constexpr f32 kUs[4] = {0.0f, 1.0f, 0.0f, 1.0f}, kVs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<PlainSparkle> PlainSparkles;
    std::vector<PlainPrint> PlainPrints;
    Vertex3D Quad[4] = {};
    std::unique_ptr<OverlayPrompts> Prompts;
    std::unique_ptr<OverlayPrints> Prints;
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
    double strips = 0.0;
    for (auto _ : state) {
        b.Frame();
        strips += static_cast<double>(b.Rec.Strips.size());
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.counters["strips"] = strips / static_cast<double>(state.iterations());
    b.Down();
}
BENCHMARK(PromptsAndPrints);

void PlainPromptsAndPrints(benchmark::State& state) {
    OverlayBench b;
    b.Up();
    double strips = 0.0;
    for (auto _ : state) {
        b.PlainFrame();
        strips += static_cast<double>(b.Rec.Strips.size());
    }
    state.counters["strips"] = strips / static_cast<double>(state.iterations());
    b.Down();
}
BENCHMARK(PlainPromptsAndPrints);
}  // namespace

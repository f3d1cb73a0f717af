// The per-frame draw set-up of 10,000 Lod instances (four levels) at random distances from the
// camera, some of them at infinite or undefined distances or on nodes of scale 0: Lod_Z::Draw,
// which reads the level from the exponent of the distance ratio's float pattern, against the same
// set-up computed in a plain loop with std::log2 and std::floor (NaN, infinities and negative
// ratios tested explicitly). Two layouts:
// - BM_LodDraw / BM_Log2Floor: 16 placed nodes seen from 10,000 camera positions, so both loops run
//   on data in the cache and the level choice is what differs;
// - BM_LodDrawSeparate / BM_Log2FloorSeparate: 10,000 separate nodes, each with its own instance
//   data and world matrix, seen from one camera, as a frame's draw list holds them. Both loops read
//   the same node, matrix and instance records, in the order of the nodes' creation (second
//   argument 0) or in a shuffled order (1), as a list filled cell by cell from a grid meets them.
// Before timing, both must choose the same level and alpha for every instance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {

constexpr int kInstances = 10000;
constexpr int kNodes = 16;
constexpr int kLevels = 4;
constexpr f32 kLodDist = 10.0f;

struct Scene {
    ClassManager_Z registry;
    // Without fades (the draw alpha is left alone) and with a fade and a near fade.
    Lod_Z* lod = nullptr;
    Lod_Z* fading = nullptr;
    std::vector<Node_Z*> nodes;
    std::vector<LodData_Z*> datas;
    // Instance i: node which[i] seen from cams[i].
    std::vector<Vec4f> cams;
    std::vector<int> which;
    // The separate layout: instance i is node spread[i] with its data spreadDatas[i], seen from the
    // origin; visited as listed, or in the order of shuffled.
    std::vector<Node_Z*> spread;
    std::vector<LodData_Z*> spreadDatas;
    std::vector<int> shuffled;
    std::vector<BaseObject_ZHdl> made;

    Scene() {
        MathInitTables();
        gData.ClassMgr = &registry;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        registry.RegisterClass("Node_Z", "ResourceObject_Z", Node_Z::NewObject);
        registry.RegisterClass("Object_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Object_Z); });
        registry.RegisterClass("Lod_Z", "Object_Z", Lod_Z::NewObject);
        registry.RegisterClass("LodData_Z", "ObjectData_Z", LodData_Z::NewObject);
        lod = static_cast<Lod_Z*>(Make("Lod_Z"));
        fading = static_cast<Lod_Z*>(Make("Lod_Z"));
        fading->SetFadeDist(150.0f);
        fading->SetDistances(1.0f, 0.0f, 1.0f);
        for (int i = 0; i < kLevels; ++i) {
            const Object_ZHdl level(Make("Object_Z")->GetHandle());
            lod->GetLevels().Add(level);
            fading->GetLevels().Add(level);
        }
        std::mt19937 rng(1234);
        std::uniform_real_distribution<f32> dist(0.0f, 200.0f), dir(-1.0f, 1.0f), scale(0.25f, 4.0f);
        const f32 inf = std::numeric_limits<f32>::infinity(), nan = std::numeric_limits<f32>::quiet_NaN();
        for (int i = 0; i < kNodes; ++i) {
            Node_Z* n = static_cast<Node_Z*>(Make("Node_Z"));
            n->SetTranslation(Vec3f(dir(rng), dir(rng), dir(rng)));
            // One node of scale 0 (infinite or undefined ratios).
            n->SetScale(i == kNodes - 1 ? 0.0f : scale(rng));
            n->Changed();
            n->Update();
            nodes.push_back(n);
            datas.push_back(static_cast<LodData_Z*>(Make("LodData_Z")));
        }
        for (int i = 0; i < kInstances; ++i) {
            Vec3f d(dir(rng), dir(rng), dir(rng));
            const f32 len = std::sqrt(d.GetNorm2());
            d = len > 1e-3f ? d * (dist(rng) / len) : Vec3f(0, 0, 0);
            // A few cameras infinitely far or undefined.
            if (i % 997 == 1) d = Vec3f(inf, 0, 0);
            if (i % 991 == 2) d = Vec3f(nan, 0, 0);
            cams.push_back(Vec4f(d.x, d.y, d.z, 1.0f));
            which.push_back(static_cast<int>(rng() % kNodes));
        }
        // The separate nodes, made after the placed ones (whose layout stays as it was).
        for (int i = 0; i < kInstances; ++i) {
            Vec3f d(dir(rng), dir(rng), dir(rng));
            const f32 len = std::sqrt(d.GetNorm2());
            d = len > 1e-3f ? d * (dist(rng) / len) : Vec3f(0, 0, 0);
            // A few nodes infinitely far, undefined, or of scale 0.
            if (i % 997 == 1) d = Vec3f(inf, 0, 0);
            if (i % 991 == 2) d = Vec3f(nan, 0, 0);
            Node_Z* n = static_cast<Node_Z*>(Make("Node_Z"));
            n->SetTranslation(d);
            n->SetScale(i % 983 == 3 ? 0.0f : scale(rng));
            n->Changed();
            n->Update();
            spread.push_back(n);
            spreadDatas.push_back(static_cast<LodData_Z*>(Make("LodData_Z")));
            shuffled.push_back(i);
        }
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
    }
    BaseObject_Z* Make(const char* cls) {
        BaseObject_ZHdl h = registry.NewObject(cls);
        made.push_back(h);
        return h.GetPtr();
    }
    ~Scene() {
        for (auto it = made.rbegin(); it != made.rend(); ++it) registry.DeleteHandle(*it);
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        gData.ClassMgr = nullptr;
    }
    static void SetUp(DrawInfo_Z& di) {
        di.CamPos = Vec4f(0, 0, 0, 1);
        di.InvDTang = 1.0f;
        di.LodFadeDist = 1.0f;
        di.LodDist = kLodDist;
    }
};

// The reference choice: floor(log2 x) + 1 in double precision, the odd ratios tested one by one.
s32 ReferenceLevel(f32 x, s32 n) {
    if (std::isnan(x) || std::isinf(x) || std::signbit(x)) return n - 1;
    if (x == 0.0f) return 0;
    const double k = std::floor(std::log2(static_cast<double>(x))) + 1.0;
    if (k <= 0.0) return 0;
    return k < n ? static_cast<s32>(k) : n - 1;
}

// The same set-up as the Lod's (distance, fade alpha, level), in a plain loop.
s32 ReferenceSetUp(const Node_Z* node, const ObjectDatas_Z* data, const Lod_Z& lod, const DrawInfo_Z& di, f32& alpha) {
    const Vec3f p = node->GetWorldTranslation();
    const f32 dx = p.x - di.CamPos.x, dy = p.y - di.CamPos.y, dz = p.z - di.CamPos.z;
    const f32 dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    const f32 s = di.InvDTang * node->GetWorldScale();
    alpha = 1.0f;
    if (lod.GetFadeDist() != 0.0f) {
        f32 a = 1.0f - (dist - lod.GetFadeDist() * s * di.LodFadeDist);
        a = !(a > 0.0f) ? 0.0f : (a > 1.0f ? 1.0f : a);
        if (a == 1.0f) {
            a = dist - lod.GetNearFadeDist() * s;
            a = !(a > 0.0f) ? 0.0f : (a > 1.0f ? 1.0f : a);
        }
        alpha = a * data->GetDfltColor().a;
    }
    if (data->GetFlags() & LODDATA_LEVEL0) return 0;
    return ReferenceLevel(dist / (di.LodDist * lod.GetLodDistFactor() * s), lod.GetNbLevels());
}

Scene& TheScene() {
    static Scene scene;
    return scene;
}

Lod_Z* LodOf(Scene& sc, const benchmark::State& state) { return state.range(0) ? sc.fading : sc.lod; }

// One instance drawn gives the reference's level and alpha (NaN alphas count as equal).
template <class Data>
bool SameAsReference(Lod_Z* lod, DrawInfo_Z& di, Node_Z* node, Data* data) {
    di.CurNode = node;
    di.Alpha = 1.0f;
    lod->Draw(di, data);
    f32 alpha;
    if (di.LodIndex != ReferenceSetUp(node, data, *lod, di, alpha)) return false;
    return di.Alpha == alpha || (di.Alpha != di.Alpha && alpha != alpha);
}

bool SameLevels(Scene& sc, Lod_Z* lod) {
    DrawInfo_Z di;
    Scene::SetUp(di);
    for (int i = 0; i < kInstances; ++i) {
        const int k = sc.which[i];
        di.CamPos = sc.cams[i];
        if (!SameAsReference(lod, di, sc.nodes[k], sc.datas[k])) return false;
    }
    return true;
}

void BM_LodDraw(benchmark::State& state) {
    Scene& sc = TheScene();
    Lod_Z* lod = LodOf(sc, state);
    if (!SameLevels(sc, lod)) {
        state.SkipWithError("the levels or alphas differ from the reference");
        return;
    }
    DrawInfo_Z di;
    Scene::SetUp(di);
    for (auto _ : state) {
        s32 sum = 0;
        for (int i = 0; i < kInstances; ++i) {
            const int k = sc.which[i];
            di.CurNode = sc.nodes[k];
            di.CamPos = sc.cams[i];
            di.Alpha = 1.0f;
            lod->Draw(di, sc.datas[k]);
            sum += di.LodIndex;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
// Argument 0: no fades, the level choice alone; 1: with a fade and a near fade.
BENCHMARK(BM_LodDraw)->Arg(0)->Arg(1);

void BM_Log2Floor(benchmark::State& state) {
    Scene& sc = TheScene();
    Lod_Z* lod = LodOf(sc, state);
    DrawInfo_Z di;
    Scene::SetUp(di);
    for (auto _ : state) {
        s32 sum = 0;
        f32 alphas = 0.0f;
        for (int i = 0; i < kInstances; ++i) {
            const int k = sc.which[i];
            di.CamPos = sc.cams[i];
            f32 alpha;
            sum += ReferenceSetUp(sc.nodes[k], sc.datas[k], *lod, di, alpha);
            alphas += alpha;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(alphas);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_Log2Floor)->Arg(0)->Arg(1);

// The separate layout: instance k of the visit is spread[order[k]] (order: identity or shuffled).
int SpreadIndex(const Scene& sc, const benchmark::State& state, int k) { return state.range(1) ? sc.shuffled[k] : k; }

bool SameLevelsSeparate(Scene& sc, Lod_Z* lod) {
    DrawInfo_Z di;
    Scene::SetUp(di);
    for (int i = 0; i < kInstances; ++i)
        if (!SameAsReference(lod, di, sc.spread[i], sc.spreadDatas[i])) return false;
    return true;
}

void BM_LodDrawSeparate(benchmark::State& state) {
    Scene& sc = TheScene();
    Lod_Z* lod = LodOf(sc, state);
    if (!SameLevelsSeparate(sc, lod)) {
        state.SkipWithError("the levels or alphas differ from the reference");
        return;
    }
    std::vector<int> order(kInstances);
    for (int k = 0; k < kInstances; ++k) order[k] = SpreadIndex(sc, state, k);
    DrawInfo_Z di;
    Scene::SetUp(di);
    for (auto _ : state) {
        s32 sum = 0;
        for (int k = 0; k < kInstances; ++k) {
            const int i = order[k];
            di.CurNode = sc.spread[i];
            di.Alpha = 1.0f;
            lod->Draw(di, sc.spreadDatas[i]);
            sum += di.LodIndex;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
// Arguments: fades (0 none, 1 a fade and a near fade); order (0 creation, 1 shuffled).
BENCHMARK(BM_LodDrawSeparate)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

void BM_Log2FloorSeparate(benchmark::State& state) {
    Scene& sc = TheScene();
    Lod_Z* lod = LodOf(sc, state);
    std::vector<int> order(kInstances);
    for (int k = 0; k < kInstances; ++k) order[k] = SpreadIndex(sc, state, k);
    DrawInfo_Z di;
    Scene::SetUp(di);
    for (auto _ : state) {
        s32 sum = 0;
        f32 alphas = 0.0f;
        for (int k = 0; k < kInstances; ++k) {
            const int i = order[k];
            f32 alpha;
            sum += ReferenceSetUp(sc.spread[i], sc.spreadDatas[i], *lod, di, alpha);
            alphas += alpha;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(alphas);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_Log2FloorSeparate)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

}  // namespace

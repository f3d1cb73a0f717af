// The AI commands' cost per frame:
//   - FollowSpline / FollowSplineConstraint: 50 creatures, each on its own spline of 20 segments
//     (2 units each), walking one frame at a time through GetMachineCommand: the nearest point is
//     searched only in the window ahead of each creature's progress;
//   - WholeSplineSearch: the same walk with the plain way, written here: in every frame the
//     nearest point over the whole spline at 20 samples a segment, then the point 5 units on;
//   - AvoidNodeGroup/N: N creatures (25, 50, 100) running AvoidNode with the group term, which
//     averages every runner's position for every runner: "pairs" is the N x N visits of a frame.
// Goal: both spline commands at least 4 times faster than the whole-spline search. The "allocs"
// counter counts engine allocations during the timed frames (seen through ZAllocSpy): it must
// stay 0.
#include <benchmark/benchmark.h>

#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

constexpr int kWalkers = 50;
constexpr int kSegments = 20;
constexpr f32 kSegmentLength = 2.0f;
constexpr f32 kFrame = 1.0f / 50.0f;

// The registry, the matrix pool and the maths tables the nodes and splines need.
struct Scene {
    Scene() {
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        c.RegisterClass("Creatures_G", "BaseObject_Z", Creatures_G::NewObject);
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
    }
    ~Scene() {
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        Creatures_G::instances.Flush();
        delete gData.MatrixBuffer;
        delete gData.ClassMgr;
        gData.MatrixBuffer = nullptr;
        gData.ClassMgr = nullptr;
    }
    static Node_Z* NewNode(const Vec3f& p) {
        Node_Z* n = static_cast<Node_Z*>(gData.ClassMgr->NewObject("Node_Z").GetPtr());
        Place(n, p);
        return n;
    }
    static void Place(Node_Z* n, const Vec3f& p) {
        n->SetTranslation(p);
        n->Changed();
        n->Update();
    }
};

// One walker: its node, its mover, its spline's node; the walk moves the node by the pad.
struct Walker {
    Node_Z* Body = nullptr;
    CreaturesMove_G* Move = nullptr;
    Node_Z* Path = nullptr;
    Spline_Z* Spline = nullptr;
    f32 Progress = 0.0f;
};

// A wavy spline of 20 segments in the x-z plane, one per walker, side by side.
Spline_Z* WavySpline(Node_Z* node, int index) {
    Spline_Z* s = static_cast<Spline_Z*>(gData.ClassMgr->NewObject("Spline_Z").GetPtr());
    Spline_Z::PointArray points;
    for (int k = 0; k <= kSegments; ++k)
        points.Add(Vec3f((k % 2 ? 0.5f : -0.5f) + 0.01f * static_cast<f32>(index), 0.0f, kSegmentLength * static_cast<f32>(k)));
    s->BuildSpline(points);
    node->SetObject(s);
    return s;
}

std::vector<Walker> Walkers(Scene&, s32 type) {
    std::vector<Walker> out;
    for (int i = 0; i < kWalkers; ++i) {
        Walker w;
        w.Path = Scene::NewNode(Vec3f(10.0f * static_cast<f32>(i), 0, 0));
        w.Spline = WavySpline(w.Path, i);
        w.Body = Scene::NewNode(Vec3f(10.0f * static_cast<f32>(i) + 1.0f, 0, 0.5f));
        w.Move = new CreaturesMove_G;
        w.Move->FastNode = w.Body;
        w.Move->CloseEnemyRank = 1;
        w.Move->VerySmoothSpeedLength = 3.0f;
        PCom_Z r;
        r.Type = type;
        r.Speed = 1.0f;
        r.Precision = 0.2f;  // the wander amplitude
        r.Node = Node_ZHdl(w.Path->GetHandle());
        w.Move->PCom_AddCommand(true, r);
        out.push_back(w);
    }
    return out;
}

// The walk: the node follows the pad at 4 units a second.
void Step(Walker& w, const Vec3f& move) { Scene::Place(w.Body, w.Body->GetTranslation() + move * (4.0f * kFrame)); }

void SplineCommand(benchmark::State& state, s32 type) {
    Scene scene;
    std::vector<Walker> walkers = Walkers(scene, type);
    InitRandom(1);
    ZAllocSpy spy;
    for (auto _ : state) {
        for (Walker& w : walkers) {
            PCommand_Z pad;
            w.Move->GetMachineCommand(kFrame, pad);
            Step(w, pad.Move);
        }
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    for (Walker& w : walkers) delete w.Move;
}

// ---- the plain way ----

Vec3f Bezier(const Spline_Z& s, const Spline_Z::Spline& g, f32 u) {
    const Spline_Z::PointArray& p = s.GetPoints();
    const f32 v = 1.0f - u;
    return p[g.P0] * (v * v * v) + p[g.H0] * (3.0f * u * v * v) + p[g.H1] * (3.0f * u * u * v) + p[g.P1] * (u * u * u);
}

// The ratio of the point nearest q over every segment, 20 samples each.
f32 WholeNearest(const Spline_Z& s, const Vec3f& q) {
    f32 best = 1e30f, answer = 0.0f, acc = 0.0f;
    for (s32 i = 0; i < s.GetNbSegments(); ++i) {
        const Spline_Z::Spline& g = s.GetSegment(i);
        Vec3f prev = s.GetPoints()[g.P0];
        for (int k = 1; k <= 20; ++k) {
            const Vec3f p = Bezier(s, g, static_cast<f32>(k) / 20.0f);
            const Vec3f c = p - prev;
            const f32 len = c.GetNorm();
            const Vec3f unit = len > 1e-6f ? c * (1.0f / len) : c;
            const f32 t = Clamp((q - prev) * unit, 0.0f, len);
            const f32 e = (q - (prev + unit * t)).GetNorm2();
            if (e < best) {
                best = e;
                answer = (acc + t) / s.GetTotalLength();
            }
            acc += len;
            prev = p;
        }
    }
    return answer;
}

void WholeSplineSearch(benchmark::State& state) {
    Scene scene;
    std::vector<Walker> walkers = Walkers(scene, COMMAND_FOLLOW_SPLINE);
    ZAllocSpy spy;
    for (auto _ : state) {
        for (Walker& w : walkers) {
            const Vec3f q = w.Path->GetInverseWorldMatrix() * w.Body->GetWorldTranslation();
            f32 r = WholeNearest(*w.Spline, q);
            if (r < w.Progress) r = w.Progress;
            w.Progress = r;
            f32 t = r + 5.0f / w.Spline->GetTotalLength();
            if (t > 1.0f) t = 1.0f;
            Vec3f aim;
            w.Spline->GetValueOnTrack(t, aim);
            Vec3f d = w.Path->GetWorldMatrix() * aim - w.Body->GetWorldTranslation();
            d.y = 0.0f;
            if (d.GetNorm2() > 1e-6f) d.Normalize();
            Step(w, d);
        }
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    for (Walker& w : walkers) delete w.Move;
}

void FollowSpline(benchmark::State& state) { SplineCommand(state, COMMAND_FOLLOW_SPLINE); }
void FollowSplineConstraint(benchmark::State& state) { SplineCommand(state, COMMAND_FOLLOW_SPLINE_CONSTRAINT); }

// ---- the group term ----

void AvoidNodeGroup(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    Node_Z* leader = Scene::NewNode(Vec3f(0, 0, 0));
    std::vector<CreaturesMove_G*> movers;
    for (int i = 0; i < n; ++i) {
        Creatures_G* a = static_cast<Creatures_G*>(gData.ClassMgr->NewObject("Creatures_G").GetPtr());
        Node_Z* body = Scene::NewNode(Vec3f(static_cast<f32>(i % 10) * 1.5f, 0, 5.0f + static_cast<f32>(i / 10) * 1.5f));
        Node_ZHdl h(body->GetHandle());
        a->UseNode(h);
        CreaturesMove_G* m = new CreaturesMove_G;
        m->FastNode = body;
        m->FastAgent = a;
        a->FastMove = m;
        a->AddToStaticList();
        PCom_Z r;
        r.Type = COMMAND_AVOID_NODE;
        r.Speed = 1.0f;
        r.Precision = 3.0f;
        r.Param = 4.0f;
        r.Node = Node_ZHdl(leader->GetHandle());
        m->PCom_AddCommand(true, r);
        movers.push_back(m);
    }
    ZAllocSpy spy;
    f32 sum = 0.0f;
    for (auto _ : state) {
        for (CreaturesMove_G* m : movers) {
            PCommand_Z pad;
            m->GetMachineCommand(kFrame, pad);
            sum += pad.Move.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.counters["pairs"] = static_cast<double>(n) * static_cast<double>(n);
    for (CreaturesMove_G* m : movers) {
        if (m->FastAgent) m->FastAgent->FastMove = nullptr;
        delete m;
    }
}

}  // namespace

BENCHMARK(FollowSpline);
BENCHMARK(FollowSplineConstraint);
BENCHMARK(WholeSplineSearch);
BENCHMARK(AvoidNodeGroup)->Arg(25)->Arg(50)->Arg(100);

// The activity clipper over a game's movers (each with an agent), a tenth as many declared nodes
// and a tenth as many particle players, seen from 1 and 4 viewports, beside a plain loop that makes
// the same distance and frustum decisions over a flat array of spheres. Both loops mark half of the
// objects drawn before each pass (the draw does it between two frames). The decisions are compared
// once before timing ("equal" is 1 when every agent was set as the plain loop decided).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Agents/ObjectsGameClip_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {

// Only opens up the fade distance, so the Level constructor can give each node and particle object
// its own value.
struct BenchObj : Object_Z {
    static BaseObject_Z* New() { return new BenchObj; }
    void SetFade(f32 f) { FadeDist = f; }
};

// An agent that keeps what the clipper decided.
struct BenchAgent : Agent_Z {
    static BaseObject_Z* New() { return new BenchAgent; }
    void Suspend() override { Awake = 0; }
    void Restore() override { Awake = 1; }
    // Starts at 2, a value neither Suspend nor Restore writes. An agent the clipper never reached
    // therefore matches neither 0 nor 1 in Equal and makes the comparison fail.
    u8 Awake = 2;
};

// Stub player: it keeps its node and answers zero for the emitter queries, so no particle
// simulation adds to the measured time.
struct BenchPlay : PlayParticles_Z {
    static BaseObject_Z* New() { return new BenchPlay; }
    void Update(f32) override {}
    void SetNode(const Node_ZHdl& node) override { _NodeHdl = node; }
    f32 GetEmitRange(s32) override { return 0.0f; }
    f32 GetEmitTime(s32) override { return 0.0f; }
    void SetEmitColor(const Vec3f&, s32) override {}
    void Pause() override { _Playing = 0; }
};

enum Kind : u8 { KindMover, KindNode, KindParticles };

// One object of the plain loop.
struct Flat {
    Sphere_Z Sphere;
    // MaxSq and MinSq are squared distances, the same numbers given to the agent's
    // SetSqrDistActive. A MinSq of zero or less means that an undrawn mover is not tested at all.
    f32 MaxSq, MinSq, FadeSize;
    u8 Kind;
    u8 Drawn;
};

// Builds the whole scene for one benchmark run and holds both versions of it: the engine objects
// and the flat array. The constructor points the gData globals at its own members and the
// destructor nulls them, so two Levels must not be alive at once.
struct Level {
    ClassManager_Z registry;
    ABC_ScriptManager* scripts = nullptr;
    Renderer_Z renderer;
    ObjectsGame_Z* container = nullptr;
    ObjectsGameClip_Z* clip = nullptr;
    std::vector<Node_Z*> moverNodes;
    std::vector<BenchAgent*> agents;  // in the order of the flat array
    std::vector<Flat> flat;
    std::vector<u8> decided;
    // Four entries, as in the constructor's eyes array, so the viewports argument must not exceed
    // 4.
    ObjectsGameClipView_Z views[4];
    s32 nbViews = 0;

    Level(s32 movers, s32 viewports) {
        MathInitTables();
        // The globals are set before the first NewObject below, and each parent class is
        // registered ahead of the classes that name it.
        gData.ClassMgr = &registry;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.MainRdr = &renderer;
        scripts = new ABC_ScriptManager;
        gData.ScriptMgr = scripts;
        registry.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        registry.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        registry.RegisterClass("Node_Z", "ResourceObject_Z", Node_Z::NewObject);
        registry.RegisterClass("BenchObj", "Object_Z", BenchObj::New);
        registry.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        registry.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        registry.RegisterClass("ObjectMove_Z", "Manipulator_Z", ObjectMove_Z::NewObject);
        registry.RegisterClass("PlayParticles_Z", "Manipulator_Z", BenchPlay::New);
        registry.RegisterClass("ObjectsGame_Z", "Manipulator_Z", ObjectsGame_Z::NewObject);
        registry.RegisterClass("ObjectsGameClip_Z", "Manipulator_Z", ObjectsGameClip_Z::NewObject);
        // The engine's own class name is bound to the bench type, so NewObject("Agent_Z") yields a
        // BenchAgent. The static_cast in make relies on this, as the one to BenchPlay does on the
        // PlayParticles_Z line.
        registry.RegisterClass("Agent_Z", "BaseObject_Z", BenchAgent::New);
        container = static_cast<ObjectsGame_Z*>(registry.NewObject("ObjectsGame_Z").GetPtr());
        clip = static_cast<ObjectsGameClip_Z*>(registry.NewObject("ObjectsGameClip_Z").GetPtr());
        clip->Container = ObjectsGame_ZHdl(container->GetHandle());

        // Cameras at the corners of the area looking at its middle.
        const Vec3f eyes[4] = {Vec3f(0, 5, 0), Vec3f(200, 5, 0), Vec3f(0, 5, 200), Vec3f(200, 5, 200)};
        for (s32 v = 0; v < viewports; ++v) {
            Node_Z* cn = static_cast<Node_Z*>(registry.NewObject("Node_Z").GetPtr());
            Camera_Z* cam = static_cast<Camera_Z*>(registry.NewObject("Camera_Z").GetPtr());
            cn->SetObject(cam);
            Viewport_Z& vp = renderer.Viewports[v];
            vp.SetRenderer(&renderer);
            vp.SetPosAndSize(0, 0, 640, 480);
            vp.SetCamera(Node_ZHdl(cn->GetHandle()));
            cam->SetTarget(Vec3f(100, 0, 100));
            cam->SetNearClip(0.5f);
            cam->SetFarClip(300.0f);
            // The node is moved and updated before UpdateFrustrum, so that the frustum is taken
            // from the camera's final place.
            cn->SetTranslation(eyes[v]);
            cn->Changed();
            cn->Update();
            vp.UpdateFrustrum();
        }
        clip->FirstVp = 0;
        clip->NbVp = viewports;
        // Gathered once, after the cameras are placed. Nothing moves them later, so Plain can
        // reuse these views in every pass.
        nbViews = clip->GatherViews(views, 4);

        // The fixed seed gives both benchmarks the same scene for the same arguments.
        std::mt19937 gen(11);
        std::uniform_real_distribution<f32> pos(0.0f, 200.0f), rad(0.2f, 1.5f), dist(4.0f, 900.0f), fade(0.0f, 3.0f);
        auto make = [&](u8 kind) {
            Node_Z* n = static_cast<Node_Z*>(registry.NewObject("Node_Z").GetPtr());
            BenchObj* o = static_cast<BenchObj*>(registry.NewObject("BenchObj").GetPtr());
            o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), rad(gen)));
            o->SetFade(kind == KindMover ? 0.0f : fade(gen));
            n->SetObject(o);
            n->SetTranslation(Vec3f(pos(gen), 0.0f, pos(gen)));
            n->Changed();
            n->Update();
            BenchAgent* a = static_cast<BenchAgent*>(registry.NewObject("Agent_Z").GetPtr());
            Node_ZHdl h(n->GetHandle());
            a->UseNode(h);
            // Squared limits of 4 to 900 are distances of 2 to 30 units. About one object in three
            // also gets a near limit of 0.2 to 45 squared, up to about 6.7 units; the others get
            // -1, which turns that test off.
            const f32 maxSq = dist(gen), minSq = (gen() % 3 == 0) ? dist(gen) * 0.05f : -1.0f;
            a->SetSqrDistActive(maxSq, minSq);
            // The world sphere is read after the node's Update above, and it stays valid because
            // no object moves afterwards.
            Flat f{n->GetWorldBSphere(), maxSq, minSq, o->GetFadeDist(), kind, 0};
            if (kind == KindMover) {
                ObjectMove_Z* m = static_cast<ObjectMove_Z*>(registry.NewObject("ObjectMove_Z").GetPtr());
                m->SetNodeObject(h, 0);
                container->AddGameObject(ObjectMove_ZHdl(m->GetHandle()));
                moverNodes.push_back(n);
            } else if (kind == KindNode) {
                container->AddGameNode(h);
            } else {
                BenchPlay* p = static_cast<BenchPlay*>(registry.NewObject("PlayParticles_Z").GetPtr());
                p->SetNode(h);
                container->AddGamePlayParticles(PlayParticles_ZHdl(p->GetHandle()));
            }
            // Pushed together with the agent, so one index names the same object in flat, agents
            // and decided.
            flat.push_back(f);
            agents.push_back(a);
        };
        // Movers must come first: MarkFlat uses positions in moverNodes as positions in flat.
        for (s32 i = 0; i < movers; ++i) make(KindMover);
        for (s32 i = 0; i < movers / 10; ++i) make(KindNode);
        for (s32 i = 0; i < movers / 10; ++i) make(KindParticles);
        // Sized here so that Plain only writes by index and never allocates while timed.
        decided.resize(flat.size());
    }
    ~Level() {
        // The objects are deleted first, while the script manager, matrix buffer and renderer are
        // still reachable through gData. Empty slots are skipped.
        for (u32 i = 0; i < registry.GetCapacity(); ++i)
            if (registry.GetRecord(i).ObjPtr) registry.DeleteHandle(registry.GetRecordHandle(i));
        delete scripts;
        gData.ScriptMgr = nullptr;
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        gData.MainRdr = nullptr;
        gData.ClassMgr = nullptr;
    }

    // The draw's marks: every other mover drawn.
    void MarkNodes() {
        for (size_t i = 0; i < moverNodes.size(); i += 2) moverNodes[i]->EnableFlag(CLIP_NODE_DRAWN);
    }
    void MarkFlat() {
        for (size_t i = 0; i < moverNodes.size(); i += 2) flat[i].Drawn = 1;
    }

    // The plain loop: the same decisions over the flat array (movers last to first as the clipper).
    void Plain() {
        const f32 fadeDist = renderer.ParticlesFadeDist;
        for (size_t i = 0; i < flat.size(); ++i) {
            Flat& f = flat[i];
            bool active = false;
            if (f.Kind == KindMover) {
                const bool drawn = f.Drawn;
                // The mark lasts for one pass, which is why MarkFlat runs again before each one.
                f.Drawn = 0;
                if (drawn) {
                    // A drawn mover with no positive MaxSq is active without any view test.
                    // Otherwise one view must both contain its sphere and be near enough: with
                    // MaxSq 400, a centre 15 units away (225) passes and one 25 units away (625)
                    // does not.
                    active = !(f.MaxSq > 0.0f);
                    for (s32 v = 0; v < nbViews && !active; ++v) {
                        const Vec3f c = views[v].View * f.Sphere.Center;
                        u32 flags;
                        active = SphereVsFrustrum(*views[v].Frustum, Sphere_Z(c, f.Sphere.Radius), flags) && c.GetNorm2() < f.MaxSq;
                    }
                } else {
                    // An undrawn mover skips the frustum test, so it can be active behind a
                    // camera. With MinSq 20, a centre 4 units away (16) passes and one 5 units
                    // away (25) does not.
                    for (s32 v = 0; v < nbViews && f.MinSq > 0.0f && !active; ++v)
                        active = (views[v].View * f.Sphere.Center).GetNorm2() < f.MinSq;
                }
            } else {
                // A nearest of -1 means that no view has contained the object yet. Only views that
                // contain it count, for the distance as for the fade level.
                f32 nearest = -1.0f, level = 0.0f;
                for (s32 v = 0; v < nbViews; ++v) {
                    const Vec3f c = views[v].View * f.Sphere.Center;
                    u32 flags;
                    if (!SphereVsFrustrum(*views[v].Frustum, Sphere_Z(c, f.Sphere.Radius), flags)) continue;
                    const f32 d2 = c.GetNorm2();
                    if (f.MaxSq > 0.0f && (nearest < 0.0f || d2 < nearest)) nearest = d2;
                    // FadeLevel is given the plain distance, hence the square root. Calling the
                    // clipper class's own function keeps this loop in step with any change to the
                    // formula.
                    const f32 l = ObjectsGameClip_Z::FadeLevel(Sqrt(d2), f.FadeSize, views[v].InvDTang, 1.0f, fadeDist);
                    if (l > level) level = l;
                }
                // A node needs a visible fade level and a distance within its limit. If views see
                // it at squared distances 400 and 100, nearest is 100, and a MaxSq of 225 lets it
                // through. Particles depend on the fade level alone.
                active = f.Kind == KindNode ? (level > 0.0f && nearest >= 0.0f && nearest < f.MaxSq) : level > 0.0f;
            }
            decided[i] = active;
        }
    }

    // Marks both sides alike, runs one pass of each and stops at the first agent whose state
    // differs from the plain decision.
    bool Equal() {
        MarkNodes();
        MarkFlat();
        clip->Update(0.02f);
        Plain();
        for (size_t i = 0; i < agents.size(); ++i)
            if (agents[i]->Awake != decided[i]) return false;
        return true;
    }
};

void BM_ActivityClipper(benchmark::State& state) {
    Level level(static_cast<s32>(state.range(0)), static_cast<s32>(state.range(1)));
    const bool equal = level.Equal();
    for (auto _ : state) {
        // Marking is inside the timed loop here and in BM_PlainClipLoop, so both results include
        // its cost.
        level.MarkNodes();
        level.clip->Update(0.02f);
    }
    state.counters["equal"] = equal ? 1.0 : 0.0;
    // Items are all objects, not just movers: 1000 movers make 1000 + 100 + 100 = 1200 items a
    // pass.
    state.SetItemsProcessed(state.iterations() * static_cast<s64>(level.flat.size()));
}
BENCHMARK(BM_ActivityClipper)->Args({1000, 1})->Args({1000, 4})->Args({10000, 1})->Args({10000, 4});

void BM_PlainClipLoop(benchmark::State& state) {
    Level level(static_cast<s32>(state.range(0)), static_cast<s32>(state.range(1)));
    for (auto _ : state) {
        level.MarkFlat();
        level.Plain();
        // Keeps the compiler from dropping the decisions, which nothing else reads in this
        // benchmark.
        benchmark::DoNotOptimize(level.decided.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<s64>(level.flat.size()));
}
// The arguments are movers and viewports, and the list must match the clipper's for the rows to be
// comparable.
BENCHMARK(BM_PlainClipLoop)->Args({1000, 1})->Args({1000, 4})->Args({10000, 1})->Args({10000, 4});

}  // namespace

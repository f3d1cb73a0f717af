// The trigger volumes of a level against the creatures walking through them: 1,000 creatures
// among 2,000 zone volumes (updrafts, hurting areas, light, detect, camera-effect and fall volumes
// in turn) at a fixed density, and 8,000 volumes on four times the ground. In both the creatures
// walk over a square of 200 x 200 (the large level's middle): the two passes meet as many volumes,
// over as much memory, and differ only in how many volumes the level holds. The frame's volume pass
// (each creature's query zone over the collision grid, the volumes' own sphere test, then the
// volume's callback) side by side with the plain loop that tests every creature against every
// volume's world box and runs the same callback. Then the smallest light volume for the 1,000
// creatures among 500 light volumes, through the light volumes' query and through a plain loop over
// them all. The creatures take a step each frame and are back where they started every
// kWalkCycle frames, so that every stretch of frames measured does the same work over the same
// memory. "allocs" counts the engine allocations of the timed frames (ZAllocSpy): it must stay 0.
// BM_VolumePassScaling runs the passes of the 2,000- and the 8,000-volume levels in turn, frame
// by frame in one run, on the thread's own processor time (what other programs on a loaded
// machine take is not counted), and reports the ratio of their best and their median stretches.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Missions/ImpactVolumeAgent_G.h"
#include "Game/Missions/LightVolumeAgent_G.h"
#include "Game/Missions/Volumes/CameraFxVolumeAgent_G.h"
#include "Game/Missions/Volumes/DetectVolumeAgent_G.h"
#include "Game/Missions/Volumes/FallVolumeAgent_G.h"
#include "Game/Missions/Volumes/FlyUpVolumeAgent_G.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr s32 kCreatures = 1000;
constexpr f32 kStep = 0.05f;  // a walk of 3 m/s at 60 frames a second
constexpr s32 kMaxHits = 32;
constexpr s32 kWalkCycle = 240;  // frames: the walk's 12 m, then back to the start

// A volume whose boxes the bench sets.
struct BenchVolume : CollisionVol_Z {
    static BaseObject_Z* New() { return new BenchVolume; }
    void AddBox(const Vec3f& size) {
        const s32 i = Volumes.Add();
        Volumes[i].Matrix.SetTRS(Vec3f(0, 0, 0), Quat(1, 0, 0, 0), size);
    }
};

struct Level {
    World_Z* World = nullptr;
    std::vector<Node_Z*> Volumes;
    std::vector<VolumeAgent_Z*> Agents;
    std::vector<Node_Z*> Creatures;
    std::vector<Agent_ZHdl> CreatureAgents;
    std::vector<Vec3f> Dirs;
    std::vector<Vec3f> Starts, StartDirs;
    s32 Frame = 0;
    f32 Side = 0.0f;
    f32 WalkLo = 0.0f, WalkHi = 0.0f;  // the square the creatures walk in, on both axes
};

const char* const kClasses[] = {"FlyUpVolumeAgent_G", "ImpactVolumeAgent_G", "LightVolumeAgent_G",
                                "DetectVolumeAgent_G", "CameraFxVolumeAgent_G", "FallVolumeAgent_G"};
BaseObject_Z* NewClass(s32 k) { return gData.ClassMgr->NewObject(Name_Z(kClasses[k % 6])).GetPtr(); }

Node_Z* VolumeNode(World_Z* w, const Vec3f& at, const Vec3f& size, BaseObject_Z* agentObject) {
    ClassManager_Z& c = *gData.ClassMgr;
    auto* vol = static_cast<BenchVolume*>(c.NewObject(Name_Z("CollisionVol_Z")).GetPtr());
    vol->AddBox(size);
    vol->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), size.GetNorm() * 0.5f));
    Node_Z* n = Node_ZHdl(c.NewObject(Name_Z("Node_Z")));
    n->SetObject(vol);
    n->SetTranslation(at);
    n->Changed();
    w->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
    n->SetWorldId(w->Root->GetWorldId(), false);
    auto* agent = static_cast<VolumeAgent_Z*>(agentObject);
    Node_ZHdl nh(n->GetHandle());
    agent->UseNode(nh);
    n->SetAgent(Agent_ZHdl(agent->GetHandle()));
    return n;
}

// volumes over side x side (the density of 2,000 on 200 x 200), with lights only when asked; the
// creatures walk in the middle square of walk x walk.
void Make(Level& l, const char* name, s32 volumes, f32 side, bool lightsOnly, f32 walk) {
    ClassManager_Z& c = *gData.ClassMgr;
    World_ZHdl h = c.NewObject(Name_Z("World_Z"), Name_Z(name));
    l.World = h;
    l.Side = side;
    l.WalkLo = (side - walk) * 0.5f;
    l.WalkHi = l.WalkLo + walk;
    const s32 cells = static_cast<s32>(side / 3.125f);
    l.World->CollisionGrid.Init(Vec2f(0, 0), Vec2f(side, side), cells, cells);
    l.World->DisplayGrid.Init(Vec2f(0, 0), Vec2f(side, side), cells, cells);
    l.World->Root = c.NewObject(Name_Z("Node_Z"), Name_Z(name));
    gData.WorldMgr->AddWorld(h);
    std::mt19937 rng(3030);
    std::uniform_real_distribution<f32> at(0.0f, side), size(2.0f, 6.0f), dir(-1.0f, 1.0f);
    for (s32 i = 0; i < volumes; ++i) {
        const Vec3f p(at(rng), 1.0f, at(rng));
        Node_Z* n = VolumeNode(l.World, p, Vec3f(size(rng), 3.0f, size(rng)), NewClass(lightsOnly ? 2 : i));
        l.Volumes.push_back(n);
        l.Agents.push_back(static_cast<VolumeAgent_Z*>(n->GetAgent().GetPtr()));
    }
    l.World->Root->Update();
    for (Node_Z* n : l.Volumes) l.World->CollisionGrid.Ref(n->GetCollisionGridEntry(), n, n->GetCollisionGridRect());
    for (s32 i = 0; i < kCreatures; ++i) {
        Node_Z* n = Node_ZHdl(c.NewObject(Name_Z("Node_Z")));
        const f32 u = at(rng) / side, v = at(rng) / side;
        n->SetTranslation(Vec3f(l.WalkLo + walk * (0.05f + 0.9f * u), 0.5f, l.WalkLo + walk * (0.05f + 0.9f * v)));
        l.Creatures.push_back(n);
        auto* a = static_cast<Agent_Z*>(c.NewObject(Name_Z("Agent_Z")).GetPtr());
        l.CreatureAgents.push_back(Agent_ZHdl(a->GetHandle()));
        Vec3f d(dir(rng), 0.0f, dir(rng));
        d.Normalize();
        l.Dirs.push_back(d * kStep);
        l.Starts.push_back(n->GetTranslation());
    }
    l.StartDirs = l.Dirs;
}

struct Levels {
    Level Small, Large, Lights;
    Levels() {
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("World_Z", "ResourceObject_Z", World_Z::NewObject);
        c.RegisterClass("CollisionVol_Z", "Object_Z", BenchVolume::New);
        c.RegisterClass("Agent_Z", "BaseObject_Z", Agent_Z::NewObject);
        c.RegisterClass("VolumeAgent_Z", "Agent_Z", VolumeAgent_Z::NewObject);
        c.RegisterClass("FlyUpVolumeAgent_G", "VolumeAgent_Z", FlyUpVolumeAgent_G::NewObject);
        c.RegisterClass("ImpactVolumeAgent_G", "VolumeAgent_Z", ImpactVolumeAgent_G::NewObject);
        c.RegisterClass("LightVolumeAgent_G", "VolumeAgent_Z", LightVolumeAgent_G::NewObject);
        c.RegisterClass("DetectVolumeAgent_G", "VolumeAgent_Z", DetectVolumeAgent_G::NewObject);
        c.RegisterClass("CameraFxVolumeAgent_G", "VolumeAgent_Z", CameraFxVolumeAgent_G::NewObject);
        c.RegisterClass("FallVolumeAgent_G", "VolumeAgent_Z", FallVolumeAgent_G::NewObject);
        // The volumes' world matrices (their boxes are placed by them).
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.WorldMgr = new WorldManager_Z;
        Make(Small, "SMALL", 2000, 200.0f, false, 200.0f);
        Make(Large, "LARGE", 8000, 400.0f, false, 200.0f);
        Make(Lights, "LIGHTS", 500, 100.0f, true, 100.0f);
    }
};

Levels& Shared() {
    static Levels l;
    return l;
}

// The creatures' step, turning back at the edges; every kWalkCycle frames back at the start.
void Walk(Level& l) {
    if (++l.Frame == kWalkCycle) {
        l.Frame = 0;
        for (size_t i = 0; i < l.Creatures.size(); ++i) l.Creatures[i]->SetTranslation(l.Starts[i]);
        l.Dirs = l.StartDirs;
        return;
    }
    for (size_t i = 0; i < l.Creatures.size(); ++i) {
        Vec3f p = l.Creatures[i]->GetTranslation() + l.Dirs[i];
        if (p.x < l.WalkLo + 1.0f || p.x > l.WalkHi - 1.0f) l.Dirs[i].x = -l.Dirs[i].x;
        if (p.z < l.WalkLo + 1.0f || p.z > l.WalkHi - 1.0f) l.Dirs[i].z = -l.Dirs[i].z;
        l.Creatures[i]->SetTranslation(p);
    }
}

Sphere_Z CreatureSphere(const Level& l, size_t i) { return Sphere_Z(l.Creatures[i]->GetTranslation(), 0.5f); }

// The volume pass: the query zone and the volumes' own test, then the callback. candidates (when
// given) grows by the nodes the creatures' zones gathered: the work of the grid, which stays the
// same at the same density whatever the level's size.
size_t VolumePass(Level& l, size_t* candidates = nullptr) {
    size_t calls = 0;
    ColLineResult_Z hits[kMaxHits];
    for (size_t i = 0; i < l.Creatures.size(); ++i) {
        alignas(SeadZoneData_Z) unsigned char raw[sizeof(SeadZoneData_Z) * 256];
        SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), 256, NODE_COLLIDES, NODE_HIDDEN);
        zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
        zone.SetWorld(l.World);
        const s32 n = l.World->GetCollisions(zone, CreatureSphere(l, i), Vec3f(0, 0, 0), 0.0f, hits, kMaxHits,
                                             static_cast<u64>(COL_KIND_VOLUME) << 32, 0);
        if (candidates) *candidates += size_t(zone.GetCount());
        for (s32 k = 0; k < n; ++k)
            if (auto* v = static_cast<VolumeAgent_Z*>(hits[k].Node->GetAgent().GetPtr())) {
                v->Staying(l.CreatureAgents[i]);
                ++calls;
            }
    }
    return calls;
}

// Every creature against every volume's world box, the same callback.
size_t BrutePass(Level& l) {
    size_t calls = 0;
    for (size_t i = 0; i < l.Creatures.size(); ++i) {
        const Sphere_Z s = CreatureSphere(l, i);
        for (size_t k = 0; k < l.Volumes.size(); ++k) {
            Node_Z* n = l.Volumes[k];
            auto* vol = static_cast<CollisionVol_Z*>(n->GetObject());
            Box_Z box;
            vol->GetVolumeBox(n, 0, box);
            CollisionReport_Z report;
            if (SphereVsBox(s, box, report) <= 0) continue;
            l.Agents[k]->Staying(l.CreatureAgents[i]);
            ++calls;
        }
    }
    return calls;
}

void BM_VolumePass(benchmark::State& state) {
    Level& l = state.range(0) == 0 ? Shared().Small : Shared().Large;
    size_t calls = 0, candidates = 0;
    ZAllocSpy spy;
    for (auto _ : state) {
        Walk(l);
        calls += VolumePass(l, &candidates);
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.counters["calls/frame"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
    state.counters["gathered/frame"] = static_cast<double>(candidates) / static_cast<double>(state.iterations());
}
void BM_BruteVolumePass(benchmark::State& state) {
    Level& l = state.range(0) == 0 ? Shared().Small : Shared().Large;
    size_t calls = 0;
    for (auto _ : state) {
        Walk(l);
        calls += BrutePass(l);
    }
    state.counters["calls/frame"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}

// The thread's processor time, in seconds.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The two levels' volume passes in turn, each stretch of kStretch frames timed on its own: the
// ratio of the 8,000-volume pass to the 2,000-volume one at their best stretches and at their
// median ones. Both levels walk whole cycles, so each stretch meets the same volumes again.
void BM_VolumePassScaling(benchmark::State& state) {
    constexpr s32 kStretch = 16, kStretches = kWalkCycle / kStretch;
    Level& small = Shared().Small;
    Level& large = Shared().Large;
    std::vector<double> smallTimes, largeTimes;
    smallTimes.reserve(4096), largeTimes.reserve(4096);
    ZAllocSpy spy;
    for (auto _ : state) {
        for (s32 k = 0; k < kStretches; ++k) {
            for (Level* l : {&small, &large}) {
                const double t0 = ThreadSeconds();
                for (s32 f = 0; f < kStretch; ++f) {
                    Walk(*l);
                    benchmark::DoNotOptimize(VolumePass(*l));
                }
                const double t = (ThreadSeconds() - t0) / kStretch;
                std::vector<double>& times = l == &small ? smallTimes : largeTimes;
                if (times.size() < times.capacity()) times.push_back(t);
            }
        }
    }
    const size_t allocs = spy.Calls.size();
    if (smallTimes.empty() || largeTimes.size() != smallTimes.size()) return;
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double bestSmall = *std::min_element(smallTimes.begin(), smallTimes.end());
    const double bestLarge = *std::min_element(largeTimes.begin(), largeTimes.end());
    state.counters["allocs"] = double(allocs);
    state.counters["small_us"] = bestSmall * 1e6;
    state.counters["large_us"] = bestLarge * 1e6;
    state.counters["ratio_best"] = bestLarge / bestSmall;
    state.counters["ratio_median"] = median(largeTimes) / median(smallTimes);
}

void BM_SmallestLightVolume(benchmark::State& state) {
    Level& l = Shared().Lights;
    size_t found = 0;
    ZAllocSpy spy;
    for (auto _ : state) {
        Walk(l);
        for (size_t i = 0; i < l.Creatures.size(); ++i) {
            LightVolumeAgent_G* best = nullptr;
            found += LightVolumeAgent_G::GetSmallestLightVolume(l.World, &best, CreatureSphere(l, i));
        }
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.counters["lit/frame"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
void BM_BruteSmallestLightVolume(benchmark::State& state) {
    Level& l = Shared().Lights;
    size_t found = 0;
    for (auto _ : state) {
        Walk(l);
        for (size_t i = 0; i < l.Creatures.size(); ++i) {
            const Sphere_Z s = CreatureSphere(l, i);
            LightVolumeAgent_G* best = nullptr;
            f32 bestCapacity = 0.0f;
            for (size_t k = 0; k < l.Volumes.size(); ++k) {
                Node_Z* n = l.Volumes[k];
                auto* vol = static_cast<CollisionVol_Z*>(n->GetObject());
                Box_Z box;
                vol->GetVolumeBox(n, 0, box);
                CollisionReport_Z report;
                if (SphereVsBox(s, box, report) <= 0) continue;
                auto* light = static_cast<LightVolumeAgent_G*>(l.Agents[k]);
                const f32 c = light->GetCapacity();
                if (!(c > 0.0f)) continue;
                if (!best || c < bestCapacity) best = light, bestCapacity = c;
            }
            found += best != nullptr;
        }
    }
    state.counters["lit/frame"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
}  // namespace

BENCHMARK(BM_VolumePass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VolumePassScaling)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteVolumePass)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallestLightVolume)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteSmallestLightVolume)->Unit(benchmark::kMicrosecond);

// A level crowded with items, trigger volumes and missions, and what its objects cost a frame.
// The level is built here through the level objects' fixture (Tests/Support/LevelObjectsFixture.h):
// 500 collectables (100 of them near the first viewport's camera, turning and pulsing), 300
// breakables, 100 condition objects of 32 lines, 10 running missions, 50 ropes of 100 vertices
// drawn in four viewports (45 behind the camera), 10 streams of 200 particles, a smell path of 256
// samples, 2,000 trigger volumes of the six zone kinds and 100 creatures walking among them.
//   - LevelObjectsFrame: the objects' share of a frame as the game runs it: the manipulators' step
//     (the mission manager and its running missions, the breakables' flashes), the collectables'
//     movers, the condition objects, the ropes' step and their draw in four viewports, the
//     streams' step and draw, the smell trail's ribbons, and each creature's volume query with the
//     volumes' callbacks;
//   - PlainLevelObjectsFrame: the same content through the plain loops the objects are measured
//     against one by one: the collectables' plain arrays, the resolved condition tests, the
//     ropes' hidden tests and their one excited spring with the five visible ropes alone drawn,
//     every creature against every volume's box; the streams and the smell path, which have no
//     plain form, are drawn by the same calls on both sides.
//   - LevelObjectsPart/N: each share of LevelObjectsFrame alone, named by its label.
// Counters: "mean_us" and "p99_us" of the frames (wall clock), "p99_cpu_us" the 99th percentile of
// the thread's own CPU time a frame (the frame's cost without the preemptions a shared machine
// adds), "allocs" the engine allocations of the timed frames (ZAllocSpy: 0), "calls/frame" the
// volume callbacks a frame, "strips" the strips drawn.
// Goals: LevelObjectsFrame below 1 ms mean and 99th percentile on two cores (taskset -c 0,1), and
// within 1.5 times PlainLevelObjectsFrame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Frustrum_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Game/Creatures/ObjRopes_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Items/LiquidFlow_G.h"
#include "Game/Items/Ropes_G.h"
#include "Game/Items/Smell_G.h"
#include "Game/Missions/ImpactVolumeAgent_G.h"
#include "Game/Missions/LightVolumeAgent_G.h"
#include "Game/Missions/Volumes/CameraFxVolumeAgent_G.h"
#include "Game/Missions/Volumes/DetectVolumeAgent_G.h"
#include "Game/Missions/Volumes/FallVolumeAgent_G.h"
#include "Game/Missions/Volumes/FlyUpVolumeAgent_G.h"
#include "Bench/PlainLoops.h"
#include "Tests/Support/ItemsFixture.h"
#include "Tests/Support/StripRecorder.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr f32 kDt = 1.0f / 50.0f;
constexpr s32 kCollectables = 500, kNear = 100, kBreakables = 300;
constexpr s32 kConditions = 100, kLines = 32, kMissions = 10;
constexpr s32 kRopes = 50, kVisibleRopes = 5, kRopeVertices = 100;
constexpr s32 kStreams = 10, kVolumes = 2000, kCreatures = 100;
constexpr s32 kMaxHits = 32;
constexpr f32 kStepLength = 0.06f;  // a creature's walk of 3 m/s

const char* const kZoneClasses[] = {"FlyUpVolumeAgent_G", "ImpactVolumeAgent_G",   "LightVolumeAgent_G",
                                    "DetectVolumeAgent_G", "CameraFxVolumeAgent_G", "FallVolumeAgent_G"};

struct LevelBench : ItemsTest {
    void TestBody() override {}
    void RegisterMore(ClassManager_Z& c) override {
        ItemsTest::RegisterMore(c);
        if (c.GetClassIndex(Name_Z("IT_BreakMove")) < 0) c.RegisterClass("IT_BreakMove", "Manipulator_Z", IT_BreakMove::NewObject);
        if (c.GetClassIndex(Name_Z("Material_Z")) < 0) c.RegisterClass("Material_Z", "BaseObject_Z", MaterialGC_Z::NewObject);
        if (c.GetClassIndex(Name_Z("MaterialAnim_Z")) < 0) c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        BaseObject_Z* (*const zones[])() = {FlyUpVolumeAgent_G::NewObject,  ImpactVolumeAgent_G::NewObject,
                                            LightVolumeAgent_G::NewObject,  DetectVolumeAgent_G::NewObject,
                                            CameraFxVolumeAgent_G::NewObject, FallVolumeAgent_G::NewObject};
        for (s32 i = 0; i < 6; ++i)
            if (c.GetClassIndex(Name_Z(kZoneClasses[i])) < 0) c.RegisterClass(kZoneClasses[i], "VolumeAgent_Z", zones[i]);
    }

    void Up() {
        SetUp();
        MathInitTables();
        InitRandom(7);
        IT_Break::FreeInstances();
        ObjRopes_G::Instances.Flush();
        // A level's grids: cells of about 3 m, as the level tool sizes them for a crowded level.
        World->CollisionGrid.Init(Vec2f(-50.0f, -50.0f), Vec2f(250.0f, 50.0f), 96, 32);
        World->DisplayGrid.Init(Vec2f(-50.0f, -50.0f), Vec2f(250.0f, 50.0f), 96, 32);
        CameraAt(Vec3f(0, 1, 0));
        std::mt19937 rng(3333);
        std::uniform_real_distribution<f32> far(10.0f, 240.0f), side(-45.0f, 45.0f), size(2.0f, 6.0f), turn(-1.0f, 1.0f);

        // The collectables: the near ones about the camera, the others spread down the level.
        for (s32 i = 0; i < kCollectables; ++i) {
            const bool near = i < kNear;
            const f32 a = static_cast<f32>(i) * 0.61803f * 6.2831853f;
            const f32 r = 0.5f + static_cast<f32>(i % 5) * 0.4f;
            const Vec3f p = near ? Vec3f(r * std::cos(a), 0.5f, r * std::sin(a)) : Vec3f(far(rng), 0.5f, side(rng));
            Names.push_back("C" + std::to_string(i));
            IT_COLLECT_G* c = Collectable(Names.back().c_str(), p, i % 3 == 0 ? "FARCOLLECT 0.3" : nullptr);
            if (!c) continue;
            CollectMoves.push_back(MoveOf(c));
            CollectPos.push_back(p);
            CollectTime.push_back(0.0f);
            CollectScale.push_back(1.0f);
        }
        // The breakables, each with its action sphere.
        for (s32 i = 0; i < kBreakables; ++i) {
            Names.push_back("K" + std::to_string(i));
            const char* name = Names.back().c_str();
            Build({{name, nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(far(rng), 0.5f, side(rng))}});
            Node_Z* node = Named(name);
            GiveLod(node, "PUNCH\nJUMP", {{"ACTION", Vec3f(0, 0, 0), 0.5f}});
            if (auto* b = dynamic_cast<IT_Break*>(scripts->NewAgent(Name_Z("IT_Break"), nullptr).GetPtr())) {
                Node_ZHdl h = H(node);
                b->UseNode(h);
                node->SetAgent(Agent_ZHdl(b->GetHandle()));
                b->RegisterWithGame(Game);
            }
        }
        BuildConditions();
        // The running missions.
        for (s32 i = 0; i < kMissions; ++i) {
            MissionTemplate_G* m = nullptr;
            MissionManager_G::AllocMission(MISSION_TYPE_CHECK, &m);
            if (!m) continue;
            m->Running = 1;
            Missions()->AppendMission(m);
        }
        BuildRopes();
        // The streams.
        Flow = std::make_unique<LiquidFlow_G>();
        for (s32 s = 0; s < kStreams; ++s) {
            Names.push_back("HOLD" + std::to_string(s));
            Build({{Names.back().c_str(), nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(static_cast<f32>(s) * 2.0f, 3, 0)},
                   {"LIQUID_FLOW", Names.back().c_str(), LevelObjectEntry::NODE, "NBPARTICULES 200\nLIFETIME 1.0\nCOLLIDABLE 0\n"}});
            Flow->ParseHierarchy(H(Named(Names.back())), false);
        }
        for (s32 f = 0; f < 100; ++f) Flow->Update(kDt);
        // The smell path: long and far enough for 256 samples.
        Smell = std::make_unique<Smell_G>();
        Smell->Rdr = &Rec;
        Smell->Intensity = 1.0f;
        Spline_Z::PointArray a;
        a.Add(Vec3f(-150, 0, 20));
        a.Add(Vec3f(0, 5, 25));
        a.Add(Vec3f(150, 0, 20));
        Smell->Spline.BuildSpline(a);
        a.Flush();
        // The trigger volumes, the six zone kinds in turn, and the creatures walking among them.
        for (s32 i = 0; i < kVolumes; ++i) {
            Names.push_back("V" + std::to_string(i));
            const Vec3f box(size(rng), 3.0f, size(rng));
            Build({{Names.back().c_str(), nullptr, LevelObjectEntry::VOLUME, nullptr, kZoneClasses[i % 6],
                    Vec3f(far(rng) - 8.0f, 1.0f, side(rng)), {}, {}, {{Vec3f(0, 0, 0), box}}}});
            Node_Z* n = Named(Names.back());
            Volumes.push_back(n);
            VolumeAgents.push_back(static_cast<VolumeAgent_Z*>(n->GetAgent().GetPtr()));
        }
        for (s32 i = 0; i < kCreatures; ++i) {
            Names.push_back("W" + std::to_string(i));
            Build({{Names.back().c_str(), nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(far(rng) - 8.0f, 0.5f, side(rng))}});
            Walkers.push_back(Named(Names.back()));
            auto* agent = static_cast<Agent_Z*>(gData.ClassMgr->NewObject(Name_Z("Agent_Z")).GetPtr());
            WalkerAgents.push_back(Agent_ZHdl(agent->GetHandle()));
            Vec3f d(turn(rng), 0.0f, turn(rng));
            d.Normalize();
            WalkerDirs.push_back(d * kStepLength);
        }
        Rec.Reserve(8192, 1 << 17);
        // Past the collectables' fade-in, the first steps of everything.
        for (s32 f = 0; f < 20; ++f) Frame();
    }
    void Down() {
        Cond.reset();
        Flow.reset();
        Smell.reset();
        ObjRopes_G::Instances.Flush();
        Ropes.clear();
        TearDown();
        IT_Break::FreeInstances();
    }

    void BuildConditions() {
        for (s32 i = 0; i < 4; ++i) ConditionMissions.push_back(AddMission(MISSION_TYPE_CHECK, i + 1));
        ConditionMissions[1]->ForceOpened(true);
        ConditionMissions[2]->SetWon(true, true);
        if (LevelData_G* l = Scripts->GetCurrentLevelData()) l->BigFileName.StrCpy("LEVEL");
        static const char* const kinds[] = {"UNHIDE_M_WON", "HIDE_M_OPEN", "UNHIDE_M_CLOSED", "HIDE_G_DEMO", "UNHIDE_L_OPEN"};
        Build({{"CONDITIONS", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, -20)}});
        for (s32 o = 0; o < kConditions; ++o) {
            std::string text = "CONDITION_OBJECT\nDEFAULTHIDE\n";
            for (s32 l = 0; l < kLines; ++l) {
                text += kinds[(o + l) % 5];
                text += (l % 5 == 4) ? " LEVEL\n" : " MISSION_CHECK" + std::to_string(1 + (o + l) % 4) + "\n";
            }
            Texts.push_back(text);
        }
        for (s32 o = 0; o < kConditions; ++o) {
            Names.push_back("COND" + std::to_string(o));
            Build({{Names.back().c_str(), "CONDITIONS", LevelObjectEntry::NODE, Texts[static_cast<size_t>(o)].c_str()}});
        }
        Cond = std::make_unique<IT_Condition>();
        Cond->ParseHierarchy(H(Named("CONDITIONS")), false);
        for (s32 o = 0; o < Cond->GetNbObjects(); ++o) {
            ConditionObj* obj = Cond->GetObject(o);
            PlainNodes.push_back(obj->Node);
            for (s32 l = 0; l < obj->LineCount; ++l)
                PlainLines.push_back({obj->Lines[l].Condition, obj->Lines[l].Action, obj->Lines[l].Mission});
        }
    }

    // Fifty soft ropes of one slack segment, five ahead of the camera and the others behind it.
    void BuildRopes() {
        Material_Z* m = static_cast<Material_Z*>(gData.ClassMgr->NewObject(Name_Z("Material_Z")).GetPtr());
        MaterialAnim_Z* anim = static_cast<MaterialAnim_Z*>(gData.ClassMgr->NewObject(Name_Z("MaterialAnim_Z")).GetPtr());
        *anim->GetMaterial() = Material_ZHdl(m->GetHandle());
        const MaterialAnim_ZHdl material(anim->GetHandle());
        for (s32 i = 0; i < kRopes; ++i) {
            const bool ahead = i < kVisibleRopes;
            const f32 z = ahead ? 4.0f + static_cast<f32>(i) : -4.0f - static_cast<f32>(i);
            auto r = std::make_unique<ObjRopes_G>();
            r->Init();
            std::vector<Vec3f> pts;
            for (s32 k = 0; k < kRopeVertices; ++k) pts.push_back(Vec3f(-2.5f + static_cast<f32>(k) * 0.05f, 0.5f, z));
            r->SetPoints(pts.data(), kRopeVertices);
            r->Segments.SetSize(1, false);
            r->Segments[0] = ObjRopesSegment_G();
            r->Segments[0].First = 0;
            r->Segments[0].Last = kRopeVertices - 1;
            r->Length = 0.05f * (kRopeVertices - 1) * 1.2f;
            r->InitAllSegments();
            r->Rigidity = 0.5f;
            r->RopeType = ROPE_TYPE_ROPE;
            r->Material = material;
            r->Sphere = Sphere_Z(Vec3f(0, 0.5f, z), 2.5f);
            for (s32 k = 1; k + 1 < kRopeVertices; ++k) r->Vertices[k].SagPos = r->Vertices[k].RestPos - Vec3f(0, 0.3f, 0);
            Ropes.push_back(std::move(r));
        }
        Mat4x4 id;
        id.SetIdentity();
        Frustum.Near = 0.1f;
        Frustum.Far = Frustum.OccludedFar = 100.0f;
        Frustum.Planes.BuildFrustrum(id, Vec3f(0, 0, 0), 1.0f, 1.0f, Frustum.Near, Frustum.Far);
        View.Rdr = &Rec;
        View.View = id;
        View.Frustum = &Frustum;
        View.TanHalfFov = 0.4f;
    }
    // Keeps the first rope's spring moving.
    void Excite() {
        ObjRopesSegment_G& s = Ropes[0]->Segments[0];
        s.Target = 0.5f;
        s.Active = 1;
        if (std::fabs(s.Velocity) < 0.01f) s.Velocity = 0.1f;
        Ropes[0]->Resting = 0;
    }

    // The creatures' step, turning back at the level's edges.
    void Walk() {
        for (size_t i = 0; i < Walkers.size(); ++i) {
            Vec3f p = Walkers[i]->GetTranslation() + WalkerDirs[i];
            if (p.x < -40.0f || p.x > 240.0f) WalkerDirs[i].x = -WalkerDirs[i].x;
            if (p.z < -45.0f || p.z > 45.0f) WalkerDirs[i].z = -WalkerDirs[i].z;
            Walkers[i]->SetTranslation(p);
            Walkers[i]->Changed();
        }
    }
    Sphere_Z WalkerSphere(size_t i) const { return Sphere_Z(Walkers[i]->GetTranslation(), 0.5f); }

    // Each creature's volume query over the collision grid, then the volumes' callbacks.
    void VolumePass() {
        ColLineResult_Z hits[kMaxHits];
        for (size_t i = 0; i < Walkers.size(); ++i) {
            alignas(SeadZoneData_Z) unsigned char raw[sizeof(SeadZoneData_Z) * 256];
            SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), 256, NODE_COLLIDES, NODE_HIDDEN);
            zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
            zone.SetWorld(World);
            const s32 n = World->GetCollisions(zone, WalkerSphere(i), Vec3f(0, 0, 0), 0.0f, hits, kMaxHits,
                                               static_cast<u64>(COL_KIND_VOLUME) << 32, 0);
            for (s32 k = 0; k < n; ++k)
                if (auto* v = dynamic_cast<VolumeAgent_Z*>(hits[k].Node->GetAgent().GetPtr())) {
                    v->Staying(WalkerAgents[i]);
                    ++Calls;
                }
        }
    }
    // Every creature against every volume's world box, the same callback.
    void BrutePass() {
        for (size_t i = 0; i < Walkers.size(); ++i) {
            const Sphere_Z s = WalkerSphere(i);
            for (size_t k = 0; k < Volumes.size(); ++k) {
                Node_Z* n = Volumes[k];
                auto* vol = static_cast<CollisionVol_Z*>(n->GetObject());
                Box_Z box;
                vol->GetVolumeBox(n, 0, box);
                CollisionReport_Z report;
                if (SphereVsBox(s, box, report) <= 0) continue;
                if (VolumeAgents[k]) VolumeAgents[k]->Staying(WalkerAgents[i]);
                ++Calls;
            }
        }
    }

    void DrawStreamsAndSmell() {
        Mat4x4 id;
        id.SetIdentity();
        Flow->Update(kDt);
        for (s32 s = 0; s < Flow->GetNbStreams(); ++s) Flow->GetStream(s)->Draw(&Rec, id);
        Smell->DrawSmelloSplineWith(&Rec, id, id, Vec3f(0, 0, 0), &Smell->Spline);
    }

    // The game's frame of these objects.
    void Frame() {
        Rec.Clear();
        Manips.Update(kDt);
        for (IT_COLLECTMove_G* m : CollectMoves) StepMove(m, kDt);
        Cond->Update(kDt);
        Excite();
        Ropes_G::UpdateRopes(kDt, nullptr);
        for (s32 vp = 0; vp < 4; ++vp) Ropes_G::DrawRopes(View);
        DrawStreamsAndSmell();
        Walk();
        World->Root->Update();
        VolumePass();
    }

    // One share of the frame alone (LevelObjectsPart).
    void Part(int part) {
        Rec.Clear();
        switch (part) {
            case 0: Manips.Update(kDt); break;
            case 1: for (IT_COLLECTMove_G* m : CollectMoves) StepMove(m, kDt); break;
            case 2: Cond->Update(kDt); break;
            case 3: Excite(); Ropes_G::UpdateRopes(kDt, nullptr); break;
            case 4: for (s32 vp = 0; vp < 4; ++vp) Ropes_G::DrawRopes(View); break;
            case 5: DrawStreamsAndSmell(); break;
            case 6: Walk(); World->Root->Update(); break;
            case 7: VolumePass(); break;
        }
    }
    // The plain loops on the same content.
    void PlainFrame() {
        Rec.Clear();
        plainloops::PlainCollectables(CamNode->GetWorldTranslation(), CollectPos, CollectTime, CollectScale, kDt, Sink);
        plainloops::PlainConditions(PlainNodes, PlainLines, kLines, Progress());
        Excite();
        plainloops::PlainRopeStep(Ropes, *Ropes[0], kRopeVertices, kDt);
        for (s32 vp = 0; vp < 4; ++vp) Ropes_G::DrawRopes(View);  // the five visible ropes alone are listed
        DrawStreamsAndSmell();
        Walk();
        World->Root->Update();
        BrutePass();
    }
    // Only the visible ropes listed (the plain draw), or all of them again.
    void ListRopes(bool visibleOnly) {
        ObjRopes_G::Instances.Flush();
        for (s32 i = 0; i < (visibleOnly ? kVisibleRopes : kRopes); ++i) ObjRopes_G::Instances.Add(Ropes[static_cast<size_t>(i)].get());
    }

    std::vector<std::string> Names, Texts;
    std::vector<IT_COLLECTMove_G*> CollectMoves;
    std::vector<Vec3f> CollectPos;
    std::vector<f32> CollectTime, CollectScale;
    std::vector<MissionDef_G*> ConditionMissions;
    std::unique_ptr<IT_Condition> Cond;
    std::vector<Node_ZHdl> PlainNodes;
    std::vector<plainloops::ConditionLine> PlainLines;
    std::vector<std::unique_ptr<ObjRopes_G>> Ropes;
    Frustrum_Z Frustum;
    RopeView_G View;
    std::unique_ptr<LiquidFlow_G> Flow;
    std::unique_ptr<Smell_G> Smell;
    std::vector<Node_Z*> Volumes;
    std::vector<VolumeAgent_Z*> VolumeAgents;
    std::vector<Node_Z*> Walkers;
    std::vector<Agent_ZHdl> WalkerAgents;
    std::vector<Vec3f> WalkerDirs;
    StripRecorder Rec;
    size_t Calls = 0;
    f32 Sink = 0.0f;
};

// Times each frame on its own for the mean and the 99th percentile.
// The frame's time on the wall clock, and the time this thread ran in it (CPU time): on a shared
// machine a frame whose thread was preempted shows a long wall time and its own CPU time.
double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}
double P99(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

template <class F> void TimedFrames(benchmark::State& state, LevelBench& bench, F frame) {
    std::vector<double> us, cpu;
    us.reserve(1 << 16);
    cpu.reserve(1 << 16);
    // The pages of the two lists touched before the timed frames, not in them.
    us.assign(us.capacity(), 0.0);
    cpu.assign(cpu.capacity(), 0.0);
    us.clear();
    cpu.clear();
    bench.Calls = 0;
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) {
            const double c0 = ThreadCpuUs();
            const auto t0 = std::chrono::steady_clock::now();
            frame();
            const auto t1 = std::chrono::steady_clock::now();
            const double c1 = ThreadCpuUs();
            if (us.size() < us.capacity()) {
                us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
                cpu.push_back(c1 - c0);
            }
        }
        allocs = spy.Calls.size();
    }
    double sum = 0;
    for (double v : us) sum += v;
    state.counters["mean_us"] = us.empty() ? 0.0 : sum / static_cast<double>(us.size());
    state.counters["p99_us"] = P99(us);
    state.counters["p99_cpu_us"] = P99(cpu);
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["calls/frame"] = static_cast<double>(bench.Calls) / static_cast<double>(std::max<size_t>(1, state.iterations()));
    state.counters["strips"] = static_cast<double>(bench.Rec.Strips.size());
    benchmark::DoNotOptimize(bench.Sink);
}

void LevelObjectsFrame(benchmark::State& state) {
    LevelBench bench;
    bench.Up();
    TimedFrames(state, bench, [&] { bench.Frame(); });
    bench.Down();
}
BENCHMARK(LevelObjectsFrame)->Unit(benchmark::kMicrosecond);

void PlainLevelObjectsFrame(benchmark::State& state) {
    LevelBench bench;
    bench.Up();
    bench.ListRopes(true);
    TimedFrames(state, bench, [&] { bench.PlainFrame(); });
    bench.ListRopes(false);
    bench.Down();
}
BENCHMARK(PlainLevelObjectsFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
namespace {
// One share of LevelObjectsFrame alone, to see where its time goes.
void LevelObjectsPart(benchmark::State& state) {
    static const char* const kParts[] = {"manipulators", "collectables", "conditions", "ropes step",
                                         "ropes draw",   "streams and smell", "creatures walk", "volume pass"};
    LevelBench b;
    b.Up();
    for (auto _ : state) b.Part(static_cast<int>(state.range(0)));
    state.SetLabel(kParts[state.range(0)]);
    b.Down();
}
BENCHMARK(LevelObjectsPart)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
}  // namespace

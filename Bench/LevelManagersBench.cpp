// The level managers' frames:
//   - ConditionsFrame: 100 condition objects of 32 rule lines each evaluated by IT_Condition::Update;
//   - PlainConditionsFrame: a loop written here over the same pre-resolved tests (the missions'
//     flags, the level's open flag, always and never), setting the same visibility;
//   - LiquidFrame: ten streams of 200 particles updated and drawn into the strip recorder;
//   - SmellRibbons: a path of 256 samples drawn as the smell trail's ribbons.
// Goals: the conditions within 2 times the plain loop; no engine allocation in the timed frames
// (counter "allocs", Tests/Support/ZAllocSpy.h); the strips drawn per frame in counter "strips".
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Random_Z.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Items/LiquidFlow_G.h"
#include "Game/Items/Smell_G.h"
#include "Bench/PlainLoops.h"
#include "Tests/Support/LevelObjectsFixture.h"
#include "Tests/Support/StripRecorder.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr s32 kObjects = 100;
constexpr s32 kLines = 32;
constexpr f32 kDt = 1.0f / 50.0f;

struct ManagersBench : LevelObjectsTest {
    void TestBody() override {}
    void Up() {
        SetUp();
        InitRandom(7);
        for (s32 i = 0; i < 4; ++i) Missions.push_back(AddMission(MISSION_TYPE_CHECK, i + 1));
        Missions[1]->ForceOpened(true);
        Missions[2]->SetWon(true, true);
        if (LevelData_G* l = Scripts->GetCurrentLevelData()) l->BigFileName.StrCpy("LEVEL");
        Cond = std::make_unique<IT_Condition>();
        static const char* const kinds[] = {"UNHIDE_M_WON", "HIDE_M_OPEN", "UNHIDE_M_CLOSED", "HIDE_G_DEMO", "UNHIDE_L_OPEN"};
        for (s32 o = 0; o < kObjects; ++o) {
            std::string text = "CONDITION_OBJECT\nDEFAULTHIDE\n";
            for (s32 l = 0; l < kLines; ++l) {
                const char* k = kinds[(o + l) % 5];
                text += k;
                text += (l % 5 == 4) ? " LEVEL\n" : " MISSION_CHECK" + std::to_string(1 + (o + l) % 4) + "\n";
            }
            Texts.push_back(text);
        }
        std::vector<LevelObjectEntry> list;
        for (s32 o = 0; o < kObjects; ++o) {
            Names.push_back("COND" + std::to_string(o));
            list.push_back({Names.back().c_str(), nullptr, LevelObjectEntry::NODE, Texts[o].c_str()});
        }
        Build(list);
        Cond->ParseHierarchy(World->Root, false);
        // The plain form: the same tests, resolved.
        for (s32 o = 0; o < Cond->GetNbObjects(); ++o) {
            ConditionObj* obj = Cond->GetObject(o);
            PlainNodes.push_back(obj->Node);
            for (s32 l = 0; l < obj->LineCount; ++l) PlainLines.push_back({obj->Lines[l].Condition, obj->Lines[l].Action, obj->Lines[l].Mission});
        }
        // The streams.
        Flow = std::make_unique<LiquidFlow_G>();
        for (s32 s = 0; s < 10; ++s) {
            Holders.push_back("HOLD" + std::to_string(s));
            Build({{Holders.back().c_str(), nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(s * 2.0f, 3, 0)},
                   {"LIQUID_FLOW", Holders.back().c_str(), LevelObjectEntry::NODE, "NBPARTICULES 200\nLIFETIME 1.0\nCOLLIDABLE 0\n"}});
            Flow->ParseHierarchy(H(Named(Holders.back())), false);
        }
        for (s32 f = 0; f < 100; ++f) Flow->Update(kDt);
        Rec.Reserve(4096, 65536);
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
    }
    void Down() {
        Cond.reset();
        Flow.reset();
        Smell.reset();
        TearDown();
    }
    void PlainFrame() { plainloops::PlainConditions(PlainNodes, PlainLines, kLines, Progress()); }
    std::vector<MissionDef_G*> Missions;
    std::vector<std::string> Texts, Names, Holders;
    std::unique_ptr<IT_Condition> Cond;
    std::unique_ptr<LiquidFlow_G> Flow;
    std::unique_ptr<Smell_G> Smell;
    std::vector<Node_ZHdl> PlainNodes;
    std::vector<plainloops::ConditionLine> PlainLines;
    StripRecorder Rec;
};

void ConditionsFrame(benchmark::State& state) {
    ManagersBench b;
    b.Up();
    ZAllocSpy spy;
    for (auto _ : state) b.Cond->Update(kDt);
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    b.Down();
}
BENCHMARK(ConditionsFrame);

void PlainConditionsFrame(benchmark::State& state) {
    ManagersBench b;
    b.Up();
    for (auto _ : state) b.PlainFrame();
    b.Down();
}
BENCHMARK(PlainConditionsFrame);

void LiquidFrame(benchmark::State& state) {
    ManagersBench b;
    b.Up();
    ZAllocSpy spy;
    Mat4x4 id;
    id.SetIdentity();
    for (auto _ : state) {
        b.Rec.Clear();
        b.Flow->Update(kDt);
        for (s32 s = 0; s < b.Flow->GetNbStreams(); ++s) b.Flow->GetStream(s)->Draw(&b.Rec, id);
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.counters["strips"] = static_cast<double>(b.Rec.Strips.size());
    b.Down();
}
BENCHMARK(LiquidFrame);

void SmellRibbons(benchmark::State& state) {
    ManagersBench b;
    b.Up();
    ZAllocSpy spy;
    Mat4x4 id;
    id.SetIdentity();
    for (auto _ : state) {
        b.Rec.Clear();
        b.Smell->DrawSmelloSplineWith(&b.Rec, id, id, Vec3f(0, 0, 0), &b.Smell->Spline);
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.counters["strips"] = static_cast<double>(b.Rec.Strips.size());
    b.Down();
}
BENCHMARK(SmellRibbons);
}  // namespace

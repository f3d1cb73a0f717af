// The script manager's frame: N agents, each with one behaviour stepping on one message and woken
// by one message a frame, the sends and the update timed together; against a plain loop calling one
// virtual member per object over a vector, the least any per-object frame can cost. Also the
// count-down of pending timed messages. The "allocs" counter is the engine heap's allocations made
// inside the timed loop (none once the pools have grown).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {

constexpr int kMsg = 40;

struct Stepper : ABC_Agent {
    ABC_AGENT_CATEGORIES(Stepper, ABC_Agent)
    static BaseObject_Z* New() { return new Stepper; }
    int Seen = 0;
    ABC_BEHAVIOR_DECL(Step) {
        return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Stepper::Step), [](ABC_Behavior*) {}, [this](int code) {
            if (code == BHV_STEP_CONDITION(0)) return Message(kMsg);
            if (code == BHV_STEP_ACTION(0)) ++Seen;
            return BHV_DEFAULT;
        });
    }
};

struct Scripts {
    ClassManager_Z registry;
    std::unique_ptr<ABC_ScriptManager> manager;
    std::vector<Stepper*> agents;
    explicit Scripts(int n) {
        gData.ClassMgr = &registry;
        manager = std::make_unique<ABC_ScriptManager>();
        gData.ScriptMgr = manager.get();
        registry.RegisterClass("Stepper", "ABC_Agent", Stepper::New);
        for (int i = 0; i < n; ++i) {
            Stepper* a = dynamic_cast<Stepper*>(manager->NewAgent("Stepper").GetPtr());
            a->Step(BHV_ACTIVATE, nullptr);
            agents.push_back(a);
        }
    }
    ~Scripts() {
        for (Stepper* a : agents) registry.DeleteHandle(a->GetHandle());
        manager.reset();
        gData.ScriptMgr = nullptr;
        gData.ClassMgr = nullptr;
    }
    void Frame() {
        for (Stepper* a : agents) manager->Send(kMsg, a, 1.0f);
        manager->Update(1.0f / 60.0f);
    }
};

void BM_ScriptFrame(benchmark::State& state) {
    Scripts s(static_cast<int>(state.range(0)));
    for (int i = 0; i < 3; ++i) s.Frame();  // the pools grow
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) s.Frame();
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
    state.counters["agents/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The baseline: one virtual call per object over a vector.
struct Plain {
    virtual ~Plain() = default;
    virtual void Run(int msg) = 0;
};
struct PlainStepper : Plain {
    int Seen = 0;
    void Run(int msg) override { Seen += msg == kMsg; }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<PlainStepper>());
    int msg = kMsg;
    for (auto _ : state) {
        benchmark::DoNotOptimize(msg);
        for (auto& o : objects) o->Run(msg);
        benchmark::ClobberMemory();
    }
    state.counters["agents/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// N timed messages that never fall due, counted down by each update (no agent runs).
void BM_TimedCountDown(benchmark::State& state) {
    Scripts s(16);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) s.manager->SendTimed(kMsg, s.agents[static_cast<size_t>(i) % s.agents.size()], 1.0e9f, 0.0f);
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) s.manager->Update(1.0f / 60.0f);
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
}
BENCHMARK(BM_TimedCountDown)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

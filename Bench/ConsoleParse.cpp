// Parsing and running one console line, against a plain std::istringstream split with an
// std::unordered_map lookup of the command word.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/GlobalCommands_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {

int g_Runs = 0;
bool Count() {
    ++g_Runs;
    return true;
}

const char* const kLine = "SetGame \"LEVEL 01\" 2 GameLogicAgent_G 0.5";

void ConsoleInterp(benchmark::State& state) {
    Console_Z cons;
    gData.Cons = &cons;
    cons.Init();
    RegisterGlobalCommands();  // about sixty commands in the list
    cons.AddCommand("SetGame", Count, "No Comment");
    cons.AddCommand("Other", Count, "No Comment");
    bool alternate = state.range(0) != 0;
    for (auto _ : state) {
        // With alternation the one-entry cache misses every other line.
        if (alternate) cons.InterpCommand("Other a", 0);
        benchmark::DoNotOptimize(cons.InterpCommand(kLine, 0));
    }
    gData.Cons = nullptr;
}
BENCHMARK(ConsoleInterp)->Arg(0)->Arg(1);

void StdSplitAndMap(benchmark::State& state) {
    std::unordered_map<std::string, bool (*)()> commands;
    for (int i = 0; i < 60; ++i) commands["Command" + std::to_string(i)] = Count;
    commands["SetGame"] = Count;
    commands["Other"] = Count;
    bool alternate = state.range(0) != 0;
    auto run = [&](const char* line) {
        std::istringstream in(line);
        std::vector<std::string> words;
        std::string w;
        while (in >> w && words.size() < 16) words.push_back(w);
        auto it = commands.find(words[0]);
        return it != commands.end() && it->second();
    };
    for (auto _ : state) {
        if (alternate) run("Other a");
        benchmark::DoNotOptimize(run(kLine));
    }
}
BENCHMARK(StdSplitAndMap)->Arg(0)->Arg(1);

} // namespace

// The demo level's start view drawn through the whole program: the start-up script opens the
// level, its set-up script shows it in one viewport with the free camera on the level's camera,
// and every frame goes through the renderer, the world draw, the console drawing classes and the
// software graphics stand-in at 640 x 480 (NTSC). The program runs once, headless on the virtual
// clock, inside this process; the wall time between retraces after the level is up is each
// frame's time (beside the console's 16.7 ms budget). A second run keeps the world from drawing
// (world flag bit 0; TB_DEMO_HIDE_WORLD=1) to give the share of the frame that the level's drawing takes (traversal,
// culling, vertex work and rasterisation together); the graphics counters give the triangles and
// pixels of a frame. Needs the built demo disc (TB_BUILD_DIR/disc).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Main_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/GX/GXHost.h"
#include "Platform/OS/OS.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIHost.h"

#ifndef TB_BUILD_DIR
#define TB_BUILD_DIR "build"
#endif

namespace {

constexpr uint32_t kWarmUp = 40, kMeasured = 100;

struct Run {
    std::vector<double> Frames;  // seconds
    double Triangles = 0, Pixels = 0;
    bool HideWorld = false;
};
Run* g_Run = nullptr;
std::chrono::steady_clock::time_point g_Last;
uint64_t g_Tris0 = 0, g_Pix0 = 0;

void Retrace(uint32_t count) {
    OSHostAdvanceTicks(OS_TIMER_CLOCK / VIHostGetRate());
    const auto now = std::chrono::steady_clock::now();
    if (count == kWarmUp) {
        if (g_Run->HideWorld && gData.WorldMgr)
            for (s32 i = 0; i < 8; ++i)
                if (World_Z* w = gData.WorldMgr->GetWorld(i)) w->WorldFlags |= 1;
        g_Tris0 = GXHostGetStats().triangles;
        g_Pix0 = GXHostGetStats().pixelsWritten;
    } else if (count > kWarmUp && count <= kWarmUp + kMeasured) {
        g_Run->Frames.push_back(std::chrono::duration<double>(now - g_Last).count());
    }
    if (count == kWarmUp + kMeasured) {
        g_Run->Triangles = double(GXHostGetStats().triangles - g_Tris0) / kMeasured;
        g_Run->Pixels = double(GXHostGetStats().pixelsWritten - g_Pix0) / kMeasured;
        OSHostPressPower();
    }
    g_Last = now;
}

// The program once on a copy of the demo disc whose start-up script opens only the level.
Run RunProgram(bool hideWorld) {
    namespace fs = std::filesystem;
    Run run;
    run.HideWorld = hideWorld;
    const fs::path disc = fs::temp_directory_path() / ("demo_level_bench_" + std::to_string(::getpid()));
    fs::remove_all(disc);
    fs::copy(std::string(TB_BUILD_DIR) + "/disc", disc, fs::copy_options::recursive);
    std::ofstream(disc / "User.vsc", std::ios::trunc) << "OpenBF WORLD\\DEMO LevelStreamAgent_G\n";
    g_Run = &run;
    // The power-off ends ConsoleMain instead of the process.
    OSHostSetEndHandler([](OSHostEnd, uint32_t) {});
    OSHostSetVirtualClock(true);
    VIHostSetTvFormat(VI_NTSC);
    DVDHostSetRoot(disc.string());
    StreamManager_Z::SetFrameWaitsForThread(true);
    VIHostSetRetraceHook(Retrace);
    ConsoleMain();
    VIHostSetRetraceHook(nullptr);
    StreamManager_Z::SetFrameWaitsForThread(false);
    CloseProgram();
    fs::remove_all(disc);
    g_Run = nullptr;
    return run;
}

// One program runs in a process: TB_DEMO_HIDE_WORLD=1 in the environment gives the run without
// the level's drawing.
const Run& Drawn() {
    static const Run r = RunProgram(std::getenv("TB_DEMO_HIDE_WORLD") != nullptr);
    return r;
}

void Report(benchmark::State& state, const Run& r) {
    size_t i = 0;
    for (auto _ : state) state.SetIterationTime(r.Frames.empty() ? 0.0 : r.Frames[i++ % r.Frames.size()]);
    double sum = 0;
    for (double f : r.Frames) sum += f;
    const double mean = r.Frames.empty() ? 0 : sum / double(r.Frames.size());
    state.counters["frame_ms"] = mean * 1e3;
    state.counters["budget_share"] = mean * 1e3 / 16.7;
    state.counters["triangles"] = r.Triangles;
    state.counters["pixels"] = r.Pixels;
}

void BM_DemoLevelStartView(benchmark::State& state) { Report(state, Drawn()); }

}  // namespace

BENCHMARK(BM_DemoLevelStartView)->UseManualTime()->Iterations(kMeasured)->Unit(benchmark::kMillisecond);

// The demo level's start view drawn through the whole program: the start-up script opens the
// level, its set-up script shows it in one viewport with the free camera on the level's camera,
// and every frame goes through the renderer, the world draw, the console drawing classes and the
// software graphics stand-in at 640 x 480 (NTSC). The program runs once, headless on the virtual
// clock, inside this process; the wall time between retraces after the level is up is each
// frame's time (beside the console's 16.7 ms budget). A second run keeps the world from drawing
// (world flag bit 0; TB_DEMO_HIDE_WORLD=1) to give the share of the frame that the level's drawing takes (traversal,
// culling, vertex work and rasterisation together); the graphics counters give the triangles and
// pixels of a frame. The frame is split by stages: the graphics stand-in's stage timers
// (GXHostSetStageTimers) give the vertex work (command decoding, vertex transform and lighting,
// clipping and triangle set-up) and the rasterisation (the drawing threads' run); a scene-draw
// manipulator on the world times the world's draw (its traversal of the grids, the culling and
// the drawing classes' calls), less the stand-in's work inside it; the rest of the frame is the
// game's update, the renderer's frame set-up and the copy to the video buffer. The stand-in draws
// with the program's default two threads (TB_DEMO_GX_THREADS=N for another count). Needs the built
// demo disc (TB_BUILD_DIR/disc).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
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
    int GXThreads = 2;
    double Triangles = 0, Pixels = 0;
    bool HideWorld = false;
    // Per frame, in seconds: the world's draw less the stand-in's work in it, the vertex work, the
    // rasterisation.
    double Traversal = 0, Vertex = 0, Raster = 0, Vertices = 0;
};
Run* g_Run = nullptr;
std::chrono::steady_clock::time_point g_Last;
uint64_t g_Tris0 = 0, g_Pix0 = 0;

// Times the world's draw: between the scene draws' calls before and after it.
uint64_t g_WorldNs = 0, g_GXInWorldNs = 0;
struct WorldDrawTimer : ManipulatorSceneDraw_Z {
    static BaseObject_Z* New() { return new WorldDrawTimer; }
    std::chrono::steady_clock::time_point Start;
    uint64_t GX0 = 0;
    static uint64_t GXNow() { return GXHostGetStageTimes().vertexNs + GXHostGetStageTimes().rasterNs; }
    void BeforeDraw(const DrawInfo_Z&) override {
        Start = std::chrono::steady_clock::now();
        GX0 = GXNow();
    }
    void Draw(const DrawInfo_Z&) override {
        g_WorldNs += uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start).count());
        g_GXInWorldNs += GXNow() - GX0;
    }
};

void StartStageTimers() {
    GXHostSetStageTimers(true);
    g_WorldNs = g_GXInWorldNs = 0;
    if (!gData.WorldMgr || !gData.ClassMgr) return;
    gData.ClassMgr->RegisterClass("DemoBenchWorldDrawTimer", "Manipulator_Z", WorldDrawTimer::New);
    for (s32 i = 0; i < 8; ++i)
        if (World_Z* w = gData.WorldMgr->GetWorld(i)) {
            auto* t = static_cast<WorldDrawTimer*>(gData.ClassMgr->NewObject(Name_Z("DemoBenchWorldDrawTimer"), Name_Z("TIMER")).GetPtr());
            if (!t) return;
            t->Activate();
            w->AddManipulatorSceneDraw(ManipulatorSceneDraw_ZHdl(t->GetHandle()));
        }
}

void Retrace(uint32_t count) {
    OSHostAdvanceTicks(OS_TIMER_CLOCK / VIHostGetRate());
    const auto now = std::chrono::steady_clock::now();
    if (count == kWarmUp) {
        if (g_Run->HideWorld && gData.WorldMgr)
            for (s32 i = 0; i < 8; ++i)
                if (World_Z* w = gData.WorldMgr->GetWorld(i)) w->WorldFlags |= 1;
        g_Tris0 = GXHostGetStats().triangles;
        g_Pix0 = GXHostGetStats().pixelsWritten;
        StartStageTimers();
    } else if (count > kWarmUp && count <= kWarmUp + kMeasured) {
        g_Run->Frames.push_back(std::chrono::duration<double>(now - g_Last).count());
    }
    if (count == kWarmUp + kMeasured) {
        g_Run->Triangles = double(GXHostGetStats().triangles - g_Tris0) / kMeasured;
        g_Run->Pixels = double(GXHostGetStats().pixelsWritten - g_Pix0) / kMeasured;
        const GXHostStageTimes t = GXHostGetStageTimes();
        g_Run->Vertex = double(t.vertexNs) * 1e-9 / kMeasured;
        g_Run->Raster = double(t.rasterNs) * 1e-9 / kMeasured;
        g_Run->Vertices = double(t.vertices) / kMeasured;
        g_Run->Traversal = double(g_WorldNs - std::min(g_WorldNs, g_GXInWorldNs)) * 1e-9 / kMeasured;
        GXHostSetStageTimers(false);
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
    std::ofstream(disc / "User.vsc", std::ios::trunc) << "AddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\nSouRCe PLAYDEMO.VSC\n";
    g_Run = &run;
    // The power-off ends ConsoleMain instead of the process.
    OSHostSetEndHandler([](OSHostEnd, uint32_t) {});
    OSHostSetVirtualClock(true);
    VIHostSetTvFormat(VI_NTSC);
    DVDHostSetRoot(disc.string());
    StreamManager_Z::SetFrameWaitsForThread(true);
    if (const char* n = std::getenv("TB_DEMO_GX_THREADS")) run.GXThreads = std::max(1, std::atoi(n));
    GXHostSetThreads(run.GXThreads);
    run.GXThreads = GXHostGetThreads();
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
    state.counters["vertices"] = r.Vertices;
    state.counters["gx_threads"] = r.GXThreads;
    // The frame by stages, in milliseconds and as shares of the frame.
    const double other = mean - r.Traversal - r.Vertex - r.Raster;
    state.counters["traversal_cull_ms"] = r.Traversal * 1e3;
    state.counters["vertex_ms"] = r.Vertex * 1e3;
    state.counters["raster_ms"] = r.Raster * 1e3;
    state.counters["other_ms"] = other * 1e3;
    if (mean > 0) {
        state.counters["traversal_cull_share"] = r.Traversal / mean;
        state.counters["vertex_share"] = r.Vertex / mean;
        state.counters["raster_share"] = r.Raster / mean;
        state.counters["other_share"] = other / mean;
    }
}

void BM_DemoLevelStartView(benchmark::State& state) { Report(state, Drawn()); }

}  // namespace

BENCHMARK(BM_DemoLevelStartView)->UseManualTime()->Iterations(kMeasured)->Unit(benchmark::kMillisecond);

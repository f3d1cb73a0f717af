// The course's busiest view through the whole program: the disc's course (Data/levels/course) played
// from its GROUP station with the hero, headless on the virtual clock inside this process, seen from
// one camera high over the back wall that frames the whole floor: the hero, both enemies on their
// spawn points (the first patrolling its round), the guard's round and the creature group's corner
// (the benchmark places the viewport's camera after the game's camera has run, every frame, and
// hands the enemy generator the same view with an appearance distance that reaches the far wall, so
// that both enemies are lent while the level settles). Once the level is up and has settled, 600
// fixed frames run live, the hero running into the group's zone (the swarm shown and active) and a
// square there from a scripted stick (the scripts, the creature
// states, the movers and collision, the animations, the camera, then the drawing), then the same view runs 600 frames frozen: the program paused
// (ProgramPause: the scripts, the manipulators but the paused groups, the games and the input
// stop), so the level and its figures stand where they were and only the drawing works.
//
// Each frame is split by kind of work through the frame's stage marks (FrameStages_Z.h: the main
// loop's stages and the manipulator groups):
//   - script and states: the script input, the script manager (the agents), the level and
//     interpreter groups (0-2) and the creature movers (groups 7 and 8, whose frame runs the states);
//   - movers and collision: the object movers (6), the game's object containers and move pass (10,
//     11) and the activity clipper (15);
//   - animation: the bone manipulators and animation players (4, 5) and the games' update (material
//     and scene animations, the scene's transforms);
//   - drawing: the renderer's frame start, its draw, its frame end (the copy and the wait for the
//     drawing threads) and the retrace wait;
//   - camera: the camera groups (12-14); other: everything else (sound, effects, particles, the
//     console, the class manager, the streaming).
// The game's own work is the frame less the drawing. Counters (milliseconds per frame and shares of
// the frame) for both runs; "game_over_draw" (the goal: at most 0.5 on the live view);
// "allocs_after_first" (engine allocations, Z_Alloc and Z_Realloc seen through the allocation spy,
// in the run's frames after its first: the goal is 0) and "heap_allocs_after_first" (the same from
// the memory manager's own frame counter, which also sees Z_AllocEnd), "alloc_frames" (how many of
// those frames allocated; their numbers go to stderr); "creatures" and
// "creatures_drawn" (the creatures of the level and those drawn in the run's last frame),
// "spawn_points", "spawn_points_out" and "spawn_points_finished" (the enemy generator's points, those
// with an enemy out, those that will make none: no enemy template on the disc), "group_members",
// "group_shown" and "group_active" (the creature group's zone at the run's end). Sites
// that allocate are printed to stderr, with the level's node agents by class (and how many were
// drawn); TB_COURSE_VIEW_PPM=FILE writes the last frames' pictures to FILE.live.ppm and
// FILE.frozen.ppm. Needs the built demo disc (TB_BUILD_DIR/disc); the drawing
// stand-in uses the program's default two threads. Run it under `taskset -c 0,1` for the 2-core
// figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/FrameStages_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/DummyGen.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/GroupTriggerZone_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/GX/GXHost.h"
#include "Platform/OS/OS.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ZAllocSpy.h"

#ifndef TB_BUILD_DIR
#define TB_BUILD_DIR "build"
#endif

namespace {

constexpr uint32_t kSettle = 60, kFrames = 600, kGiveUp = 1200;

// The view: from high over the hub's back wall, down over the whole floor (the group in the back
// left corner, the enemies and the guard by the far wall, the hero on the hub's plot).
const Vec3f kEye(-1.0f, 24.0f, -15.0f), kTarget(-1.0f, 0.0f, 7.0f);
constexpr f32 kFov = 1.25f, kFar = 200.0f;

enum Kind { K_SCRIPT, K_MOVERS, K_ANIM, K_DRAW, K_CAMERA, K_OTHER, K_COUNT };
const char* const kKindNames[K_COUNT] = {"script_states", "movers_collision", "animation", "drawing", "camera", "other"};

struct Run {
    bool Ok = false;
    std::string Error;
    std::vector<double> Frames;  // seconds
    double Kinds[K_COUNT] = {};  // seconds over the run's frames
    size_t Allocs = 0;           // spy: in the frames after the first
    size_t HeapAllocs = 0;       // the memory manager's counter: the same frames
    std::map<std::string, size_t> Sites;
    std::vector<uint32_t> AllocFrames;  // the frames after the first that allocated
    int Creatures = 0, CreaturesDrawn = 0;
    std::map<std::string, int> Agents, AgentsDrawn;  // the level's node agents by class
    // The enemy generator's points, those with an enemy out, those that never will (no enemy template).
    int SpawnPoints = 0, SpawnPointsMade = 0, SpawnPointsFinished = 0;
    // The creature group's zone: its creatures, and whether they are shown and active.
    int GroupMembers = 0, GroupShown = 0, GroupActive = 0;
};

enum Phase { P_START, P_SETTLE, P_LIVE, P_FROZEN, P_DONE };
struct State {
    Phase At = P_START;
    uint32_t PhaseStart = 0;
    Run Live, Frozen;
    Kind Current = K_OTHER;
    bool Timing = false;
    std::chrono::steady_clock::time_point Last;
    double FrameKinds[K_COUNT] = {};
    ZAllocSpy* Spy = nullptr;
    u32 HeapCount = 0;
    CameraInfos View;  // the enemy generator's view: the held camera's
};
State* g_State = nullptr;

using Clock = std::chrono::steady_clock;

void Mark(Kind next) {
    State& s = *g_State;
    if (s.Timing) {
        const auto now = Clock::now();
        s.FrameKinds[s.Current] += std::chrono::duration<double>(now - s.Last).count();
        s.Last = now;
    }
    s.Current = next;
}

Kind StageKind(const char* stage) {
    static const struct {
        const char* Text;
        Kind K;
    } kStages[] = {
        {"_CoreMainLoop(): Before BeginRender()", K_DRAW},
        {"_CoreMainLoop(): Before ScriptInputMgr->Update()", K_SCRIPT},
        {"_CoreMainLoop(): Before ScriptMgr->Update()", K_SCRIPT},
        {"_CoreMainLoop(): Before GameMgr->Update()", K_ANIM},
        {"_CoreMainLoop(): Before MainRdr->Draw()", K_DRAW},
        {"_CoreMainLoop(): Before MainRdr->EndRender()", K_DRAW},
        {"_CoreMainLoop(): Before MainRdr->WaitForRetrace()", K_DRAW},
    };
    for (const auto& e : kStages)
        if (std::strcmp(stage, e.Text) == 0) return e.K;
    return K_OTHER;
}

Kind GroupKind(s32 group) {
    switch (group) {
    case 0: case 1: case 2: case 7: case 8: return K_SCRIPT;
    case 6: case 10: case 11: case 15: return K_MOVERS;
    case 4: case 5: return K_ANIM;
    case 12: case 13: case 14: return K_CAMERA;
    default: return K_OTHER;
    }
}

Game_Z* CourseGame() { return gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr; }

// Puts the first viewport's camera on the view.
void HoldCamera() {
    if (!gData.MainRdr) return;
    Node_Z* node = gData.MainRdr->Viewports[0].GetCamera();
    Camera_Z* cam = node ? dynamic_cast<Camera_Z*>(node->GetObject()) : nullptr;
    if (!cam) return;
    cam->SetFarClip(kFar);
    cam->SetFov(kFov);
    cam->SetTarget(kTarget);
    node->SetTranslation(kEye);
    node->Changed();
    node->Update();
}

void OnStage(const char* stage) { Mark(StageKind(stage)); }

// The camera is held after the game's camera (group 12) and before the viewport's frustum, the
// occlusion and the streaming are taken from it (13, 14), and again once the walk ends (a paused
// frame runs neither). The benchmark's own work is left out of the frame.
void OnGroup(s32 group) {
    if ((group == 13 || group == NbActivableGroups) && g_State->At >= P_SETTLE) {
        Mark(K_OTHER);
        HoldCamera();
        if (g_State->Timing) g_State->Last = Clock::now();
    }
    Mark(group == NbActivableGroups ? K_OTHER : GroupKind(group));
}

void CountCreatures(const Node_Z* n, Run& r) {
    for (; n; n = n->GetNext()) {
        const Node_Z* node = n;
        if (const BaseObject_Z* a = node->GetAgent().GetPtr()) {
            ++r.Agents[typeid(*a).name()];
            if (node->GetFlag() & 0x2000000u) ++r.AgentsDrawn[typeid(*a).name()];
        }
        if (dynamic_cast<const Creatures_G*>(node->GetAgent().GetPtr())) {
            ++r.Creatures;
            if (node->GetFlag() & 0x2000000u) ++r.CreaturesDrawn;
        }
        CountCreatures(n->GetHeadSon(), r);
    }
}

void CountSpawnPoints(Run& r) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const EnemyGenerator_G* generator = scripts ? scripts->GetEnemyGenerator() : nullptr;
    for (s32 i = 0; generator && i < generator->GetDummyCount(); ++i)
        if (const DummyGen* d = generator->GetDummy(i)) {
            ++r.SpawnPoints;
            if (d->State == DUMMY_GENERATED) ++r.SpawnPointsMade;
            if (d->State == DUMMY_FINISHED) ++r.SpawnPointsFinished;
        }
}

void CountGroup(Run& r) {
    for (s32 i = 0; i < GroupTriggerZone_G::GetZoneCount(); ++i)
        if (const GroupTriggerZone_G* z = GroupTriggerZone_G::GetZone(i)) {
            r.GroupMembers += z->MemberList.GetSize();
            if (z->MemberList.GetSize() && !z->Hidden && !z->GroupHidden) ++r.GroupShown;
            if (z->MemberList.GetSize() && !z->Hidden && !z->Deactivated) ++r.GroupActive;
        }
}

// The enemy generator sees what the held camera sees, and lends an enemy up to the far wall (a
// spawn point's own appearance distance is 10 m: from the view's height none would come).
void ShowEnemies() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    EnemyGenerator_G* generator = scripts ? scripts->GetEnemyGenerator() : nullptr;
    Node_Z* node = gData.MainRdr ? static_cast<Node_Z*>(gData.MainRdr->Viewports[0].GetCamera()) : nullptr;
    Camera_Z* cam = node ? dynamic_cast<Camera_Z*>(node->GetObject()) : nullptr;
    if (!generator || !cam) return;
    CameraInfos& v = g_State->View;
    v.Camera = cam;
    v.Pos = kEye;
    const Vec3f d = kTarget - kEye;
    v.Dir = d * (1.0f / std::sqrt(d.GetNorm2()));
    v.Far = kFar;
    v.Occlusion = false;
    generator->ViewOverride = &v;
    for (s32 i = 0; i < generator->GetDummyCount(); ++i)
        if (DummyGen* p = generator->GetDummy(i)) p->DistanceAppear2 = kFar * kFar;
}

bool LevelActive() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const LogicAgent_G* logic = scripts ? static_cast<const LogicAgent_G*>(scripts->GetGameLogicAgent()) : nullptr;
    return logic && logic->Active;
}

// TB_COURSE_VIEW_PPM=FILE writes the picture on screen (to look at the view).
void WritePicture(const char* suffix) {
    const char* path = std::getenv("TB_COURSE_VIEW_PPM");
    if (!path) return;
    const VIHostFrame frame = VIHostGetFrame();
    if (!frame.xfb) return;
    std::vector<uint8_t> rgb;
    HostFrameToRGB(frame, rgb);
    std::ofstream out(std::string(path) + suffix, std::ios::binary);
    out << "P6\n" << frame.width << " " << frame.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

// The end of a measured frame: its time and kinds, its allocations.
void EndFrame(Run& r, uint32_t index) {
    State& s = *g_State;
    Mark(K_OTHER);
    double total = 0;
    for (int k = 0; k < K_COUNT; ++k) {
        r.Kinds[k] += s.FrameKinds[k];
        total += s.FrameKinds[k];
        s.FrameKinds[k] = 0;
    }
    r.Frames.push_back(total);
    // The memory manager's count starts again every two seconds of its statistics period.
    const u32 heap = MemManager.GetFrameNbAlloc();
    const u32 made = heap >= s.HeapCount ? heap - s.HeapCount : heap;
    s.HeapCount = heap;
    if (index > 0) {
        r.HeapAllocs += made;
        if ((s.Spy && !s.Spy->Calls.empty()) || made) r.AllocFrames.push_back(index);
        if (s.Spy) {
            r.Allocs += s.Spy->Calls.size();
            for (const ZAllocCall& c : s.Spy->Calls)
                ++r.Sites[c.Name + " (" + c.File + ":" + std::to_string(c.Line) + (c.Realloc ? ", realloc)" : ")")];
        }
    }
    if (s.Spy) s.Spy->Calls.clear();
}

void StartTiming() {
    State& s = *g_State;
    s.Timing = true;
    s.Current = K_OTHER;
    std::fill(std::begin(s.FrameKinds), std::end(s.FrameKinds), 0.0);
    s.HeapCount = MemManager.GetFrameNbAlloc();
    if (s.Spy) {
        s.Spy->Calls.clear();
        g_ZAllocCalls = &s.Spy->Calls;
    }
}

void Retrace(uint32_t count) {
    OSHostAdvanceTicks(OS_TIMER_CLOCK / VIHostGetRate());
    State& s = *g_State;
    static uint32_t first = 0;
    if (!first) first = count;
    switch (s.At) {
    case P_START:
        if (LevelActive()) {
            s.At = P_SETTLE;
            s.PhaseStart = count;
        } else if (count - first > kGiveUp) {
            s.Live.Error = "the course did not start";
            s.At = P_DONE;
        }
        break;
    case P_SETTLE:
        if (count == s.PhaseStart + 1) ShowEnemies();
        if (count - s.PhaseStart >= kSettle) {
            // The hero runs 4.8 s into the group's zone (within 4 m of its node; the stick is read in
            // the held view, which looks along +z), then squares of half a metre there through the
            // live frames.
            std::string square = "240*stick=0,-1\n", error;
            for (int i = 0; i < 6; ++i) square += "15*stick=1,0\n15*stick=0,-1\n15*stick=-1,0\n15*stick=0,1\n";
            if (!PADHostSetScriptText(square, error)) std::fprintf(stderr, "input: %s\n", error.c_str());
            s.At = P_LIVE;
            s.PhaseStart = count;
            StartTiming();
        }
        break;
    case P_LIVE:
        EndFrame(s.Live, count - s.PhaseStart - 1);
        if (count - s.PhaseStart >= kFrames) {
            if (Game_Z* g = CourseGame())
                if (const World_Z* w = static_cast<const World_Z*>(g->World)) CountCreatures(static_cast<const Node_Z*>(w->Root), s.Live);
            CountSpawnPoints(s.Live);
            CountGroup(s.Live);
            s.Live.Ok = true;
            WritePicture(".live.ppm");
            ProgramPause();
            s.At = P_FROZEN;
            s.PhaseStart = count;
            StartTiming();
        }
        break;
    case P_FROZEN:
        EndFrame(s.Frozen, count - s.PhaseStart - 1);
        if (count - s.PhaseStart >= kFrames) {
            if (Game_Z* g = CourseGame())
                if (const World_Z* w = static_cast<const World_Z*>(g->World))
                    CountCreatures(static_cast<const Node_Z*>(w->Root), s.Frozen);
            CountSpawnPoints(s.Frozen);
            CountGroup(s.Frozen);
            s.Frozen.Ok = true;
            WritePicture(".frozen.ppm");
            s.At = P_DONE;
        }
        break;
    case P_DONE:
        break;
    }
    if (s.At == P_DONE) {
        s.Timing = false;
        g_ZAllocCalls = nullptr;
        OSHostPressPower();
    }
    if (s.Timing) s.Last = Clock::now();
}

// The program once on a copy of the disc whose start-up script plays the course from its hub.
State RunProgram() {
    namespace fs = std::filesystem;
    State state;
    const fs::path disc = fs::temp_directory_path() / ("course_view_bench_" + std::to_string(::getpid()));
    fs::remove_all(disc);
    std::error_code error;
    fs::copy(std::string(TB_BUILD_DIR) + "/disc", disc, fs::copy_options::recursive, error);
    if (error) {
        state.Live.Error = "no built disc at " TB_BUILD_DIR "/disc";
        return state;
    }
    std::ofstream(disc / "User.vsc", std::ios::trunc)
        << "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\n"
           // The enemy the spawn points lend, from its library, as the disc's COURSE.VSC loads it.
           "OpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\nCloseBF\n"
           "AddLevel MENU02_WORLD MENU02 0 0\nAddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO GROUP\n";
    g_State = &state;
    // The spy records from the first measured frame on.
    ZAllocSpy spy;
    g_ZAllocCalls = nullptr;
    state.Spy = &spy;
    // The power-off ends ConsoleMain instead of the process.
    OSHostSetEndHandler([](OSHostEnd, uint32_t) {});
    OSHostSetVirtualClock(true);
    VIHostSetTvFormat(VI_NTSC);
    DVDHostSetRoot(disc.string());
    StreamManager_Z::SetFrameWaitsForThread(true);
    gFrameStageHook = OnStage;
    gFrameGroupHook = OnGroup;
    VIHostSetRetraceHook(Retrace);
    ConsoleMain();
    VIHostSetRetraceHook(nullptr);
    PADHostClearScript();
    gFrameStageHook = nullptr;
    gFrameGroupHook = nullptr;
    state.Spy = nullptr;
    StreamManager_Z::SetFrameWaitsForThread(false);
    CloseProgram();
    fs::remove_all(disc);
    g_State = nullptr;
    if (!state.Live.Ok && state.Live.Error.empty()) state.Live.Error = "the program ended before the live frames";
    if (!state.Frozen.Ok && state.Frozen.Error.empty()) state.Frozen.Error = "the program ended before the frozen frames";
    return state;
}

const State& Measured() {
    static const State s = RunProgram();
    return s;
}

void Report(benchmark::State& state, const Run& r, const char* label) {
    if (!r.Ok) {
        state.SkipWithError(r.Error.c_str());
        return;
    }
    size_t i = 0;
    for (auto _ : state) state.SetIterationTime(r.Frames[i++ % r.Frames.size()]);
    double sum = 0;
    for (double f : r.Frames) sum += f;
    const double n = double(r.Frames.size()), mean = sum / n;
    state.counters["frame_ms"] = mean * 1e3;
    for (int k = 0; k < K_COUNT; ++k) {
        state.counters[std::string(kKindNames[k]) + "_ms"] = r.Kinds[k] / n * 1e3;
        state.counters[std::string(kKindNames[k]) + "_share"] = sum > 0 ? r.Kinds[k] / sum : 0;
    }
    const double draw = r.Kinds[K_DRAW], game = sum - draw;
    state.counters["game_ms"] = game / n * 1e3;
    if (draw > 0) state.counters["game_over_draw"] = game / draw;
    state.counters["allocs_after_first"] = double(r.Allocs);
    state.counters["heap_allocs_after_first"] = double(r.HeapAllocs);
    state.counters["creatures"] = r.Creatures;
    state.counters["creatures_drawn"] = r.CreaturesDrawn;
    state.counters["spawn_points"] = r.SpawnPoints;
    state.counters["spawn_points_out"] = r.SpawnPointsMade;
    state.counters["spawn_points_finished"] = r.SpawnPointsFinished;
    state.counters["group_members"] = r.GroupMembers;
    state.counters["group_shown"] = r.GroupShown;
    state.counters["group_active"] = r.GroupActive;
    state.SetLabel(label);
    for (const auto& [name, n] : r.Agents) {
        const auto drawn = r.AgentsDrawn.find(name);
        std::fprintf(stderr, "%s: %d agents %s, %d drawn\n", label, n, name.c_str(), drawn == r.AgentsDrawn.end() ? 0 : drawn->second);
    }
    state.counters["alloc_frames"] = double(r.AllocFrames.size());
    for (uint32_t f : r.AllocFrames) std::fprintf(stderr, "%s: frame %u allocates\n", label, f);
    for (const auto& [site, calls] : r.Sites) std::fprintf(stderr, "%s: %zu allocations at %s\n", label, calls, site.c_str());
}

void BM_CourseViewLive(benchmark::State& state) { Report(state, Measured().Live, "live"); }
void BM_CourseViewFrozen(benchmark::State& state) { Report(state, Measured().Frozen, "frozen"); }

}  // namespace

BENCHMARK(BM_CourseViewLive)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CourseViewFrozen)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);

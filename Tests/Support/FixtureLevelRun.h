// A small level made for the level-flow tests and the level-start benchmark, and the whole program
// run in this process up to that level's activation. The level is a scene of n triangle objects
// (one node each) built by the level tool's library into
// a packed file WORLD\FIXTURE.DRV; its world resource is FIX_WORLD. The run starts the program
// headless on the virtual clock with a start-up script that does nothing, declares the menu level
// and the fixture level on its first frames, calls ScriptManager_G::PlayLevel and counts the frames
// until the level's in-game logic agent is active: the queued lines run, the frames the packed file
// is read, and any other. Header only (the benchmark does not link the test support).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/World/World_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VIHost.h"
#include "Tools/MakeLevel/MakeLevel.h"

namespace fixturelevel {

// The packed file of a level of n triangle objects, or empty with error set.
inline std::vector<uint8_t> Bytes(int objects, const std::filesystem::path& folder, std::string& error) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    std::ofstream(folder / "fixture.mtl") << "newmtl Paint\nKd 0.8 0.4 0.2\n";
    std::ofstream obj(folder / "fixture.obj");
    obj << "mtllib fixture.mtl\n";
    for (int i = 0; i < objects; ++i) {
        const float x = float(i % 32) * 2.0f, z = float(i / 32) * 2.0f;
        obj << "v " << x << " 0 " << z << "\nv " << x + 1 << " 0 " << z << "\nv " << x << " 0 " << z + 1 << "\n";
    }
    for (int i = 0; i < objects; ++i)
        obj << "o Piece" << i << "\nusemtl Paint\nf " << 3 * i + 1 << " " << 3 * i + 3 << " " << 3 * i + 2 << "\n";
    obj.close();
    level::Options options;
    options.Input = (folder / "fixture.obj").string();
    options.Prefix = "FIX";
    level::Scene scene;
    if (!level::ImportLevel(options, scene, error)) return {};
    BigFileWriter writer;
    level::LevelBuild build;
    if (!level::WriteLevel(options, scene, writer, build, error)) return {};
    return writer.Build();
}

struct Run {
    // Frames counted from the one that called PlayLevel (0) to the one that activated the game.
    int Frames = -1;
    int LineFrames = 0;   // frames whose console step ran a queued line (the queue changed)
    int ReadFrames = 0;   // frames that began with the packed file being read
    int IdleFrames = 0;   // frames of neither kind
    int Queued = 0;       // lines PlayLevel queued
    bool Activated = false;
    bool OmniUnderRoot = false;
    double StartSeconds = 0;    // wall time from PlayLevel to the activation
    double IdleFrameSeconds = 0;  // wall time of one frame after it
};

namespace detail {
inline Run* gRun = nullptr;
inline uint32_t gPlayAt = 0, gEndAt = 0, gFirst = 0;
inline int gPending = 0;
inline bool gReading = false;
inline const char* gLevel = "FIXTURE";
inline std::chrono::steady_clock::time_point gStart, gLast;
// Called once, on the frame the level's game is activated (its agents and level objects made).
inline std::function<void()> gAtActivation;
// Called on the last frame of the run, framesAfter frames after the activation.
inline std::function<void()> gAtEnd;
inline int gFramesAfter = 2;
// The frame after the first the level is played on.
inline int gPlayAfter = 2;

inline int Pending() {
    ConsoleInterp_Z* interp = gData.Cons ? gData.Cons->GetInterp() : nullptr;
    return interp ? interp->GetNbPushed() : 0;
}

inline bool Active() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const LogicAgent_G* logic = scripts ? static_cast<const LogicAgent_G*>(scripts->GetGameLogicAgent()) : nullptr;
    return logic && logic->Active;
}

inline void Retrace(uint32_t count) {
    OSHostAdvanceTicks(OS_TIMER_CLOCK / VIHostGetRate());
    Run& r = *gRun;
    const auto now = std::chrono::steady_clock::now();
    // The retrace counter runs on from an earlier run in the same process.
    if (!gFirst) gFirst = count;
    // The level is played gPlayAfter frames in (a test's own start-up may load libraries the level
    // needs first, which takes a few frames).
    if (count >= gFirst + gPlayAfter && !gPlayAt) {
        if (ScriptManager_G* scripts = ScriptManager_G::Get()) {
            if (LevelData_G* menu = scripts->AddLevelData()) {
                menu->BigFileName.StrCpy("MENU02");
                menu->LevelName.StrCpy("MENU02");
            }
            if (LevelData_G* fix = scripts->AddLevelData()) {
                fix->BigFileName.StrCpy("FIXTURE");
                fix->LevelName.StrCpy("FIX_WORLD");
            }
            // Another level of the disc: its packed file's name, its world that name and "_WORLD".
            if (std::string(gLevel) != "FIXTURE")
                if (LevelData_G* other = scripts->AddLevelData()) {
                    other->BigFileName.StrCpy(gLevel);
                    other->LevelName.StrCpy((std::string(gLevel) + "_WORLD").c_str());
                }
            const int before = Pending();
            gStart = now;
            scripts->PlayLevel(gLevel, 0, nullptr, nullptr, nullptr);
            gPending = Pending();
            r.Queued = gPending - before;
            gReading = false;
            gPlayAt = count;
            r.Frames = -1;
        }
    } else if (gPlayAt && !r.Activated) {
        // A line run takes one off the queue; the activation's own lines may put more on.
        const int pending = Pending();
        if (gReading)
            ++r.ReadFrames;
        else if (pending != gPending)
            ++r.LineFrames;
        else
            ++r.IdleFrames;
        gPending = pending;
        gReading = gData.ClassMgr && gData.ClassMgr->IsBigFileOpened();
        if (Active()) {
            r.Activated = true;
            r.Frames = int(count - gPlayAt);
            r.StartSeconds = std::chrono::duration<double>(now - gStart).count();
            gEndAt = count + static_cast<uint32_t>(gFramesAfter);
            if (gAtActivation) gAtActivation();
            const Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
            const World_Z* world = game ? static_cast<const World_Z*>(game->World) : nullptr;
            const Node_Z* root = world ? static_cast<const Node_Z*>(world->Root) : nullptr;
            for (const Node_Z* n = root ? root->GetHeadSon() : nullptr; n; n = n->GetNext())
                if (dynamic_cast<const Omni_Z*>(n->GetObject())) r.OmniUnderRoot = true;
        } else if (count > gPlayAt + 600) {
            gEndAt = count;
        }
    } else if (r.Activated && count == gEndAt - 1) {
        r.IdleFrameSeconds = std::chrono::duration<double>(now - gLast).count();
    }
    if (gEndAt && count >= gEndAt) {
        if (r.Activated && gAtEnd) gAtEnd();
        gAtEnd = nullptr;
        OSHostPressPower();
    }
    gLast = now;
}
}  // namespace detail

// Runs the program on a disc folder holding WORLD\FIXTURE.DRV (and whatever else) and plays level
// (a packed-file name; one other than FIXTURE is declared with its world NAME_WORLD) on its third frame; atActivation, when given, looks at the started level.
// The run ends framesAfter frames after the activation; atEnd, when given, looks at that last frame.
inline Run PlayOnDisc(const std::string& disc, const char* level = "FIXTURE", std::function<void()> atActivation = {},
                      int framesAfter = 2, std::function<void()> atEnd = {},
                      const std::string& startUp = "// Nothing: the test plays the level.\n", int playAfter = 2) {
    Run run;
    detail::gAtActivation = std::move(atActivation);
    detail::gAtEnd = std::move(atEnd);
    detail::gFramesAfter = framesAfter < 2 ? 2 : framesAfter;
    detail::gRun = &run;
    detail::gPlayAt = detail::gEndAt = detail::gFirst = 0;
    detail::gLevel = level;
    detail::gPlayAfter = playAfter < 2 ? 2 : playAfter;
    std::ofstream(std::filesystem::path(disc) / "User.vsc", std::ios::trunc) << startUp;
    OSHostSetEndHandler([](OSHostEnd, uint32_t) {});
    OSHostSetVirtualClock(true);
    DVDHostSetRoot(disc);
    StreamManager_Z::SetFrameWaitsForThread(true);
    VIHostSetRetraceHook(detail::Retrace);
    ConsoleMain();
    VIHostSetRetraceHook(nullptr);
    StreamManager_Z::SetFrameWaitsForThread(false);
    CloseProgram();
    detail::gRun = nullptr;
    detail::gAtActivation = nullptr;
    return run;
}

}  // namespace fixturelevel

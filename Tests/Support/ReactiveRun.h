// ReactiveRun: the whole program run in this process on a disc folder, headless on the virtual
// clock, frame by frame, for the games that draw at random: after each frame's retrace the test's
// step looks at the game (a station's state, the hero) and answers the input for the frames that
// follow, a script text in the --input format ("N*line" lines; empty keeps the script running).
// The run ends after the given number of frames (the power button). Header only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramState.h"

namespace reactiverun {

// The step: the frame's retrace count since the run began; answers the next input (or "").
using Step = std::function<std::string(uint32_t frame)>;

namespace detail {
inline Step gStep;
inline uint32_t gFirst = 0, gFrames = 0;
inline std::string gError;
inline void Retrace(uint32_t count) {
    OSHostAdvanceTicks(OS_TIMER_CLOCK / VIHostGetRate());
    if (!gFirst) gFirst = count;
    const uint32_t frame = count - gFirst;
    if (gStep) {
        const std::string next = gStep(frame);
        if (!next.empty() && gError.empty()) {
            std::string error;
            if (!PADHostSetScriptText(next, error)) gError = "frame " + std::to_string(frame) + ": " + error;
        }
    }
    if (frame >= gFrames) OSHostPressPower();
}
}  // namespace detail

// Runs the program on the disc folder for frames frames with the step; false with error set when
// an input the step gave does not parse. The console runs at 60 frames a second (NTSC), or at 50
// (PAL, the launcher's own setting) with pal set: then a walk scripted for the launcher's runs
// plays frame for frame the same here.
inline bool Run(const std::filesystem::path& disc, uint32_t frames, Step step, std::string& error, bool pal = false) {
    ResetProgramState();
    if (pal) {
        VIHostSetRate(50);
        VIHostSetTvFormat(VI_PAL);
    }
    OSHostSetEndHandler([](OSHostEnd, uint32_t) {});
    OSHostSetVirtualClock(true);
    DVDHostSetRoot(disc.string());
    detail::gError.clear();
    if (!PADHostSetScriptText(".\n", error)) return false;
    StreamManager_Z::SetFrameWaitsForThread(true);
    detail::gStep = std::move(step);
    detail::gFirst = 0;
    detail::gFrames = frames;
    VIHostSetRetraceHook(detail::Retrace);
    ConsoleMain();
    VIHostSetRetraceHook(nullptr);
    detail::gStep = nullptr;
    StreamManager_Z::SetFrameWaitsForThread(false);
    CloseProgram();
    delete gData.Cons;
    gData.Cons = nullptr;
    PADHostReset();
    ResetProgramState();
    error = detail::gError;
    return error.empty();
}

}  // namespace reactiverun

// The program's life: entry, start-up, the frame loop, the stop on a console request, shut-down.
//
// The console program takes no arguments. ConsoleMain is its entry (the console's `main`); the
// desktop launcher calls it after setting up the platform layer.
#pragma once

#include "Engine/Core/StopRequests_Z.h"
#include "Engine/Includes/Types_Z.h"

// Stop requests (ResetPressed, WiiShutDownPressed, WiiReturnMenuPressed, Engine/Core/StopRequests_Z.h)
// are set by the reset and power callbacks and the return-to-menu call; never cleared.

int ConsoleMain();
int ProgramMain();
// The disc's start-up script the program reads first ("User.vsc" unless the host names another
// before ConsoleMain: a name of at most 31 letters, digits, '_' and '.'; false, kept as it was,
// for any other).
bool ProgramSetStartScript(const char* name);
const char* ProgramStartScript();
// Console lines the host queues (the launcher's --command), run in order once the start-up script
// has run, before the first frame: at most kProgramMaxStartCommands lines of at most
// kProgramMaxStartCommandLength - 1 bytes, without line breaks. False, nothing queued, for an empty,
// too long or multi-line text, or when the queue is full.
constexpr int kProgramMaxStartCommands = 16;
constexpr int kProgramMaxStartCommandLength = 256;
bool ProgramAddStartCommand(const char* line);
void ProgramClearStartCommands();
int ProgramStartCommandCount();
const char* ProgramStartCommand(int index);
// Creates the managers; false when a guarded manager failed (the program is then ending).
bool ProgramInit();
bool LowLevelInitProgram();
// The end of every frame: false while no stop request is pending. On a request it serves it and
// does not return; where the end calls return (tests), it answers true.
bool EndFrame();
void CloseProgram();
// Ends the program after the fatal-error box with that text (a fault the program cannot go on
// from, such as an exhausted fixed pool).
void FatalStop(const char* text);
void LowLevelCloseProgram();

void CallBack_ResetPressed();
void CallBack_WiiShutDownPressed();
void CallBack_WiiReturnToMenu();

// The memory map, to the debug output; a null heading prints "Memory Status".
void PrintMemoryStatus(char* heading);

namespace ConsoleConfiguration {
// True when the console's aspect-ratio setting is 16:9.
bool GetAspectRatio();
}  // namespace ConsoleConfiguration

// One frame (MainLoop_Z.cpp).
void _CoreMainLoop();
void LowLevelUpdateProgram(f32 dt);
bool ProgramPause();
void ProgramUnPause();

// The frame time that every update of the frame receives; 1/60 s before the first measurement.
extern f32 dTime;
// The name of the frame step in progress.
extern char WhereAmI[128];

// Start-up observation for tests: the class name of each manager ProgramInit creates, and a way to
// make a guarded manager's Init answer false. Both null in the program.
struct ProgramInitWatch_Z {
    void (*Created)(const char* className) = nullptr;
    bool (*FailInit)(const char* className) = nullptr;
};
extern ProgramInitWatch_Z g_ProgramInitWatch;

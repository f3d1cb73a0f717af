// ConsoleHooks_Z: what the engine core asks of the command console, which lives above it
// (Engine/Runtime): its command parameters, command registration, the paused flag and error lines.
// The program installs one table at start-up (GCGlobals); without one the core sees no console:
// no parameters, registrations dropped, error lines straight to the debug output.
#pragma once

#include "Engine/Includes/Types_Z.h"

struct ConsoleHooks_Z {
    bool (*Present)() = nullptr;  // a console exists
    s32 (*NbParam)() = nullptr;   // parameters of the command being run, its name included
    const char* (*Param)(u32 i) = nullptr;
    void (*AddCommand)(const char* name, bool (*function)(), const char* help) = nullptr;
    void (*SetPaused)(bool paused) = nullptr;
    void (*PrintError)(u64 errorFlags, const char* text) = nullptr;  // one formatted error line
};

namespace CoreConsole {
void SetHooks(const ConsoleHooks_Z* hooks);
bool Present();
s32 NbParam();
// "" past the parameters or without a console.
const char* Param(u32 i);
void AddCommand(const char* name, bool (*function)(), const char* help);
void SetPaused(bool paused);
// Formats an error line (cut at 1,024 characters) and hands it to the console's error output.
void PrintError(u64 errorFlags, const char* format, ...) __attribute__((format(printf, 2, 3)));
}  // namespace CoreConsole

// ConsoleHooks_Z: the core's way to the command console, through the table the program installs.
#include "Engine/Core/ConsoleHooks_Z.h"

#include <cstdarg>
#include <cstdio>

#include "Platform/OS/OS.h"

namespace {
// Borrowed, not copied: the installed table must stay alive for as long as it is set here.
const ConsoleHooks_Z* s_Hooks = nullptr;
}  // namespace

namespace CoreConsole {

void SetHooks(const ConsoleHooks_Z* hooks) { s_Hooks = hooks; }

// Each hook is tested before its call, so a partly filled table is accepted.
bool Present() { return s_Hooks && s_Hooks->Present && s_Hooks->Present(); }

s32 NbParam() { return Present() && s_Hooks->NbParam ? s_Hooks->NbParam() : 0; }

const char* Param(u32 i) {
    const char* p = Present() && s_Hooks->Param ? s_Hooks->Param(i) : nullptr;
    // A null from the hook becomes "" too, so callers can compare the text without a null test.
    return p ? p : "";
}

void AddCommand(const char* name, bool (*function)(), const char* help) {
    if (Present() && s_Hooks->AddCommand) s_Hooks->AddCommand(name, function, help);
}

void SetPaused(bool paused) {
    if (Present() && s_Hooks->SetPaused) s_Hooks->SetPaused(paused);
}

void PrintError(u64 errorFlags, const char* format, ...) {
    if (!format) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Present is not asked here: an error line reaches the hook even while no console exists.
    if (s_Hooks && s_Hooks->PrintError)
        s_Hooks->PrintError(errorFlags, text);
    else
        OSReport("%s\r\n", text);
}

}  // namespace CoreConsole

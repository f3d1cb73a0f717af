// Console_Z: the table through which the engine core reaches the console (ConsoleHooks_Z).
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
bool Present() { return gGlobals.Cons != nullptr; }
// The console is looked up at each call, so the table may be used before one exists: the count is
// then 0 and a parameter is an empty string.
s32 NbParam() { return gGlobals.Cons ? gGlobals.Cons->GetNbParam() : 0; }
const char* Param(u32 i) { return gGlobals.Cons ? gGlobals.Cons->GetParamStr(i) : ""; }
void AddCommand(const char* name, bool (*function)(), const char* help) {
    if (gGlobals.Cons) gGlobals.Cons->AddCommand(name, function, help);
}
void SetPaused(bool paused) {
    if (!gGlobals.Cons) return;
    if (paused)
        gGlobals.Cons->EnableFlag(CONSOLE_PAUSED);
    else
        gGlobals.Cons->DisableFlag(CONSOLE_PAUSED);
}
// Passing the text through "%s" prints a percent sign in it as it stands.
void PrintError(u64 errorFlags, const char* text) { Console_Z::PrintErrorString(errorFlags, "%s", text); }
}  // namespace

// Filled by position: the functions must keep the member order of ConsoleHooks_Z.
const ConsoleHooks_Z EngineConsoleHooks = {Present, NbParam, Param, AddCommand, SetPaused, PrintError};

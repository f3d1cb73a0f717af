// Console_Z: the table through which the engine core reaches the console (ConsoleHooks_Z).
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {
bool Present() { return gData.Cons != nullptr; }
s32 NbParam() { return gData.Cons ? gData.Cons->GetNbParam() : 0; }
const char* Param(u32 i) { return gData.Cons ? gData.Cons->GetParamStr(i) : ""; }
void AddCommand(const char* name, bool (*function)(), const char* help) {
    if (gData.Cons) gData.Cons->AddCommand(name, function, help);
}
void SetPaused(bool paused) {
    if (!gData.Cons) return;
    if (paused)
        gData.Cons->EnableFlag(CONSOLE_PAUSED);
    else
        gData.Cons->DisableFlag(CONSOLE_PAUSED);
}
void PrintError(u64 errorFlags, const char* text) { Console_Z::PrintErrorString(errorFlags, "%s", text); }
}  // namespace

const ConsoleHooks_Z EngineConsoleHooks = {Present, NbParam, Param, AddCommand, SetPaused, PrintError};

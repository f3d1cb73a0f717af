// libFuzzer target of the command-line parser and the script interpreter: any bytes run as a
// blocking script (comments, parameters, ';' pieces, quotes, pre-processor words), then the same
// bytes pushed as queued commands. Built and run by scripts/fuzz.
#include <cstdint>
#include <cstring>
#include <string>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {
bool Nop_Command() { return gData.Cons->GetNbParam() > 1; }
bool Hold_Command() {
    gData.Cons->EnableFlag(CONSOLE_PAUSED);
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_Z* cons = new Console_Z;
    gData.Cons = cons;
    cons->Init();
    cons->AddCommand("Cmd", Nop_Command, "");
    cons->AddCommand("Hold", Hold_Command, "");
    ConsoleInterp_Z* interp = GetOrCreateConsoleInterp();
    const char* text = reinterpret_cast<const char*>(data);
    interp->Start(text, static_cast<s32>(size));
    // Lines of the input as queued commands (the too-long ones are refused).
    std::string line;
    for (size_t i = 0; i < size && i < 16384; ++i) {
        if (data[i] == '\n' || data[i] == 0) {
            interp->PushCommand(line.c_str(), (i & 1) != 0);
            line.clear();
        } else {
            line += static_cast<char>(data[i]);
        }
    }
    for (int frame = 0; frame < 64 && (interp->GetNbFiles() || interp->GetNbPushed()); ++frame) {
        cons->DisableFlag(CONSOLE_PAUSED | CONSOLE_HOLD_SCRIPT);
        interp->Heartbeat(1.0f / 30.0f);
    }
    delete cons;
    gData.Cons = nullptr;
    return 0;
}

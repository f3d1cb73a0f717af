// The console's entries to the command-script interpreter and its queue of pushed commands.
//
// The interpreter is created by the first script started; until then there is no queue, and these
// entries answer as for an empty one.
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/GlobalCommands_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

bool Console_Z::PushCommand(const char*, bool) { return false; }
bool Console_Z::IsCommand(u32) { return false; }
s32 Console_Z::NbPushedCommand() { return 0; }
void Console_Z::InterpFileBuffer(const char*, s32) {}
const char* Console_Z::GetCurrentInterpBuffer() { return nullptr; }
s32 Console_Z::GetCurrentInterpSize() { return 0; }
void Console_Z::MarkHandles() {}

bool SouRCe_Command() {
    // Starting a script by name takes the blocking request with it.
    gData.Cons->DisableFlag(CONSOLE_BLOCKING_NEXT);
    return true;
}

bool BSouRCe_Command() {
    gData.Cons->EnableFlag(CONSOLE_BLOCKING_NEXT);
    return SouRCe_Command();
}

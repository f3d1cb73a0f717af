/*
 * Prints the memory status on command and passes console command registration on, path commands
 * first, then game commands.
 */
#include "Engine/Runtime/GlobalCommands_Z.h"

#include "Engine/Core/Path_Z.h"
#include "Engine/Runtime/Main_Z.h"
#include "Game/Framework/GameHooks_G.h"

bool PrintMemStatus_Command() {
    char heading[] = "PrintMemStatus Command";
    PrintMemoryStatus(heading);
    return true;
}

void RegisterGlobalCommands() {
    RegisterPathCommands();
    RegisterGameCommands();
}

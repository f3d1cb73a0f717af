// The console command of the class registry ("CheckHandles" and "AsynchCheckHandles" are global commands).
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

bool CloneClass_Command() {
    Console_Z* console = gData.Cons;
    if (!console || !gData.ClassMgr || console->GetNbParam() != 3) return false;
    return gData.ClassMgr->CloneClass(console->GetParamStr(1), console->GetParamStr(2));
}

void RegisterClassManagerCommands() {
    Console_Z* console = gData.Cons;
    if (!console) return;
    console->AddCommand("CloneClass", CloneClass_Command, " ClonedClassName ClassName");
}

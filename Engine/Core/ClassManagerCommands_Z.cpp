// The console commands of the class registry and of the handle table.
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

bool CloneClass_Command() {
    Console_Z* console = gData.Cons;
    if (!console || !gData.ClassMgr || console->GetNbParam() != 3) return false;
    return gData.ClassMgr->CloneClass(console->GetParamStr(1), console->GetParamStr(2));
}

bool CheckHandles_Command() {
    if (gData.ClassMgr) gData.ClassMgr->CheckHandles();
    return true;
}

bool AsynchCheckHandles_Command() { return gData.ClassMgr ? gData.ClassMgr->AsynchCheckHandles() : false; }

void RegisterClassManagerCommands() {
    Console_Z* console = gData.Cons;
    if (!console) return;
    console->AddCommand("CloneClass", CloneClass_Command, " ClonedClassName ClassName");
    console->AddCommand("CheckHandles", CheckHandles_Command, "No Comment");
    console->AddCommand("AsynchCheckHandles", AsynchCheckHandles_Command, "No Comment");
}

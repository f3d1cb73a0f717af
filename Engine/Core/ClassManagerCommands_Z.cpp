// The console command of the class registry ("CheckHandles" and "AsynchCheckHandles" are global commands).
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

bool CloneClass_Command() {
    Console_Z* console = gData.Cons;
    if (!console || !gData.ClassMgr || console->GetNbParam() != 3) return false;
    return gData.ClassMgr->CloneClass(console->GetParamStr(1), console->GetParamStr(2));
}

namespace {

// The opening commands read packed files whatever the mode "EnableBF" chose; a mode other than
// reading is reported through the assertion channel and the file is opened all the same.
void ReportBigFileMode() {
    EXCEPTION_Z(!gData.ClassMgr->IsBigFileWrite(), "No Bigfile generation in not _NAME_Z_STRING Mode");
    EXCEPTION_Z(gData.ClassMgr->IsBigFileRead(), "No ASCII loading MASTERBF Mode");
}

bool OpenBigFileCommand(bool force) {
    Console_Z* console = gData.Cons;
    if (!console || !gData.ClassMgr || console->GetNbParam() < 2) return false;
    ReportBigFileMode();
    const Name_Z agentClass(console->GetNbParam() >= 3 ? console->GetParamStr(2) : "StreamAgent_Z");
    return gData.ClassMgr->OpenBigFile(console->GetParamStr(1), agentClass, force);
}

}  // namespace

bool OpenBF_Command() { return OpenBigFileCommand(false); }

bool ForceBF_Command() {
    OpenBigFileCommand(true);
    return true;
}

bool OpenBFS_Command() {
    Console_Z* console = gData.Cons;
    if (!console || !gData.ClassMgr || console->GetNbParam() < 2) return false;
    ReportBigFileMode();
    return gData.ClassMgr->OpenBigFileStream(console->GetParamStr(1));
}

bool CloseBF_Command() {
    if (!gData.ClassMgr) return false;
    gData.ClassMgr->SetBigFileOpened(false);
    gData.ClassMgr->CloseBigFile();
    return true;
}

void RegisterClassManagerCommands() {
    Console_Z* console = gData.Cons;
    if (!console) return;
    console->AddCommand("CloneClass", CloneClass_Command, " ClonedClassName ClassName");
    console->AddCommand("OpenBF", OpenBF_Command, " [BigFileName] [StreamAgentInherit=Default StreamAgent_Z]");
    console->AddCommand("OpenBFS", OpenBFS_Command, " [BigFileName]");
    console->AddCommand("ForceBF", ForceBF_Command, "No Comment");
    console->AddCommand("CloseBF", CloseBF_Command, "No Comment");
}

// The console command of the class registry ("CheckHandles" and "AsynchCheckHandles" are global commands).
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"
#include "Engine/Core/Globals_Z.h"

bool CloneClass_Command() {
    if (!CoreConsole::Present() || !gGlobals.ClassMgr || CoreConsole::NbParam() != 3) return false;
    return gGlobals.ClassMgr->CloneClass(CoreConsole::Param(1), CoreConsole::Param(2));
}

namespace {

// The opening commands read packed files whatever the mode "EnableBF" chose; a mode other than
// reading is reported through the assertion channel and the file is opened all the same.
void ReportBigFileMode() {
    // The reports name the checks as the program's globals spell them.
    if (gGlobals.ClassMgr->IsBigFileWrite())
        ExceptionFonc_Z("!gData.ClassMgr->IsBigFileWrite()", __FILE__, __LINE__,
                        "No Bigfile generation in not _NAME_Z_STRING Mode");
    if (!gGlobals.ClassMgr->IsBigFileRead())
        ExceptionFonc_Z("gData.ClassMgr->IsBigFileRead()", __FILE__, __LINE__, "No ASCII loading MASTERBF Mode");
}

bool OpenBigFileCommand(bool force) {
    if (!CoreConsole::Present() || !gGlobals.ClassMgr || CoreConsole::NbParam() < 2) return false;
    ReportBigFileMode();
    const Name_Z agentClass(CoreConsole::NbParam() >= 3 ? CoreConsole::Param(2) : "StreamAgent_Z");
    return gGlobals.ClassMgr->OpenBigFile(CoreConsole::Param(1), agentClass, force);
}

}  // namespace

bool OpenBF_Command() { return OpenBigFileCommand(false); }

bool ForceBF_Command() {
    OpenBigFileCommand(true);
    return true;
}

bool OpenBFS_Command() {
    if (!CoreConsole::Present() || !gGlobals.ClassMgr || CoreConsole::NbParam() < 2) return false;
    ReportBigFileMode();
    return gGlobals.ClassMgr->OpenBigFileStream(CoreConsole::Param(1));
}

bool CloseBF_Command() {
    if (!gGlobals.ClassMgr) return false;
    gGlobals.ClassMgr->SetBigFileOpened(false);
    gGlobals.ClassMgr->CloseBigFile();
    return true;
}

void RegisterClassManagerCommands() {
    if (!CoreConsole::Present()) return;
    CoreConsole::AddCommand("CloneClass", CloneClass_Command, " ClonedClassName ClassName");
    CoreConsole::AddCommand("OpenBF", OpenBF_Command, " [BigFileName] [StreamAgentInherit=Default StreamAgent_Z]");
    CoreConsole::AddCommand("OpenBFS", OpenBFS_Command, " [BigFileName]");
    CoreConsole::AddCommand("ForceBF", ForceBF_Command, "No Comment");
    CoreConsole::AddCommand("CloseBF", CloseBF_Command, "No Comment");
}

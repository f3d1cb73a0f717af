// The path commands: the data root, the default file path, the packed-file folder and mode.
// Paths typed in commands or scripts stay below their root: absolute paths and ".." that leave
// it are refused and reported, and nothing changes then.
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Engine/Core/Sys_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {

// Console handlers that check their arguments and then change the path settings in gGlobals or the
// class manager's big-file settings. The parameter count includes the command itself, so Param(1)
// is the first argument. Path handlers test with PathStaysInRoot before storing anything, and a
// false return marks a refused or malformed command.
s32 NbParam() { return CoreConsole::NbParam(); }
const char* Param(u32 i) { return CoreConsole::Param(i); }

bool Refuse(const char* command, const char* path) {
    CoreConsole::PrintError(0, "%s refused: path outside its root (%s)", command, path);
    return false;
}

}  // namespace

bool SetDBPath_Command() {
    if (NbParam() != 2) return false;
    char path[256];
    Sys_Z::GetAbsoluteFromPath(Param(1), path, gGlobals.CurDir);
    // The test runs on the resolved path: a "..\" that climbs above CurDir comes back unresolved
    // and is refused here.
    if (!PathStaysInRoot(path)) return Refuse("SetDBPath", Param(1));
    strupr(path);
    const size_t len = std::strlen(path);
    // Database paths bring their own separator after "DB:", so the root is kept without a final
    // one.
    if (len > 0 && path[len - 1] == '\\') path[len - 1] = 0;
    // Paths still holding a ".\" step skip the folder check; a missing folder is reported but does
    // not stop the assignment.
    if (!std::strstr(path, ".\\") && !std::strstr(path, "..\\"))
        ExceptionBool_Z(FileHdl_Z::DoFolderExists(path), "SetDBPath not found (%s)", path);
    StrCopyBounded_Z(gGlobals.DBPath, sizeof gGlobals.DBPath, path);
    return true;
}

bool SetDFPath_Command() {
    if (NbParam() != 2) return false;
    if (!PathStaysInRoot(Param(1))) return Refuse("SetDFPath", Param(1));
    StrCopyBounded_Z(gGlobals.DFPath, sizeof gGlobals.DFPath, Param(1));
    strupr(gGlobals.DFPath);
    return true;
}

bool SetBFPath_Command() {
    const s32 n = NbParam();
    if (n < 2) return false;
    char folder[256];
    Sys_Z::GetAbsoluteFromPath(Param(1), folder, gGlobals.CurDir);
    // Any count other than 3 takes the current directory as the source.
    const char* root = n == 3 ? Param(2) : gGlobals.CurDir;
    if (!PathStaysInRoot(folder)) return Refuse("SetBFPath", Param(1));
    if (!PathStaysInRoot(root)) return Refuse("SetBFPath", root);
    // Without a class manager the command still answers true.
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->SetBigFilePath(folder, root);
    return true;
}

bool EnableBF_Command() {
    if (NbParam() < 2 || !gGlobals.ClassMgr) return false;
    const char* mode = Param(1);
    if (stricmp(mode, "Read") == 0) gGlobals.ClassMgr->SetBigFileMode(true, false);
    else if (stricmp(mode, "Write") == 0) gGlobals.ClassMgr->SetBigFileMode(false, true);
    else return false;
    return true;
}

void RegisterPathCommands() {
    if (!CoreConsole::Present()) return;
    CoreConsole::AddCommand("SetDBPath", SetDBPath_Command, "No Comment");
    CoreConsole::AddCommand("SetDFPath", SetDFPath_Command, "No Comment");
    CoreConsole::AddCommand("SetBFPath", SetBFPath_Command, " [Target] [Source]");
    CoreConsole::AddCommand("EnableBF", EnableBF_Command, " [Read/Write]");
}

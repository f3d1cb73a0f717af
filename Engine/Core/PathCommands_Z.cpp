// The path commands: the data root, the default file path, the packed-file folder and mode.
// Paths typed in commands or scripts stay below their root: absolute paths and ".." that leave
// it are refused and reported, and nothing changes then.
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Engine/Core/Sys_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {

s32 NbParam() { return gData.Cons ? gData.Cons->GetNbParam() : 0; }
const char* Param(u32 i) { return gData.Cons ? gData.Cons->GetParamStr(i) : ""; }

bool Refuse(const char* command, const char* path) {
    Console_Z::PrintErrorString(0, "%s refused: path outside its root (%s)", command, path);
    return false;
}

}  // namespace

bool SetDBPath_Command() {
    if (NbParam() != 2) return false;
    char path[256];
    Sys_Z::GetAbsoluteFromPath(Param(1), path, gData.CurDir);
    if (!PathStaysInRoot(path)) return Refuse("SetDBPath", Param(1));
    strupr(path);
    const size_t len = std::strlen(path);
    if (len > 0 && path[len - 1] == '\\') path[len - 1] = 0;
    if (!std::strstr(path, ".\\") && !std::strstr(path, "..\\"))
        ExceptionBool_Z(FileHdl_Z::DoFolderExists(path), "SetDBPath not found (%s)", path);
    StrCopyBounded_Z(gData.DBPath, sizeof gData.DBPath, path);
    return true;
}

bool SetDFPath_Command() {
    if (NbParam() != 2) return false;
    if (!PathStaysInRoot(Param(1))) return Refuse("SetDFPath", Param(1));
    StrCopyBounded_Z(gData.DFPath, sizeof gData.DFPath, Param(1));
    strupr(gData.DFPath);
    return true;
}

bool SetBFPath_Command() {
    const s32 n = NbParam();
    if (n < 2) return false;
    char folder[256];
    Sys_Z::GetAbsoluteFromPath(Param(1), folder, gData.CurDir);
    const char* root = n == 3 ? Param(2) : gData.CurDir;
    if (!PathStaysInRoot(folder)) return Refuse("SetBFPath", Param(1));
    if (!PathStaysInRoot(root)) return Refuse("SetBFPath", root);
    if (gData.ClassMgr) gData.ClassMgr->SetBigFilePath(folder, root);
    return true;
}

bool EnableBF_Command() {
    if (NbParam() < 2 || !gData.ClassMgr) return false;
    const char* mode = Param(1);
    if (stricmp(mode, "Read") == 0) gData.ClassMgr->SetBigFileMode(true, false);
    else if (stricmp(mode, "Write") == 0) gData.ClassMgr->SetBigFileMode(false, true);
    else return false;
    return true;
}

void RegisterPathCommands() {
    if (!gData.Cons) return;
    gData.Cons->AddCommand("SetDBPath", SetDBPath_Command, "No Comment");
    gData.Cons->AddCommand("SetDFPath", SetDFPath_Command, "No Comment");
    gData.Cons->AddCommand("SetBFPath", SetBFPath_Command, " [Target] [Source]");
    gData.Cons->AddCommand("EnableBF", EnableBF_Command, " [Read/Write]");
}

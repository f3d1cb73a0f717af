// The engine's own console commands, the ones that exist whatever the game is.
#include "Engine/Runtime/Program/GlobalCommands_Z.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Clock_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Game/Framework/GameHooks_G.h"
#include "Platform/OS/OS.h"

// Implements the console commands as functions without arguments: each reads its words from the
// global console, where word 0 is the command itself, and answers a bool. Handlers either change
// fields of gGlobals that the frame loop reads later, such as the time step and the frame
// blocking, or hand a request to a manager, such as a library path to SystemDatas.
// RegisterGlobalCommands binds the functions to their typed names and must run before a script
// uses one.
bool PrintMemStatus_Command() {
    // A local array, because PrintMemoryStatus takes a writable char pointer that a string literal
    // cannot give.
    char heading[] = "PrintMemStatus Command";
    PrintMemoryStatus(heading);
    return true;
}

namespace {

// Needs a console: RegisterGlobalCommands tests the pointer before its first call, and the
// handlers are called by the console itself.
Console_Z& Cons() { return *gGlobals.Cons; }
s32 NbParam() { return Cons().GetNbParam(); }

bool Pause() {
    Cons().EnableFlag(CONSOLE_PAUSED);
    return true;
}

// The value is a multiple of the frame period, not seconds: at 60 Hz "SetFrame 2" makes
// GetDeltaTime answer 2/60 s, and "SetFrame 5" is cut to its 1/15 s ceiling. Zero returns to
// measured time.
bool SetFrame() {
    Console_Z& c = Cons();
    // A surplus word, a non-number or a negative value leaves the step as it was, yet still
    // answers true.
    if (c.GetNbParam() > 2 || !c.IsParamFloat(1) || c.GetParamFloat(1) < 0.0f) return true;
    gGlobals.FixedStep = c.GetParamFloat(1);
    if (gGlobals.TimerToCalibrate) CalibrateTimer();
    // Fixed steps move LastTime away from the real clock, so it is set again here; otherwise the
    // first measured frame after "SetFrame 0" would include that gap.
    gGlobals.LastTime = GetAbsoluteTime();
    gGlobals.TimerToCalibrate = false;
    return true;
}

bool Help() {
    Cons().DisplayHelp();
    return true;
}

// Paths of libraries are texts of this size, terminator included.
constexpr u32 LIBRARY_PATH_SIZE = 256;

// The "DB:" path of a library named by word 1; false (out empty) when it would not fit.
bool LibraryPath(char* out, u32 size, const char* suffix) {
    const char* name = Cons().GetParamStr(1);
    out[0] = 0;
    // Checked before copying, so a long name is refused instead of being cut into another path.
    // With ".VGAMEOBJ" the name may have 242 characters: 4 + 242 + 9 = 255, plus the terminator.
    if (std::strlen("DB:>") + std::strlen(name) + std::strlen(suffix) >= size) {
        OSReport("Library path DB:>%s%s: longer than %u characters, refused\n", name, suffix, size - 1);
        return false;
    }
    StrCopyBounded_Z(out, size, "DB:>");
    StrCatBounded_Z(out, size, name);
    StrCatBounded_Z(out, size, suffix);
    return true;
}

// The library commands: exactly one name that fits a path, else nothing (and true).
bool Library(bool (SystemDatas_Z::*operation)(const char*), const char* suffix) {
    if (NbParam() != 2) return true;
    char path[LIBRARY_PATH_SIZE];
    if (!LibraryPath(path, sizeof path, suffix)) return true;
    // A missing SystemDatas answers false, unlike a wrong word count or an overlong name.
    if (!gGlobals.SystemDatas) return false;
    return (gGlobals.SystemDatas->*operation)(path);
}

bool LoadObjectLib() { return Library(&SystemDatas_Z::LoadObjects, ".VGAMEOBJ"); }
bool RemoveObjectLib() { return Library(&SystemDatas_Z::RemoveObjects, ".VGAMEOBJ"); }
bool LoadMaterialLib() { return Library(&SystemDatas_Z::LoadMaterialLib, ".VARNOBITMAP"); }
bool RemoveMaterialLib() { return Library(&SystemDatas_Z::RemoveMaterialLib, ".VARNOBITMAP"); }
bool LoadSysRtc() { return Library(&SystemDatas_Z::LoadSysRtc, "_RTC.VRTC"); }
bool RemoveSysRtc() { return Library(&SystemDatas_Z::RemoveSysRtc, "_RTC.VRTC"); }

// The font commands: a wrong word count keeps its success (scripts rely on it) with a warning line;
// a path that cannot be built fails with its report.
bool FontCommand(bool (SystemDatas_Z::*operation)(const char*), const char* command) {
    if (NbParam() != 2) {
        // The count includes the command word, hence the minus one: "LoadFOnt a b" has three words
        // and reports 2 given.
        Cons().PrintWarning("%s takes one font name, %d given: ignored", command, NbParam() - 1);
        return true;
    }
    char path[LIBRARY_PATH_SIZE];
    if (!LibraryPath(path, sizeof path, ".VFONT")) return false;
    if (!gGlobals.SystemDatas) return false;
    return (gGlobals.SystemDatas->*operation)(path);
}

bool LoadFOnt() { return FontCommand(&SystemDatas_Z::LoadFont, "LoadFOnt"); }
bool RemoveFOnt() { return FontCommand(&SystemDatas_Z::RemoveFont, "RemoveFOnt"); }

bool CheckHandles() {
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->CheckHandles();
    return true;
}

// Without a class manager this answers false, where CheckHandles answers true.
bool AsynchCheckHandles() { return gGlobals.ClassMgr && gGlobals.ClassMgr->AsynchCheckHandles(); }

bool MemoryGraphColor() { return NbParam() >= 2; }

bool InitRandomSeed() {
    // A word that is not a number fails here before the generator is touched.
    if (!Cons().IsParamFloat(1)) return false;
    InitRandom(TruncToS32(Cons().GetParamFloat(1)));
    return true;
}

// Without a value, blocking ends; with one, _CoreMainLoop holds full frames until that many
// seconds have run down. "SetBlockFrame 0.5" lets about thirty passes of 1/60 s go by for one full
// frame.
bool SetBlockFrame() {
    if (NbParam() == 1) {
        gGlobals.BlockFrame = false;
    } else if (NbParam() == 2) {
        const f32 step = Cons().GetParamFloat(1);
        // A negative step becomes 2 seconds. Zero is kept: no pass is held, but frames then run on
        // the nominal step instead of the measured time.
        gGlobals.BlockFrameStep = step < 0.0f ? 2.0f : step;
        gGlobals.BlockFrameLeft = gGlobals.BlockFrameStep;
        gGlobals.BlockFrame = true;
    }
    return true;
}

bool SetTimeFactor() {
    Console_Z& c = Cons();
    if (c.GetNbParam() > 2 || !c.IsParamFloat(1)) return true;
    const f32 factor = c.GetParamFloat(1);
    // Both ends are excluded, so 5 is refused. The factor scales measured time only, and
    // GetDeltaTime limits the result afterwards: at 60 Hz a factor of 4 already reaches the 1/15 s
    // ceiling.
    if (factor > 0.0f && factor < 5.0f) gGlobals.TimeFactor = factor;
    return true;
}

bool PrintFreeMem() {
    const u32 freeMem = MemManager.GetFreeMem();
    const u32 largest = MemManager.GetLargestFree();
    (void)freeMem;
    (void)largest;
    return true;
}

bool AddJoyStick() {
    if (gGlobals.InputMgr) gGlobals.InputMgr->AddDevice();
    return true;
}

} // namespace

// Ends no program: it raises the same flag as Pause, and _CoreMainLoop goes on running frames.
bool Exit_Command() { return Pause(); }

void RegisterGlobalCommands() {
    // Without a console nothing is registered, the four groups at the end included.
    if (!gGlobals.Cons) return;
    Console_Z& c = Cons();
    // PrintMemStatus is not in this list, as ConsoleMain adds it before ProgramMain starts.
    c.AddCommand("eXit", Exit_Command, "No Comment");
    c.AddCommand("SouRCe", SouRCe_Command, "No Comment");
    c.AddCommand("BSouRCe", BSouRCe_Command, "No Comment");
    c.AddCommand("SetFrame", SetFrame, "No Comment");
    c.AddCommand("Help", Help, "No Comment");
    c.AddCommand("Pause", Pause, "No Comment");
    c.AddCommand("SetDBPath", SetDBPath_Command, "No Comment");
    c.AddCommand("SetDFPath", SetDFPath_Command, "No Comment");
    c.AddCommand("LoadObjectLib", LoadObjectLib, "No Comment");
    c.AddCommand("RemoveObjectLib", RemoveObjectLib, "No Comment");
    c.AddCommand("LoadMaterialLib", LoadMaterialLib, "No Comment");
    c.AddCommand("RemoveMaterialLib", RemoveMaterialLib, "No Comment");
    c.AddCommand("LoadFOnt", LoadFOnt, "No Comment");
    c.AddCommand("RemoveFOnt", RemoveFOnt, "No Comment");
    c.AddCommand("LoadSysRtc", LoadSysRtc, "No Comment");
    c.AddCommand("RemoveSysRtc", RemoveSysRtc, "No Comment");
    c.AddCommand("CheckHandles", CheckHandles, "No Comment");
    c.AddCommand("AsynchCheckHandles", AsynchCheckHandles, "No Comment");
    c.AddCommand("MemoryGraphColor", MemoryGraphColor, "No Comment");
    c.AddCommand("InitRandomSeed", InitRandomSeed, "No Comment");
    c.AddCommand("SetBlockFrame", SetBlockFrame, "No Comment");
    c.AddCommand("SetTimeFactor", SetTimeFactor, "No Comment");
    c.AddCommand("PrintFreeMem", PrintFreeMem, "No Comment");
    c.AddCommand("SetBFPath", SetBFPath_Command, " [Target] [Source]");
    c.AddCommand("EnableBF", EnableBF_Command, " [Read/Write]");
    c.AddCommand("AddJoyStick", AddJoyStick, "Ajoute un joystick");

    RegisterClassManagerCommands();
    RegisterGameMgrCommand();
    RegisterDebugCommand();
    RegisterGameCommands();
}

// The program's entry, start-up, the stop on a console request and shut-down.
#include "Engine/Runtime/Program/Main_Z.h"

#include <cstring>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Clock_Z.h"
#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Core/VolatileMgr_Z.h"
#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Render/InGameObjectsManipulator_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Program/ClassRegistrations_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/EffectManager_Z.h"
#include "Engine/Runtime/ErrorLanguage_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Program/GlobalCommands_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/Program/ManagerSlots_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Wii/GCMovie_Z.h"
#include "Engine/Runtime/NetManager_Z.h"
#include "Engine/Runtime/SaveGame_Z.h"
#include "Engine/Runtime/ScriptInputManager_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Scene/ObjectBankManager_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCConsole_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/ColTriangleCache_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Game/Framework/GameHooks_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Platform/AX/AX.h"
#include "Platform/DVD/DVD.h"
#include "Platform/OS/OS.h"
#include "Platform/OS/OSHost.h"
#include "Platform/PAD/WPAD.h"
#include "Platform/SC/SC.h"
#include "Platform/VI/VI.h"

// Takes the program from its entry to its shut-down. ConsoleMain prepares the stacks, platform,
// memory and console, then calls ProgramMain, which creates the managers with ProgramInit,
// interprets the start-up script and the queued lines, and repeats _CoreMainLoop and EndFrame
// until the latter answers true; CloseProgram then takes the managers down. The managers live in
// gData slots shared with the frame loop, so the order of creation and deletion matters. Reset and
// power callbacks merely set flags, which EndFrame serves between frames.
ProgramInitWatch_Z g_ProgramInitWatch;

namespace {

// Exit statuses of the desktop program (the console never returns one).
constexpr int kExitFatalStartUp = 3;
constexpr int kExitFatalStop = 4;
constexpr int kExitNoConsole = 20;

// The linker stacks: the top 16 KB of each are in use and left alone.
constexpr u32 kStackInUse = 0x4000;
constexpr u8 kStackFill = 0x41;

// Fills the lower part of a stack with a known byte, sparing the top where the running calls live:
// of a 64 KB stack the bottom 48 KB are filled. Needs hi at or above lo.
void FillStack(u32 lo, u32 hi) {
    // Also keeps the unsigned length below from wrapping: a stack of 16 KB or less is left
    // untouched.
    if (hi - lo <= kStackInUse) return;
    if (void* p = OSConsoleToAddr(lo)) std::memset(p, kStackFill, hi - lo - kStackInUse);
}

}  // namespace

void FatalStartUp(const char* className) {
    // The table's text is itself the format and className its argument, so a translation has to
    // keep a matching placeholder.
    Console_Z::PrintBoxString("Fatal error", GetStringTabError(GetLanguage(true), 8), className);
    OSHostExit(kExitFatalStartUp);
}

void FatalStop(const char* text) {
    // Passed through "%s" so that percent signs in the text print as they are.
    Console_Z::PrintBoxString("Fatal error", "%s", text);
    OSHostExit(kExitFatalStop);
}

// Nothing is torn down here, since a press can come in the middle of a frame; EndFrame reads the
// flag once the frame is over.
void CallBack_ResetPressed() { ResetPressed = true; }
void CallBack_WiiShutDownPressed() { WiiShutDownPressed = true; }
void CallBack_WiiReturnToMenu() { WiiReturnMenuPressed = true; }

bool ConsoleConfiguration::GetAspectRatio() { return SCGetAspectRatio() == SC_ASPECT_RATIO_16x9; }

int ConsoleMain() {
    const OSMemoryLayout& layout = OSGetMemoryLayout();
    // Done before the rest of start-up, while little of either stack has been used.
    FillStack(layout.stackLo, layout.stackHi);
    FillStack(layout.dbStackLo, layout.dbStackHi);

    // A press during start-up stays in its flag until the first EndFrame.
    OSSetResetCallback(CallBack_ResetPressed);
    OSSetPowerCallback(CallBack_WiiShutDownPressed);
    OSInit();
    ExceptionHandler();
    MemManager.Init();

    gData.PlatformFlags = 0;
    GetFlagsFromGame();
    SetLanguageTagHandler(&LanguageHandleSTR);
    HVBGameMgr_G::SetAspectRatioSource(&ConsoleConfiguration::GetAspectRatio);

    gData.Cons = new GCConsole_Z;
    if (!gData.Cons->InitConsole()) {
        OSHostExit(kExitNoConsole);
        // Reached only where OSHostExit returns.
        DeleteSlot(gData.Cons);
        return 1;
    }
    gData.Cons->Init();
    // Set before ProgramMain interprets the start-up script, so its lines find both variables
    // defined.
    gData.Cons->SetVar("_REVO");
    gData.Cons->SetVar("_FORCEBFREAD");
    MathInitTables();
    std::strcpy(gData.CurDir, ".\\");
    DVDInit();
    gData.Cons->AddCommand("PrintMemStatus", PrintMemStatus_Command, "No Comment");

    ProgramMain();

    // The slot is still filled when ProgramInit failed, as ProgramMain then returns without
    // CloseProgram; after a full run LowLevelCloseProgram has already deleted the console.
    if (gData.Cons) DeleteSlot(gData.Cons);
    return 1;
}

namespace {
char StartScript[32] = "User.vsc";
}  // namespace

// Checks the whole name before copying, so a refused one leaves the former script in place.
bool ProgramSetStartScript(const char* name) {
    if (!name || !*name) return false;
    size_t n = 0;
    for (; name[n]; ++n) {
        const char c = name[n];
        // No spaces or separators, so the name stays a single word of the console line ProgramMain
        // builds.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
        // Keeps room for the terminator: the 31st character gives 30 + 1 = 31 and passes, a 32nd
        // gives 32 and is refused.
        if (!ok || n + 1 >= sizeof StartScript) return false;
    }
    std::memcpy(StartScript, name, n + 1);
    return true;
}

const char* ProgramStartScript() { return StartScript; }

namespace {
char StartCommands[kProgramMaxStartCommands][kProgramMaxStartCommandLength];
int StartCommandCount = 0;
}  // namespace

bool ProgramAddStartCommand(const char* line) {
    if (!line || !*line || StartCommandCount >= kProgramMaxStartCommands) return false;
    const size_t n = std::strlen(line);
    // A line of 255 bytes fits with its terminator, one of 256 is refused. A line break would make
    // one entry into several lines.
    if (n >= size_t(kProgramMaxStartCommandLength) || std::strpbrk(line, "\r\n")) return false;
    std::memcpy(StartCommands[StartCommandCount], line, n + 1);
    ++StartCommandCount;
    return true;
}

// Resets the count alone; the texts stay in the table until new lines overwrite them.
void ProgramClearStartCommands() { StartCommandCount = 0; }

int ProgramStartCommandCount() { return StartCommandCount; }

const char* ProgramStartCommand(int index) {
    return index >= 0 && index < StartCommandCount ? StartCommands[index] : nullptr;
}

int ProgramMain() {
    if (!ProgramInit()) return 1;
    if (gData.TimerToCalibrate) CalibrateTimer();
    // Start of the first measurement. The script's running time falls into it, but GetDeltaTime
    // caps the result at 1/15 s.
    gData.LastTime = GetAbsoluteTime();
    gData.TimerToCalibrate = false;

    // Eight characters of command, up to 31 of name and the terminator make 40 bytes; a larger
    // StartScript needs a larger buffer here.
    char source[48] = "BSource ";
    std::strcat(source, StartScript);
    gData.Cons->InterpCommand(source, 0);
    // The host's lines after the disc's own, as if typed once the start-up script has run.
    for (int i = 0; i < StartCommandCount; ++i) gData.Cons->InterpCommand(StartCommands[i], 0);
    gData.FrameCount += 1;
    for (;;) {
        _CoreMainLoop();
        // Also asked after a pass held by SetBlockFrame, so stop requests are served while frames
        // are blocked.
        if (EndFrame()) break;
    }
    CloseProgram();
    return 1;
}

bool ProgramInit() {
    // What the engine keeps outside its managers from one frame to the next starts as in a fresh
    // program: a program started again in the same process plays as the first one did.
    ResetRandom();
    Game_Z::SetAddStartBaseName("");
    InGameObjectsManipulator_Z::SharedAngle() = 0.0f;
    char targetInit[] = "Target Init";
    PrintMemoryStatus(targetInit);
    ComputeMathPrecision();
    ProgramDefaultFlag();
    // Emptied because later code tests them: GetDeltaTime takes the real clock while NetMgr is
    // null, and ScriptMgr, which this function does not create, is initialised below only if
    // something has filled its slot.
    gData.ScriptMgr = nullptr;
    gData.NetMgr = nullptr;

    // The class manager and the registrations come before the other managers, so that both are in
    // place when those are created.
    CreateInto<ClassManager_Z>(gData.ClassMgr, "ClassManager_Z");
    RegisterClasses();
    InitTabError();
    if (!CreateGuarded<StreamManager_Z>(gData.StreamMgr, "StreamManager_Z", [](StreamManager_Z& m) { return m.Init(); }))
        return false;

    if (!LowLevelInitProgram()) return false;

    // LowLevelInitProgram has already handled the MainRdr, SoundMgr, InputMgr, SavingMgr, MovieMgr
    // and XRamMgr slots with the console's own types. The calls below name the same slots with
    // other types, so moving them ahead of it would change which type comes first.
    CreateInto<Renderer_Z>(gData.MainRdr, "Renderer_Z");
    if (CreateInto<NetManager_Virtual_Z>(gData.NetMgr, "NetManager_Z")) gData.NetMgr->FixNetTime();
    if (!CreateGuarded<SoundManager_Z>(gData.SoundMgr, "SoundManager_Z", [](SoundManager_Z& m) { return m.Init(); }))
        return false;
    if (!CreateGuarded<InputPlatForm_Z>(gData.InputMgr, "InputPlatForm_Z", [](InputPlatForm_Z& m) { return m.Init(); }))
        return false;
    if (!CreateGuarded<SaveGame_Z>(gData.SavingMgr, "SaveGame_Z", [](SaveGame_Z& m) { return m.Init(); }))
        return false;
    if (!CreateGuarded<GCMovie_Z>(gData.MovieMgr, "Movie_Z", [](GCMovie_Z& m) { return m.Init(); })) return false;

    CreateInto<VolatileMgr_Z>(gData.VolatileMgr, "VolatileMgr_Z");
    CreateInto<MaterialManager_Z>(gData.MaterialMgr, "MaterialManager_Z");
    CreateInto<WorldManager_Z>(gData.WorldMgr, "WorldManager_Z");
    CreateInto<ColSurfaceCache_Z>(gData.ColSurfaceCache, "ColSurfaceCache_Z");
    if (ColTriangleCache_Z* cache = CreateInto<ColTriangleCache_Z>(gData.ColTriangleCache, "ColTriangleCache_Z"))
        cache->Flush();
    CreateInto<Mat4x4Buffer_Z>(gData.MatrixBuffer, "Mat4x4Buffer_Z");
    CreateInto<ManipulatorManager_Z>(gData.ManipulatorMgr, "ManipulatorManager_Z");
    CreateInto<GameManager_Z>(gData.GameMgr, "GameManager_Z");
    CreateInto<AnimationManager_Z>(gData.AnimationMgr, "AnimationManager_Z");
    CreateInto<EffectManager_Z>(gData.EffectMgr, "EffectManager_Z");
    if (!CreateGuarded<XRamManager_Z>(gData.XRamMgr, "XRamManager_Z", [](XRamManager_Z& m) { return m.Init(); }))
        return false;

    char tivexInit[] = "Tivex Init";
    PrintMemoryStatus(tivexInit);
    // Runs once the managers above exist but before SystemDatas, ObjectBankMgr and ParticlesMgr
    // are created, so the game's start-up cannot count on those three. The two memory maps around
    // it show what it took.
    GameProgramInit();
    char gameInit[] = "Game Init";
    PrintMemoryStatus(gameInit);

    CreateInto<SystemDatas_Z>(gData.SystemDatas, "SystemDatas_Z");
    CreateInto<ObjectBankManager_Z>(gData.ObjectBankMgr, "ObjectBankManager_Z");
    CreateInto<ParticlesManager_Z>(gData.ParticlesMgr, "ParticlesManager_Z");

    if (gData.ScriptMgr) gData.ScriptMgr->Init();
    gData.MainRdr->InitViewport(1);
    // Registered before ProgramInit returns, so the start-up script that ProgramMain interprets
    // next finds the commands.
    RegisterGlobalCommands();
    return true;
}

bool EndFrame() {
    if (!ResetPressed && !WiiShutDownPressed && !WiiReturnMenuPressed) {
        DrawHomeButtonMgr();
        // A choice of the menu raised a stop request and served it; where the end calls return
        // (tests), the program closes.
        return HomeButtonMgrEndedProgram();
    }
    // Asked first, before anything is torn down; the answer is needed at the end to choose between
    // restart and reboot.
    const bool discOk = FileHdl_Z::CheckDisk(true) == 0;

    // Sound off and screen black before the managers go, so that their end is neither heard nor
    // seen. The flush and the wait let the black screen take effect at a retrace.
    AXSetMasterVolume(0);
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();

    // Streaming stops before the sound and render managers are shut.
    DeleteSlot(gData.StreamMgr);
    if (gData.InputMgr) gData.InputMgr->ResetPads();
    if (gData.SoundMgr) {
        gData.SoundMgr->Shut();
        DeleteSlot(gData.SoundMgr);
    }
    if (gData.MainRdr) {
        gData.MainRdr->Shut();
        DeleteSlot(gData.MainRdr);
    }
    WPADReconnect(false);

    // Power-off wins over the return to the menu, and both win over a reset: with reset and power
    // pressed in the same frame the system shuts down. A reset restarts the program if the disc
    // check passed, and otherwise reboots the system.
    if (WiiShutDownPressed)
        OSShutdownSystem();
    else if (WiiReturnMenuPressed)
        OSReturnToMenu();
    else if (discOk)
        OSRestart(1);
    else
        OSRebootSystem();
    // The end calls return only where the host lets them (tests): let the program close.
    return true;
}

void CloseProgram() {
    // The texts go with the program, and so does the mark of the table they came from: a program
    // started again loads its table anew instead of taking the freed one as loaded.
    FreeLanguage();
    Language_Z::LangLoaded = Language_Z::LangLoadedConsole = -1;
    // Objects and data go first, while the world, render and material managers deleted further
    // down still exist.
    DeleteSlot(gData.ObjectBankMgr);
    DeleteSlot(gData.SystemDatas);
    DeleteSlot(gData.AnimationMgr);
    DeleteSlot(gData.ColSurfaceCache);
    DeleteSlot(gData.ColTriangleCache);
    DeleteSlot(gData.WorldMgr);
    if (gData.MovieMgr) {
        gData.MovieMgr->Shut();
        DeleteSlot(gData.MovieMgr);
    }
    // EndFrame takes the sound and render managers down itself when it serves a request, so both
    // slots may be empty by now.
    if (gData.SoundMgr) {
        gData.SoundMgr->Shut();
        DeleteSlot(gData.SoundMgr);
    }
    if (gData.MainRdr) {
        gData.MainRdr->Shut();
        DeleteSlot(gData.MainRdr);
    }
    DeleteSlot(gData.GameMgr);
    DeleteSlot(gData.EffectMgr);
    if (gData.InputMgr) {
        gData.InputMgr->Shut();
        DeleteSlot(gData.InputMgr);
    }
    DeleteSlot(gData.SavingMgr);
    DeleteSlot(gData.MaterialMgr);
    DeleteSlot(gData.ManipulatorMgr);
    DeleteSlot(gData.ParticlesMgr);
    if (gData.ScriptMgr) gData.ScriptMgr->Shut();
    DeleteSlot(gData.ScriptMgr);
    DeleteSlot(gData.ScriptInputMgr);
    // The game closes after the engine managers above are gone but while the console and the class
    // manager still exist, so its code may not use the former.
    GameProgramClose();
    // Closed here because LowLevelCloseProgram deletes the console.
    if (gData.Cons) gData.Cons->CloseConsole();
    LowLevelCloseProgram();
    DeleteSlot(gData.NetMgr);
    // Checked this late so that objects still counted are ones the managers' deletion left behind.
    // The class manager itself has to outlive the check.
    if (gData.ClassMgr) {
        gData.ClassMgr->CheckHandles();
        gData.ClassMgr->CheckRemainingObjects();
    }
    if (gData.XRamMgr) {
        gData.XRamMgr->Shut();
        DeleteSlot(gData.XRamMgr);
    }
    DeleteSlot(gData.StreamMgr);
    DeleteSlot(gData.MatrixBuffer);
    DeleteSlot(gData.ClassMgr);
    DeleteSlot(gData.VolatileMgr);
    // Last, after the deletions above have given their memory back.
    MemManager.Shut();
}

void PrintMemoryStatus(char* heading) {
    const OSMemoryLayout& m = OSGetMemoryLayout();
    const u32 arenaLo = OSAddrToConsole(OSGetArenaLo());
    // The arena's high end is one past the bank: take the address of its last byte, plus one.
    const u32 arenaHi = OSAddrToConsole(static_cast<const u8*>(OSGetArenaHi()) - 1) + 1;
    // Bytes in use, in units of 1024 x 1024: a 64 MB heap with 40 MB free prints 24.00.
    const f32 usedMb = static_cast<f32>(MemManager.GetHeapSize() - MemManager.GetFreeMem()) / 1048576.0f;
    OSReport("\n\n");
    OSReport("> %s :\n", heading ? heading : "Memory Status");
    OSReport(">              start       end         size         usage\n");
    OSReport(">     ELF      0x%08x  0x%08x  %08d ko\n", m.imageLo, m.stackLo - 2,
             static_cast<int>((m.stackLo - 1 - m.imageLo) / 1024));
    OSReport(">     STACK    0x%08x  0x%08x  %08d ko\n", m.stackLo, m.stackHi,
             static_cast<int>((m.stackHi - m.stackLo) / 1024));
    OSReport(">     DBSTACK  0x%08x  0x%08x  %08d ko\n", m.dbStackLo, m.dbStackHi,
             static_cast<int>((m.dbStackHi - m.dbStackLo) / 1024));
    // Two sources on one row: the size is the arena's span, the usage comes from the memory
    // manager. An arena from 0x80400000 to 0x81700000 spans 0x1300000 bytes and prints 19456 ko.
    OSReport(">     HEAP     0x%08x  0x%08x  %08d ko  %.2f mo\n", arenaLo, arenaHi,
             static_cast<int>((arenaHi - arenaLo) / 1024), static_cast<double>(usedMb));
    OSReport("\n\n");
}

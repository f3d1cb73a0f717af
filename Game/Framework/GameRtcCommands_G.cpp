// The cutscene commands: playing a cutscene of a level at once, holding a script while one plays,
// the no-cutscene cheat, and the preloading of cutscenes into numbered slots of a world's game
// (loaded ahead, started, kept running and shut by name).
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Framework/GameCommandHandlers_G.h"
#include "Game/Framework/GameCommandWords_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"

namespace {
using namespace GameCmd;

// Console flag 1 stops the running script before its next line.
constexpr u32 CONSOLE_WAIT_SCRIPT = 1;
// The preloading counter while no preloading run is under way.
constexpr u8 kNoPreloading = 255;


// The lines of one preloading step, formatted first and queued only when every one fits.
struct RtcCommandLines {
    char Text[8][kLineSize];
    s32 Count = 0;
    bool Failed = false;
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (Count >= 8) {
            Failed = true;
            return;
        }
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(Text[Count], kLineSize, format, args);
        va_end(args);
        if (n < 0 || n >= kLineSize) Failed = true;
        ++Count;
    }
    void Push() const {
        if (Failed) {
            ExceptionFonc_Z("line < 80", __FILE__, __LINE__, "Cutscene: names too long for the console lines");
            return;
        }
        for (s32 i = 0; gData.Cons && i < Count; ++i) gData.Cons->PushCommand(Text[i], false);
    }
};

// The names a preloading command puts in its lines: cutscene and world, plain and short.
bool RtcWordsOk(const char* rtc, const char* world) {
    return IsLineName(rtc, 16, "cutscene") && IsLineName(world, 32, "cutscene world");
}

// The check every preloading command starts with: the level of that name lists the cutscene;
// if not, it is reported and the command goes on.
void CheckListed(const char* rtc, const char* world) {
    ScriptManager_G* scripts = Scripts();
    LevelData_G* level = scripts ? static_cast<LevelData_G*>(scripts->GetLevelData(world)) : nullptr;
    if (level && level->GetRtc(rtc)) return;
    char report[kLineSize * 2];
    std::snprintf(report, sizeof report, "Unkown RTC %.40s in World %.40s", rtc, world);
    ExceptionFonc_Z("rtc", __FILE__, __LINE__, report);
}

// The index (from 0) of the game's cutscene agent that plays that cutscene, -1 when none.
s32 FindRtcAgent(const Game_Z& game, const char* rtc) {
    const Name_Z name(rtc);
    for (s32 i = 0; i < game.RtcAgents.GetSize(); ++i) {
        const RtcAgent_Z* agent = game.RtcAgents[i];
        if (agent && agent->GetRtcName() == name) return i;
    }
    return -1;
}

// The game of a preloading command's world: the second argument; a line without one names no
// world.
Game_Z* PreloadGame() { return NbArgs() >= 2 ? GameOfWorld(Arg(2)) : nullptr; }
}  // namespace

namespace GameCmd {
bool WaitEndRtc() {
    if (GBL_CheatNoRtc) return true;
    if (NbArgs() != 1 || !GameOfWorld(Arg(1))) return false;
    if (RtcScriptAgent_G::IsPlayingRtc() && gData.Cons) gData.Cons->EnableFlag(CONSOLE_WAIT_SCRIPT);
    return true;
}

bool StackPlayRtc() {
    if (NbArgs() != 2) return true;
    EXT_NoStackLoadAndPlayRtc(Arg(2), Arg(1), nullptr, true, nullptr);
    return true;
}

bool DPlayRtc() {
    ScriptManager_G* scripts = Scripts();
    LevelData_G* level = scripts ? static_cast<LevelData_G*>(scripts->GetCurrentLevelData()) : nullptr;
    if (level && NbArgs() >= 1 && level->GetRtc(Arg(1))) {
        EXT_NoStackLoadAndPlayRtc(Arg(1), level->LevelName, nullptr, true, nullptr);
        if (LevelAgent_G* agent = Level()) agent->FadeAfterRtc = 1;
    }
    return false;
}

bool BlindageFadeAfterRTC() {
    if (LevelAgent_G* agent = Level()) agent->FadeAfterRtc = 1;
    return true;
}

bool SetRtcFatherDummy() {
    const char* name = Arg(1);
    if (Same(name, "NONE") || NbArgs() < 1) {
        RtcScriptAgent_G::dummyRtcStart[0] = 0;
        return true;
    }
    CopyCut(RtcScriptAgent_G::dummyRtcStart, sizeof RtcScriptAgent_G::dummyRtcStart, name, "SetRtcFatherDummy");
    return true;
}

bool CheatNoRtc() {
    GBL_CheatNoRtc = GBL_CheatNoRtc ? 0 : 1;
    if (!std::strcmp(Arg(1), "OFF")) GBL_CheatNoRtc = 0;
    else if (!std::strcmp(Arg(1), "ON")) GBL_CheatNoRtc = 1;
    if (Console_Z* c = gData.Cons) {
        if (GBL_CheatNoRtc) c->SetVar("CHEAT_NO_RTC");
        else c->UnVar("CHEAT_NO_RTC");
    }
    return true;
}

bool NoBackOmniInRtc() {
    b_NoBackOmniInRtc = b_NoBackOmniInRtc ? 0 : 1;
    return true;
}

bool INITPreLoadingRTC() {
    if (ScriptManager_G* scripts = Scripts()) scripts->PreloadRtcSlots = kNoPreloading;
    return true;
}

bool PreLoadingRTC() {
    ScriptManager_G* scripts = Scripts();
    const char* rtc = Arg(1);
    const char* world = Arg(2);
    if (!scripts || NbArgs() < 2 || !RtcWordsOk(rtc, world)) return true;
    CheckListed(rtc, world);
    Game_Z* game = PreloadGame();
    if (!game || FindRtcAgent(*game, rtc) >= 0) return true;
    const s32 slot = scripts->PreloadRtcSlots < kNoPreloading ? scripts->PreloadRtcSlots + 1 : game->RtcAgents.GetSize() + 1;
    RtcCommandLines lines;
    lines.Add("PrintFreeMem");
    lines.Add("OpenBF RTC\\%s", rtc);
    lines.Add("PrintFreeMem");
    lines.Add("SetRtc %s %d", world, static_cast<int>(slot));
    lines.Add("LoadRtc %s %d RTC\\%s RtcScriptAgent_G", world, static_cast<int>(slot), rtc);
    lines.Add("CloseBF");
    lines.Add("PrintFreeMem");
    if (lines.Failed) {
        lines.Push();
        return true;
    }
    scripts->PreloadRtcSlots = static_cast<u8>(slot < kNoPreloading ? slot : kNoPreloading);
    lines.Push();
    return true;
}

bool StartPreLoadedRTC() {
    const char* rtc = Arg(1);
    const char* world = Arg(2);
    if (NbArgs() < 2 || !RtcWordsOk(rtc, world)) return true;
    const bool dummy = NbArgs() >= 3;
    if (dummy && !IsLineName(Arg(3), 31, "cutscene dummy")) return true;
    CheckListed(rtc, world);
    Game_Z* game = PreloadGame();
    const s32 i = game ? FindRtcAgent(*game, rtc) : -1;
    if (i < 0) return true;
    RtcCommandLines lines;
    lines.Add("SetRtcFatherDummy %s", dummy ? Arg(3) : "NONE");
    lines.Add("PrintFreeMem");
    lines.Add("PlayRtc %s %d", world, static_cast<int>(i + 1));
    lines.Add("PrintFreeMem");
    lines.Push();
    return true;
}

bool KeepPreLoadedRunningRTC() {
    if (NbArgs() < 2) return true;
    // The line run at once takes the console's words: the command keeps its own copies.
    char rtc[kLineSize], world[kLineSize];
    CopyCut(rtc, sizeof rtc, Arg(1), "KeepPreLoadedRunningRTC");
    CopyCut(world, sizeof world, Arg(2), "KeepPreLoadedRunningRTC");
    CheckListed(rtc, world);
    if (gData.Cons) gData.Cons->InterpCommand("PrintFreeMem", 0);
    Game_Z* game = GameOfWorld(world);
    const s32 i = game ? FindRtcAgent(*game, rtc) : -1;
    if (i < 0) return true;
    if (RtcScriptAgent_G* agent = dynamic_cast<RtcScriptAgent_G*>(game->RtcAgents[i].GetPtr())) agent->ShutAtEnd = 0;
    return true;
}

bool SHutPreLoadedRTC() {
    const char* rtc = Arg(1);
    const char* world = Arg(2);
    if (NbArgs() < 2 || !RtcWordsOk(rtc, world)) return true;
    CheckListed(rtc, world);
    Game_Z* game = PreloadGame();
    const s32 i = game ? FindRtcAgent(*game, rtc) : -1;
    if (i < 0) return true;
    RtcCommandLines lines;
    lines.Add("PrintFreeMem");
    lines.Add("ShutRtc %s %d", world, static_cast<int>(i + 1));
    lines.Add("PrintFreeMem");
    lines.Push();
    const Name_Z name(rtc);
    if (GameCommandServices().RtcShut) GameCommandServices().RtcShut(name);
    if (LevelAgent_G* agent = Level()) agent->RtcShut(name);
    return true;
}

bool SHUTPreLoadingRTC() {
    if (ScriptManager_G* scripts = Scripts()) scripts->PreloadRtcSlots = kNoPreloading;
    if (gData.Cons) gData.Cons->PushCommand("PrintFreeMem", false);
    return true;
}
}  // namespace GameCmd

// A cutscene of a world loaded (when needed) and played at once, outside the cutscene stack of the
// cutscene script agent: its console lines are queued in the order they must run.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Framework/GameScriptTools_G.h"

namespace {
// Names that go into console lines: letters, digits and '_', so that no line is cut or read back
// as other words.
bool IsPlainName(const char* s) {
    if (!s || !*s) return false;
    for (; *s; ++s) {
        const char c = *s;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Console lines stay under 80 characters.
constexpr s32 RTC_LINE_SIZE = 80;
constexpr s32 RTC_MAX_LINES = 11;

struct RtcLines {
    char Text[RTC_MAX_LINES][RTC_LINE_SIZE];
    s32 Count = 0;
    bool TooLong = false;

    void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (Count >= RTC_MAX_LINES) return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(Text[Count], RTC_LINE_SIZE, format, args);
        va_end(args);
        if (n < 0 || n >= RTC_LINE_SIZE) TooLong = true;
        ++Count;
    }
};

// The cutscene name of a cutscene agent: the name of the cutscene resource it plays.
Name_Z RtcNameOf(const RtcAgent_Z* agent) {
    const BaseObject_Z* rtc = agent ? agent->GetRtc().GetPtr() : nullptr;
    return rtc ? rtc->GetName() : Name_Z();
}
}  // namespace

void EXT_NoStackLoadAndPlayRtc(const char* rtc, const char* world, const char* text, bool flag, const char* fatherDummy) {
    (void)text;
    (void)flag;
    if (GBL_CheatNoRtc) return;
    Console_Z* console = gData.Cons;
    if (!console) return;
    if (!IsPlainName(rtc) || !IsPlainName(world) || (fatherDummy && !IsPlainName(fatherDummy))) {
        ExceptionFonc_Z("name", __FILE__, __LINE__, "Cutscene: a cutscene, world or dummy name is no plain name");
        return;
    }
    // The longest line, "LoadRtc <world> <n> RTC\<rtc> RtcScriptAgent_G", with a slot number of up
    // to 11 characters, and the dummy's line must stay under 80 characters.
    if (std::strlen(world) + std::strlen(rtc) + 42 >= RTC_LINE_SIZE ||
        (fatherDummy && std::strlen(fatherDummy) + 18 >= RTC_LINE_SIZE)) {
        ExceptionFonc_Z("line < 80", __FILE__, __LINE__, "Cutscene: names too long for the console lines");
        return;
    }
    // The level's cutscene list is not kept yet: every cutscene counts as unknown, and is played.
    char report[RTC_LINE_SIZE * 2];
    std::snprintf(report, sizeof report, "Unkown RTC %s in World %s", rtc, world);
    ExceptionFonc_Z("rtc", __FILE__, __LINE__, report);

    console->InterpCommand("PrintFreeMem", 0);
    if (!gData.ClassMgr) return;
    const World_ZHdl worldHdl(gData.ClassMgr->GetObjectByName(Name_Z(world), Name_Z("World_Z")));
    if (!worldHdl.GetPtr()) return;
    const Game_Z* game = nullptr;
    if (gData.GameMgr) game = gData.GameMgr->GetGame(gData.GameMgr->GetGameIdByWorld(worldHdl));
    const Name_Z rtcName(rtc);
    s32 p = 0;
    const s32 agents = game ? game->RtcAgents.GetSize() : 0;
    while (p < agents && RtcNameOf(game->RtcAgents[p]) != rtcName) ++p;

    RtcLines lines;
    if (p == agents) {
        const s32 n = p + 1;
        lines.Add("PrintFreeMem");
        lines.Add("OpenBF RTC\\%s", rtc);
        lines.Add("PrintFreeMem");
        lines.Add("SetRtc %s %d", world, n);
        lines.Add("LoadRtc %s %d RTC\\%s RtcScriptAgent_G", world, n, rtc);
        lines.Add("CloseBF");
        lines.Add("PrintFreeMem");
    }
    lines.Add("SetRtcFatherDummy %s", fatherDummy ? fatherDummy : "NONE");
    lines.Add("PrintFreeMem");
    lines.Add("PlayRtc %s %d", world, p + 1);
    lines.Add("PrintFreeMem");
    if (lines.TooLong) {
        ExceptionFonc_Z("line < 80", __FILE__, __LINE__, "Cutscene: names too long for the console lines");
        return;
    }
    for (s32 i = 0; i < lines.Count; ++i) console->PushCommand(lines.Text[i], false);
}

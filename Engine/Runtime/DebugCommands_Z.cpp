// The engine's debug console commands.
//
// Three argument patterns recur: "exactly 2" handlers answer false for any other word count and act
// only on a number; "2 or toggle" handlers use the number with 2 words and toggle otherwise; "ON"
// handlers compare word 1 with "ON" in any case. A number other than 0 sets a bit, 0 clears it.
#include "Engine/Runtime/DebugCommands_Z.h"

#include "Engine/Core/Box_Z.h"

#include <cstdio>

#include "Engine/Core/Clock_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Core/Globals_Z.h"

// Holds the handlers of the debug commands and registers them with the console. A handler takes no
// arguments: it reads the words of the line just parsed through Cons(), then changes bits in
// gGlobals.DebugFlags or the renderer's Flags, or calls the renderer, input or memory manager. Its
// return value becomes the result of the line, so false marks a refused one. RegisterDebugCommand
// must run after gGlobals.Cons is set, since it adds nothing before that.
f32 PreviousTime = 0.0f;
s32 ScreenShotCounter = 1;

namespace {

// The pointer is not tested here, so callers need a console in place; RegisterDebugCommand checks
// it before its first use.
Console_Z& Cons() { return *gGlobals.Cons; }
s32 DebugNbParam() { return Cons().GetNbParam(); }

void SetBits(u32& word, u32 bits, bool on) {
    if (on) word |= bits;
    else word &= ~bits;
}

// Word 1 as a set/clear request on bits: a number sets them unless it is 0; anything else changes
// nothing.
void SetClear(u32& word, u32 bits) {
    if (Cons().IsParamFloat(1)) SetBits(word, bits, Cons().GetParamFloat(1) != 0.0f);
}

// The count includes the command word: "EnableProfiler 1" has 2 words and sets the bit, while
// "EnableProfiler" alone returns false. A second word that is not a number changes nothing but
// still answers true.
bool Exactly2(u32 bits) {
    if (DebugNbParam() != 2) return false;
    SetClear(gGlobals.DebugFlags, bits);
    return true;
}

// Takes the flag word by reference so that it serves the renderer's Flags as well as DebugFlags.
// Any count other than 2 toggles, three words included.
bool TwoOrToggle(u32& word, u32 bits) {
    if (DebugNbParam() == 2) SetClear(word, bits);
    else word ^= bits;
    return true;
}

bool OnWordOrToggle(u32 bits) {
    // Only the word "ON" sets the bits; any other second word clears them, even a number such as
    // 1.
    if (DebugNbParam() == 2) SetBits(gGlobals.DebugFlags, bits, stricmp(Cons().GetParamStr(1), "ON") == 0);
    else gGlobals.DebugFlags ^= bits;
    return true;
}

bool Toggle(u32 bits) {
    gGlobals.DebugFlags ^= bits;
    return true;
}

// Lets a command name be accepted without any effect, so that lines using it succeed instead of
// being reported as unknown commands.
bool Nothing() { return true; }

bool BoxPatchClip() {
    FLAG_BoxPatchClip = !FLAG_BoxPatchClip;
    return true;
}

bool PosPersoDebug() { return Exactly2(DEBUG_POS_PERSO); }

bool ScreenShot() {
    char name[CONSOLE_WORD_SIZE];
    if (DebugNbParam() == 2) {
        // A name given by the user is passed on as typed and does not advance the counter.
        StrCopyBounded_Z(name, sizeof name, Cons().GetParamStr(1));
    } else {
        // The first automatic name is "/TIVEX_001.TGA". The counter lasts for the whole run and
        // advances even when there is no renderer to take the picture.
        std::snprintf(name, sizeof name, "%sTIVEX_%03d.TGA", "/", static_cast<int>(ScreenShotCounter));
        ++ScreenShotCounter;
    }
    if (gGlobals.MainRdr) gGlobals.MainRdr->MakeScreenShot(name);
    return true;
}

bool SetGammaRamp() {
    if (DebugNbParam() == 4) {
        Console_Z& c = Cons();
        // All three values are checked before the renderer is called, so a bad word never leaves a
        // ramp half applied.
        if (!c.IsParamFloat(1) || !c.IsParamFloat(2) || !c.IsParamFloat(3)) return false;
        if (gGlobals.MainRdr) gGlobals.MainRdr->SetGammaRamp(c.GetParamFloat(1), c.GetParamFloat(2), c.GetParamFloat(3));
        return true;
    }
    if (DebugNbParam() == 1) {
        if (gGlobals.MainRdr) gGlobals.MainRdr->SetGammaRamp(0.0f, 1.0f, 1.0f);
        return true;
    }
    return false;
}

// The one-value picture settings: a number with 2 words, the default alone.
bool PictureSetting(void (Renderer_Z::*set)(f32), f32 byDefault) {
    // Stays unset only on the path that returns false: a wrong word count, or a second word that
    // is not a number.
    f32 value;
    if (DebugNbParam() == 2 && Cons().IsParamFloat(1)) value = Cons().GetParamFloat(1);
    else if (DebugNbParam() == 1) value = byDefault;
    else return false;
    // The member pointer lets brightness, contrast and gamma share these rules. Without a renderer
    // the command still answers true.
    if (gGlobals.MainRdr) (gGlobals.MainRdr->*set)(value);
    return true;
}
bool SetBrightness() { return PictureSetting(&Renderer_Z::SetBrightness, 0.0f); }
bool SetContrast() { return PictureSetting(&Renderer_Z::SetContrast, 1.0f); }
bool SetGAmma() { return PictureSetting(&Renderer_Z::SetGamma, 1.0f); }

bool SwapStartButton() {
    if (DebugNbParam() != 2 || !Cons().IsParamFloat(1) || !gGlobals.InputMgr) return false;
    // The fraction is dropped before the range test, so 1.9 selects pad 1 and -0.5 selects pad 0.
    const s32 pad = TruncToS32(Cons().GetParamFloat(1));
    InputPlatForm_Z& input = *gGlobals.InputMgr;
    // The pad must be below both the device count and 4: with two devices only 0 and 1 pass.
    if (pad < 0 || pad >= input.GetNbDevices() || pad >= 4) return false;
    s32& button = input.StartButton[pad];
    // The else is needed, as two separate tests would turn 2 into 4 and straight back into 2. A
    // button with another value is left alone, and the command still answers true.
    if (button == 2) button = 4;
    else if (button == 4) button = 2;
    return true;
}

bool EnableProfiler() { return Exactly2(DEBUG_PROFILER); }
bool EnableDmaProfiler() { return Exactly2(DEBUG_DMA_PROFILER); }

bool EnableDebugMOuse() {
    if (DebugNbParam() != 2) return false;
    Console_Z& c = Cons();
    // The bit turns the debug mouse off, so the test is reversed: 0 sets it and any other number
    // clears it.
    if (c.IsParamFloat(1)) SetBits(gGlobals.DebugFlags, DEBUG_NO_DEBUG_MOUSE, c.GetParamFloat(1) == 0.0f);
    if (stricmp(c.GetParamStr(1), "ON") == 0) gGlobals.DebugFlags &= ~DEBUG_NO_DEBUG_MOUSE;
    else if (stricmp(c.GetParamStr(1), "OFF") == 0) gGlobals.DebugFlags |= DEBUG_NO_DEBUG_MOUSE;
    return true;
}

bool DisableMouseForCamera() { return Toggle(DEBUG_NO_MOUSE_CAMERA); }

bool SwitchScreenMode() {
    if (DebugNbParam() != 2) return false;
    // 0: 4/3, 1: 16/9; another value keeps the ratio.
    if (Cons().IsParamFloat(1)) Renderer_Z::SwitchScreen(ScreenType(TruncToS32(Cons().GetParamFloat(1))));
    return true;
}

bool DisplayFPS() { return TwoOrToggle(gGlobals.DebugFlags, DEBUG_DISPLAY_FPS); }
bool DisplayFrameBar() { return Toggle(DEBUG_FRAME_BAR); }
// The bit silences messages only. Command lines are still parsed and run, so this same command can
// turn the console back on.
bool DisableConsole() { return OnWordOrToggle(DEBUG_DISABLE_CONSOLE); }
bool DisableIngameConsole() { return Toggle(DEBUG_INGAME_CONSOLE); }
bool DisableAssert() { return Toggle(DEBUG_DISABLE_ASSERT); }
bool DisableMUsic() { return Toggle(DEBUG_DISABLE_MUSIC); }
bool DisableMOvie() { return Toggle(DEBUG_DISABLE_MOVIE); }
bool DisplaySTream() { return TwoOrToggle(gGlobals.DebugFlags, DEBUG_STREAM); }

bool EnablePopupMenu() {
    // More than two words are refused here, because TwoOrToggle would treat them as a toggle.
    if (DebugNbParam() > 2) return false;
    return TwoOrToggle(gGlobals.DebugFlags, DEBUG_POPUP_MENU);
}

bool EnableL2R2() { return Toggle(DEBUG_L2R2); }

bool EnableVSYnc() {
    // The flag word lives in the renderer, so this test must come before the reference to it is
    // formed. Without a renderer nothing changes and the answer is true.
    if (!gGlobals.MainRdr) return true;
    return TwoOrToggle(gGlobals.MainRdr->Flags, RENDERER_VSYNC);
}

bool CheckMemoryEveryFrame() { return Toggle(DEBUG_CHECK_MEMORY); }
bool SkipMOvie() { return Toggle(DEBUG_SKIP_MOVIE); }
bool DoSkelDynamic() { return OnWordOrToggle(DEBUG_SKEL_DYNAMIC); }
bool DrawMEMInfos() { return TwoOrToggle(gGlobals.DebugFlags, DEBUG_MEM_INFOS); }

bool DeltaTime() {
    // Only stores the current time; nothing is compared or printed here.
    PreviousTime = GetAbsoluteTime();
    return true;
}

bool EnableBloomEffect() {
    // The word count is checked before the renderer, so a wrong count is refused even when there
    // is none. EnableVSYnc has no such check and toggles on three words.
    if (DebugNbParam() != 1 && DebugNbParam() != 2) return false;
    if (!gGlobals.MainRdr) return true;
    return TwoOrToggle(gGlobals.MainRdr->Flags, RENDERER_BLOOM);
}

bool DisplayMemStatus() {
    MemManager.PrintStatus();
    return true;
}

} // namespace

bool DisplayImage_Command() {
    if (DebugNbParam() < 2) return false;
    char path[CONSOLE_WORD_SIZE + 16];
    std::snprintf(path, sizeof path, "DB:>%s.TGA", Cons().GetParamStr(1));
    // The image must be a loaded resource of the class registry, which holds none yet.
    return false;
}

void RegisterDebugCommand() {
    if (!gGlobals.Cons) return;
    // The spelling of each name matters beyond its letters, since AddCommand builds the short form
    // from the capitals: "DisableMUsic" answers to "DMU" and "DisableMOvie" to "DMO", where
    // "DisableMusic" and "DisableMovie" would both give "DM".
    Console_Z& c = Cons();
    c.AddCommand("BoxPatchClip", BoxPatchClip, "No Comment");
    c.AddCommand("PosPersoDebug", PosPersoDebug, "No Comment");
    c.AddCommand("ScreenShot", ScreenShot, "No Comment");
    c.AddCommand("SetGammaRamp", SetGammaRamp, "No param restore default");
    c.AddCommand("SetBrightness", SetBrightness, "No param restore default");
    c.AddCommand("SetContrast", SetContrast, "No param restore default");
    c.AddCommand("SetGAmma", SetGAmma, "No param restore default");
    c.AddCommand("SwapStartButton", SwapStartButton, "No Comment");
    c.AddCommand("CleanTempPic", Nothing, "No Comment");
    c.AddCommand("EnableProfiler", EnableProfiler, "No Comment");
    c.AddCommand("EnableDmaProfiler", EnableDmaProfiler, "No Comment");
    c.AddCommand("EnableDebugMOuse", EnableDebugMOuse, "No Comment");
    c.AddCommand("DisableMouseForCamera", DisableMouseForCamera, "No Comment");
    c.AddCommand("SwitchScreenMode", SwitchScreenMode, "No Comment");
    c.AddCommand("DisplayFPS", DisplayFPS, "No Comment");
    c.AddCommand("DisplayFrameBar", DisplayFrameBar, "No Comment");
    c.AddCommand("DisableConsole", DisableConsole, "No Comment");
    c.AddCommand("DisableIngameConsole", DisableIngameConsole, "No Comment");
    c.AddCommand("DisableAssert", DisableAssert, "No Comment");
    c.AddCommand("DisableMUsic", DisableMUsic, "No Comment");
    c.AddCommand("DisableMOvie", DisableMOvie, "No Comment");
    c.AddCommand("DisplaySTream", DisplaySTream, "No Comment");
    c.AddCommand("EnablePopupMenu", EnablePopupMenu, "No Comment");
    c.AddCommand("EnableL2R2", EnableL2R2, "No Comment");
    c.AddCommand("EnableVSYnc", EnableVSYnc, "No Comment");
    c.AddCommand("CheckMemoryEveryFrame", CheckMemoryEveryFrame, "No Comment");
    c.AddCommand("SkipMOvie", SkipMOvie, "No Comment");
    c.AddCommand("NbHandle", Nothing, "No Comment");
    c.AddCommand("DoSkelDynamic", DoSkelDynamic, "No Comment");
    c.AddCommand("DrawMEMInfos", DrawMEMInfos, "No Comment");
    c.AddCommand("DeltaTime", DeltaTime, "No Comment");
    c.AddCommand("EnableBloomEffect", EnableBloomEffect, "No Comment");
    c.AddCommand("DisplayMemStatus", DisplayMemStatus, "No Comment");
    c.AddCommand("DrawMemGraph", Nothing, "No Comment");
}

// The menu script's commands on the menu manager as a whole, the platform mask, the registration of
// the 42 commands, the parser state and the reports.
#include "Game/Menus/MenuScriptCommands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuScriptWords.h"
#include "Platform/OS/OS.h"

// Gives the menu script's handlers their view of the console line being run, the state they share
// and their error channel, and lists every command with its handler in one table. Handlers fetch
// words by index from the console at each call, so only the parser state carries over from one
// line to the next. MENUPlatform sets the mask that ForThisPlatform tests for the lines after it.
// Wrong word counts end in Report, whose running counter is compared at the end of a pass with the
// value BeginPass took.
s32 currentPlafeforme = 0;
// While either mask is 0, ForThisPlatform answers false and the lines that test it are skipped.
s32 menuPlafeforme = 0;

namespace MenuScript {
// Borrowed, not owned: ForgetDialog has to run before the dialog is freed, or the next command
// would follow a dangling pointer.
Dialog_G* CurrentDialog = nullptr;

namespace {
// The button and the frame being defined: their dialog and their place in its arrays.
Dialog_G* ButtonDialog = nullptr;
s32 ButtonIndex = -1;
Dialog_G* FrameDialog = nullptr;
s32 FrameIndex = -1;
s32 NbReports = 0;
s32 ReportsAtPassStart = 0;
// Holds at most 159 characters and the terminator; a longer report is cut.
char LastReport[160] = {};

struct PlatformWord {
    const char* Word;
    // One word may stand for several bits: INTERFACE_DEMO is 0x080 to 0x800 together (0xF80),
    // INTERFACE_PC is 0x100 | 0x200 = 0x300.
    s32 Bits;
};
// Bit 0x8 is not used.
constexpr PlatformWord kPlatformWords[] = {
    {"PC", 0x001},
    {"PS2", 0x002},
    {"GC", 0x004},
    {"REVO", 0x010},
    {"MAC", 0x020},
    {"XBOX", 0x040},
    {"INTERFACE_DEMO_PS2", 0x080},
    {"INTERFACE_DEMO_PC", 0x100},
    {"INTERFACE_DEMO_PC_MK", 0x200},
    {"INTERFACE_DEMO_WII", 0x400},
    {"INTERFACE_DEMO_0507", 0x800},
    {"INTERFACE_DEMO", 0xF80},
    {"INTERFACE_PS2", 0x880},
    {"INTERFACE_PC", 0x300},
};
}  // namespace

// ---- words ----

s32 NbWords() {
    const Console_Z* c = gData.Cons;
    // The console counts the command itself, so a MENUDialog line with a name and four numbers has
    // 6 parameters and 5 words.
    return c && c->GetNbParam() > 0 ? c->GetNbParam() - 1 : 0;
}

// The last valid index is NbWords(), not NbWords() - 1, since word 0 is the command. The answer is
// never null, because callers hand it straight to strcmp and strtod.
const char* Word(s32 i) {
    const Console_Z* c = gData.Cons;
    if (!c || i < 0 || i >= c->GetNbParam()) return "";
    const char* s = c->GetParamStr(static_cast<u32>(i));
    return s ? s : "";
}

// Uses the console's own conversion, where WordAtof parses the text with strtod; a missing word
// gives 0 in both.
f32 WordFloat(s32 i) {
    const Console_Z* c = gData.Cons;
    return c && i >= 0 && i < c->GetNbParam() ? c->GetParamFloat(static_cast<u32>(i)) : 0.0f;
}

f32 WordAtof(s32 i) { return static_cast<f32>(std::strtod(Word(i), nullptr)); }

// The fraction is dropped toward zero: "12.9" gives 12. A missing word or one without a number
// gives 0, while "3000000000" gives -1. The range test is negated so that a NaN, which fails both
// comparisons, also gives -1 and never reaches the cast.
s32 WordInt(s32 i) {
    const f64 v = std::strtod(Word(i), nullptr);
    // A number past the 32-bit range names no text.
    if (!(v > -2147483648.0 && v < 2147483647.0)) return -1;
    return static_cast<s32>(v);
}

Name_Z WordName(s32 i) { return Name_Z(Word(i)); }

// Null matches nothing, not even another null; the test also keeps null away from strcasecmp.
bool SameWord(const char* a, const char* b) { return a && b && !strcasecmp(a, b); }

// One common bit is enough: with 0x10 running, a mask of 0x012 lets the line through and 0x002
// skips it.
bool ForThisPlatform() { return (currentPlafeforme & menuPlafeforme) != 0; }

// The format must hold exactly one %s; callers with a fixed text end it with %s and pass an empty
// word.
void Report(const char* format, const char* word) {
    // Built apart from LastReport, so that a word pointing into the last report is not overwritten
    // while it is being read.
    char message[sizeof LastReport];
    std::snprintf(message, sizeof message, format, word ? word : "");
    std::memcpy(LastReport, message, sizeof LastReport);
    ++NbReports;
    ExceptionFonc_Z("FALSE", __FILE__, __LINE__, message);
    const Console_Z* c = gData.Cons;
    // Each link of this chain may be null; the message is then printed without a file and line.
    const ConsoleInterp_Z* interp = c ? c->GetInterp() : nullptr;
    const FileInterp_Z* file = interp ? interp->GetCurrentFile() : nullptr;
    if (file)  // a text handed to the console (the packed copy) has no file name
        Console_Z::PrintErrorString(0, "%s line %d: %s", file->Name[0] ? file->Name : "Menu script", file->Line + 1,
                                    message);
    else
        Console_Z::PrintErrorString(0, "Menu script: %s", message);
}

namespace {
// Answers false so that a check can return it directly. The command name is cut at 40 characters
// to leave room for the counts, and the finished text goes in as the argument of "%s", because a %
// in the script's word must not act as a format.
bool WrongCount(const char* expected) {
    char text[96];
    std::snprintf(text, sizeof text, "%.40s: %d words, %s expected", Word(0), static_cast<int>(NbWords()), expected);
    Report("%s", text);
    return false;
}
}  // namespace

bool CheckWords(s32 expected) {
    if (NbWords() == expected) return true;
    char e[16];
    std::snprintf(e, sizeof e, "%d", static_cast<int>(expected));
    return WrongCount(e);
}

// Both bounds are inclusive. A highest of CONSOLE_MAX_PARAMS or more means no real upper limit, so
// the message then says "or more".
bool CheckWordsBetween(s32 lowest, s32 highest) {
    if (NbWords() >= lowest && NbWords() <= highest) return true;
    char e[32];
    if (lowest == highest) std::snprintf(e, sizeof e, "%d", static_cast<int>(lowest));
    else if (highest >= CONSOLE_MAX_PARAMS) std::snprintf(e, sizeof e, "%d or more", static_cast<int>(lowest));
    else std::snprintf(e, sizeof e, "%d to %d", static_cast<int>(lowest), static_cast<int>(highest));
    return WrongCount(e);
}

// ---- the parser state ----

void SetCurrentButton(Dialog_G* dialog, s32 index) {
    ButtonDialog = dialog;
    // Without a dialog the index given is ignored, so an empty state always reads as null and -1.
    ButtonIndex = dialog ? index : -1;
}

void SetCurrentFrame(Dialog_G* dialog, s32 index) {
    FrameDialog = dialog;
    FrameIndex = dialog ? index : -1;
}

void ClearCurrentButton() { SetCurrentButton(nullptr, -1); }
void ClearCurrentFrame() { SetCurrentFrame(nullptr, -1); }

Dialog_G* GetCurrentDialog() { return CurrentDialog; }
// Looked up afresh at each call; a pointer kept by a caller may be stale once AddButton has moved
// the array.
Button_G* GetCurrentButton() { return ButtonDialog ? ButtonDialog->GetButtonAt(ButtonIndex) : nullptr; }
Frame_G* GetCurrentFrame() { return FrameDialog ? FrameDialog->GetFrameAt(FrameIndex) : nullptr; }

// The three pointers are tested separately because they are cleared at different times:
// EndMENUDialog drops the dialog and the button but leaves the frame.
void ForgetDialog(const Dialog_G* dialog) {
    if (!dialog) return;
    if (CurrentDialog == dialog) CurrentDialog = nullptr;
    if (ButtonDialog == dialog) ClearCurrentButton();
    if (FrameDialog == dialog) ClearCurrentFrame();
}

void ResetParser() {
    currentPlafeforme = menuPlafeforme = 0;
    CurrentDialog = nullptr;
    ClearCurrentButton();
    ClearCurrentFrame();
    NbReports = ReportsAtPassStart = 0;
    LastReport[0] = 0;
}

s32 GetNbReports() { return NbReports; }
// NbReports is not reset between passes: 7 here and 9 at the end make 2 reports for the pass.
void BeginPass() { ReportsAtPassStart = NbReports; }
const char* GetLastReport() { return LastReport; }

// ---- the commands on the manager ----

bool EndMENURessourceParsing() {
    if (MenuManager_G* menus = currentMenuManager) {
        // What the pass gave, for whoever reads the log: the dialogs that hold buttons, and how many.
        s32 dialogs = 0, buttons = 0, frames = 0;
        for (s32 i = 0; i < NB_MENU_DIALOGS; ++i) {
            Dialog_G* d = menus->GetDialog(i);
            // Frames of a dialog without buttons are therefore left out of the totals too.
            if (!d || d->GetNbButtons() == 0) continue;
            ++dialogs;
            buttons += d->GetNbButtons();
            frames += d->GetNbFrames();
        }
        OSReport("Menu script %s: %d dialogs with %d buttons and %d frames, %d reports\n", MENU_SCRIPT_NAME,
                 static_cast<int>(dialogs), static_cast<int>(buttons), static_cast<int>(frames),
                 static_cast<int>(NbReports - ReportsAtPassStart));
        menus->InitVoices();
        // Raised last, so whatever depends on the flag finds the voices already set up.
        menus->SetRessourcesParsed(true);
    }
    return true;
}

bool RemoveAllDialogs() {
    if (MenuManager_G* menus = currentMenuManager) menus->RemoveAllDialogs();
    return true;
}

bool MENUUpdate() {
    if (MenuManager_G* menus = currentMenuManager) menus->UpdateFromTSC();
    return true;
}

bool MENUDEBug() {
    if (MenuManager_G* menus = currentMenuManager) menus->SetDebug(!menus->IsDebug());
    return true;
}

// Does not test the mask itself: otherwise a line for another platform would also skip the
// MENUPlatform line meant to end its section.
bool MENUPlatform() {
    if (NbWords() == 0) {
        menuPlafeforme = MENU_PLATFORM_ALL;
        return true;
    }
    // Each line replaces the previous mask. "PS2 REVO" gives 0x002 | 0x010 = 0x012; a word not in
    // the table adds no bit, so a line of only such words leaves 0 and the following tested lines
    // are skipped.
    menuPlafeforme = 0;
    for (s32 i = 1; i <= NbWords(); ++i)
        for (const PlatformWord& p : kPlatformWords)
            if (SameWord(Word(i), p.Word)) menuPlafeforme |= p.Bits;
    return true;
}
}  // namespace MenuScript

// ---- registration ----

namespace {
// Position matters: moving a row across index 8 changes who registers it. A row added without
// raising the count does not compile, and one removed without lowering it leaves a null name and
// handler at the end.
struct MenuCommand {
    const char* Name;
    bool (*Handler)();
};
// The 8 of RegisterMenuCommand first, then the 34 rows the game's table takes in this order (and
// registers itself, between its own rows).
// The capitals of each name make its short form; the 42 are pairwise distinct.
constexpr MenuCommand kMenuCommands[NB_MENU_SCRIPT_COMMANDS] = {
    {"MENUGhostButton", &MenuScript::MENUGhostButton},
    {"MENUButtonSelectableWithMouse", &MenuScript::MENUButtonSelectableWithMouse},
    {"MENUButtonNotAvailable", &MenuScript::MENUButtonNotAvailable},
    {"MENUButtonFullScreen", &MenuScript::MENUButtonFullScreen},
    {"MENUButtonStableY", &MenuScript::MENUButtonStableY},
    {"MENUFrame", &MenuScript::MENUFrame},
    {"EndMENUFrame", &MenuScript::EndMENUFrame},
    {"MENUSTyleTextStructDim", &MenuScript::MENUSTyleTextStructDim},
    {"StartMENUDefinition", &MenuScript::StartMENUDefinition},
    {"MENUDialog", &MenuScript::MENUDialog},
    {"MENUButton", &MenuScript::MENUButton},
    {"EndMENUDialog", &MenuScript::EndMENUDialog},
    {"MENUButtonDesc", &MenuScript::MENUButtonDesc},
    {"MENUButtonPictDesc", &MenuScript::MENUButtonPictDesc},
    {"MENUButtonText", &MenuScript::MENUButtonText},
    {"MENUStyleTextScroll", &MenuScript::MENUStyleTextScroll},
    {"MENUButtonAlignVert", &MenuScript::MENUButtonAlignVert},
    {"MENUButtonBox", &MenuScript::MENUButtonBox},
    {"MENUStyleBoxCoinScale", &MenuScript::MENUStyleBoxCoinScale},
    {"MENUButtonAnimateCyclicTRUE", &MenuScript::MENUButtonAnimateCyclicTRUE},
    {"MENUButtonBITmap", &MenuScript::MENUButtonBITmap},
    {"MENUButtonSelectable", &MenuScript::MENUButtonSelectable},
    {"MENUButtonHidden", &MenuScript::MENUButtonHidden},
    {"MENUButtonBLink", &MenuScript::MENUButtonBLink},
    {"MENUStyleText", &MenuScript::MENUStyleText},
    {"MENUStyleBox", &MenuScript::MENUStyleBox},
    {"MENUStyleBITmapColor", &MenuScript::MENUStyleBITmapColor},
    {"MENUStyleBITMAP", &MenuScript::MENUStyleBITMAP},
    {"MENUStyleBitmapDim", &MenuScript::MENUStyleBitmapDim},
    {"MENUPlatform", &MenuScript::MENUPlatform},
    {"MENUUpdate", &MenuScript::MENUUpdate},
    {"MENUDEBug", &MenuScript::MENUDEBug},
    {"MENUSTyleTextStruct", &MenuScript::MENUSTyleTextStruct},
    {"MENUStyleTextEqual", &MenuScript::MENUStyleTextEqual},
    {"MENUSurroundingBitMaps", &MenuScript::MENUSurroundingBitMaps},
    {"MENUButtonSurroundingBitmaps", &MenuScript::MENUButtonSurroundingBitmaps},
    {"MenuButtonMAJ", &MenuScript::MenuButtonMAJ},
    {"MENUStateAnimation", &MenuScript::MENUStateAnimation},
    {"MENUStyleCyclicAnimation", &MenuScript::MENUStyleCyclicAnimation},
    {"MENUBoxAutoShrink", &MenuScript::MENUBoxAutoShrink},
    {"EndMENURessourceParsing", &MenuScript::EndMENURessourceParsing},
    {"RemoveAllDialogs", &MenuScript::RemoveAllDialogs},
};
}  // namespace

// Index 8, StartMENUDefinition, is the first row of the game's table; -1 and 42 give null.
const char* GetMenuCommandName(s32 i) { return i >= 0 && i < NB_MENU_SCRIPT_COMMANDS ? kMenuCommands[i].Name : nullptr; }
// A function taking an index and returning a pointer to a handler that takes nothing and returns
// bool.
bool (*GetMenuCommandHandler(s32 i))() { return i >= 0 && i < NB_MENU_SCRIPT_COMMANDS ? kMenuCommands[i].Handler : nullptr; }

// The console must exist by now: without one nothing is registered and nothing here tries again.
void RegisterMenuCommand() {
    Console_Z* c = gData.Cons;
    if (!c) return;
    // Stops at the first 8, since the game's table registers the others itself.
    for (s32 i = 0; i < NB_MENU_OWN_COMMANDS; ++i) c->AddCommand(kMenuCommands[i].Name, kMenuCommands[i].Handler, "No Comment");
}

// Speed of a menu script pass: the 72 dialogs rebuilt and a script run through the console with the
// 42 menu commands, for the disc's script and a generated one of 3,000 lines (the 72 dialogs, each
// with buttons, texts, boxes, pictures, flags and frames, and 60 styles), once from the text (as the
// disc's first read) and once from its packed copy (unpacked each pass, as every later activation).
// Against the console itself running the same lines into a command that does nothing (the
// interpreter's own cost): the commands' work over the reading of the lines.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/Pack_Z.h"
#include "Engine/Core/UnPack_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/MenuScriptCommands.h"
#include "Platform/OS/OSHost.h"

namespace {
bool Nothing() { return true; }

// The disc's script beside this source (its path may be relative to the build folder), else from
// the working folder (the project's root).
std::string DiscScript() {
    std::string here = __FILE__;
    here = here.substr(0, here.rfind('/'));
    for (const std::string& path : {here + "/../Data/disc/Resrce.vsc", std::string("Data/disc/Resrce.vsc"),
                                    std::string("../Data/disc/Resrce.vsc")}) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::ostringstream o;
        o << in.rdbuf();
        return o.str();
    }
    return "StartMENUDefinition\nEndMENURessourceParsing\n";
}

// About 3,000 lines: styles, then dialog blocks (buttons with texts, boxes, pictures and flags, a
// frame around the first ones) repeated until the count is reached.
struct BenchDialog {
    const char* Name;
    const char* Frame;  // null: none
    std::vector<const char*> Buttons;
};
std::string GeneratedScript(s32& lines) {
    const BenchDialog dialogs[] = {
        {"PROFILES", "F1", {"TMENU", "CREATE", "LOAD", "SAVE", "AUTOSAVE", "VALIDOK", "BACK"}},
        {"AUTOSAVE", nullptr, {"AUTOSAVE", "ON", "OFF", "VALID", "VALIDOK", "BACK"}},
        {"PAUSEMAIN", "F1", {"BITMAPMENU", "TMENU", "BACKGAME", "STATUSINFOS", "CHANGELEVEL", "OPTIONS", "BACKMAIN",
                             "LEVELSTATUS", "CADRE", "COMPLETION", "TIME", "COLONY", "STARS", "POINTS", "BACK"}},
        {"ENTERPROFILENAME", "F1", {"FOND", "FONDGRIS", "INSTRUCTION", "EDITFOND", "EDIT1", "EDIT2", "EDIT3", "ENTER"}},
        {"MSGBOX", nullptr, {"FONDGRIS", "FOND", "TEXT", "YES", "NO", "CONTINUE"}},
        {"SHOPMSGBOX", nullptr, {"FONDGRIS", "FOND", "TEXT", "YES", "NO", "CONTINUE", "VALIDOK"}},
        {"ALERT", nullptr, {"FOND", "TEXT"}},
    };
    std::ostringstream o;
    o << "StartMENUDefinition\n";
    lines = 1;
    for (int i = 0; i < 20; ++i, lines += 3) {
        o << "MENUStyleText text_" << i << " 1.0 BIG FALSE FALSE FALSE r0 r255g255b255a255 r255g200b0a255 r1 r2 r3 r4\n";
        o << "MENUStyleBox box_" << i << " MENU01 r1 SELECT r2 MENU02 r3 MENU_GRIS r4 SELECT r5 MENU_GRIS r6\n";
        o << "MENUStyleBITmapColor tint_" << i << " r1 r2 r3 r4 r5 r6\n";
    }
    for (s32 k = 0; lines < 2990; ++k) {
        const BenchDialog& d = dialogs[k % 7];
        o << "MENUDialog " << d.Name << " 0.1 0.1 0.8 0.8\n";
        ++lines;
        if (d.Frame) o << "MENUFrame " << d.Frame << " YCENTER 0 0.2 1 0.6\n", ++lines;
        for (size_t b = 0; b < d.Buttons.size(); ++b) {
            o << "MENUButton " << d.Buttons[b] << " 0.1 " << 0.1 * (b % 8) << " 0.3 0.1\n"
              << "MENUButtonText " << 610 + b % 8 << " text_" << b % 20 << " ALIGN_CENTER\n"
              << "MENUButtonBox box_" << k % 20 << "\nMENUButtonSelectable\n"
              << "MENUButtonBITmap tint_" << b % 20 << " PICTURE_" << b % 40 << "\n";
            lines += 5;
            if (d.Frame && b == 2) o << "EndMENUFrame\n", ++lines;
        }
        o << "EndMENUDialog\n";
        ++lines;
    }
    o << "EndMENURessourceParsing\n";
    return o.str();
}

struct BenchScene {
    Console_Z* Cons = nullptr;
    MenuManager_G* Menus = nullptr;
    BenchScene(bool menuCommands) {
        MemHostUseHostAllocator(true);
        OSHostSetQuietReport(true);
        if (!gData.ClassMgr) gData.ClassMgr = new ClassManager_Z;
        Cons = new Console_Z;
        gData.Cons = Cons;
        Cons->Init();
        for (s32 i = 0; i < NB_MENU_SCRIPT_COMMANDS; ++i)
            Cons->AddCommand(GetMenuCommandName(i), menuCommands ? GetMenuCommandHandler(i) : &Nothing, "No Comment");
        Menus = new MenuManager_G;
    }
    ~BenchScene() {
        delete Menus;
        delete Cons;
        gData.Cons = nullptr;
    }
    // One pass: the dialogs rebuilt, the text run to its end.
    void Pass(const char* text, s32 size) {
        MenuScript::ResetParser();
        Menus->InitAllDialogs();
        ConsoleInterp_Z* interp = GetOrCreateConsoleInterp();
        interp->Start(text, size);
        for (int frame = 0; frame < 8 && interp->GetNbFiles(); ++frame) interp->Update(1.0f / 60.0f);
    }
};

void RunPasses(benchmark::State& state, const std::string& script, bool menuCommands, bool packed) {
    BenchScene scene(menuCommands);
    Pack_Z pack(static_cast<u32>(script.size()));
    pack.Pack(reinterpret_cast<const u8*>(script.data()), static_cast<s32>(script.size()), 0);
    for (auto _ : state) {
        if (packed) {
            UnPack_Z unpack(pack.GetPackedData(), pack.GetPackedSize());
            scene.Pass(reinterpret_cast<const char*>(unpack.GetUnPackedData()), static_cast<s32>(unpack.GetUnPackedSize()));
        } else {
            scene.Pass(script.data(), static_cast<s32>(script.size()));
        }
    }
    s32 buttons = 0;
    for (s32 i = 0; i < NB_MENU_DIALOGS; ++i)
        if (Dialog_G* d = scene.Menus->GetDialog(i)) buttons += d->GetNbButtons();
    state.counters["buttons"] = buttons;
    state.counters["reports"] = MenuScript::GetNbReports();
}

void BM_DiscScriptPass(benchmark::State& state) { RunPasses(state, DiscScript(), true, false); }
void BM_DiscScriptPassPacked(benchmark::State& state) { RunPasses(state, DiscScript(), true, true); }
void BM_DiscScriptPlainConsole(benchmark::State& state) { RunPasses(state, DiscScript(), false, false); }
void BM_GeneratedScriptPass(benchmark::State& state) {
    s32 lines = 0;
    RunPasses(state, GeneratedScript(lines), true, false);
    state.counters["lines"] = lines;
}
void BM_GeneratedScriptPassPacked(benchmark::State& state) {
    s32 lines = 0;
    RunPasses(state, GeneratedScript(lines), true, true);
}
void BM_GeneratedScriptPlainConsole(benchmark::State& state) {
    s32 lines = 0;
    RunPasses(state, GeneratedScript(lines), false, false);
}
BENCHMARK(BM_DiscScriptPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiscScriptPassPacked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiscScriptPlainConsole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneratedScriptPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneratedScriptPassPacked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneratedScriptPlainConsole)->Unit(benchmark::kMicrosecond);
}  // namespace

// libFuzzer target of the menu script: any bytes run as a script through the console with the 42
// menu commands registered and a menu manager whose 72 dialogs exist (each input starts from fresh
// dialogs and a fresh parser state), then the dialogs are laid out again and removed. Seeded with
// the disc's script and the menu tests' own. Built and run by scripts/fuzz.
#include <cstdint>
#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuScriptCommands.h"
#include "Platform/OS/OSHost.h"

namespace {
struct MenuScriptScene {
    Console_Z* Cons = nullptr;
    MenuManager_G* Menus = nullptr;
    MenuScriptScene() {
        MemHostUseHostAllocator(true);
        OSHostSetQuietReport(true);
        gData.ClassMgr = new ClassManager_Z;
        Cons = new Console_Z;
        gData.Cons = Cons;
        Cons->Init();
        for (s32 i = 0; i < NB_MENU_SCRIPT_COMMANDS; ++i)
            Cons->AddCommand(GetMenuCommandName(i), GetMenuCommandHandler(i), "No Comment");
        Menus = new MenuManager_G;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MenuScriptScene scene;
    MenuScript::ResetParser();
    scene.Menus->InitAllDialogs();
    ConsoleInterp_Z* interp = GetOrCreateConsoleInterp();
    interp->Start(reinterpret_cast<const char*>(data), static_cast<s32>(size));
    for (int frame = 0; frame < 64 && interp->GetNbFiles(); ++frame) {
        scene.Cons->DisableFlag(CONSOLE_PAUSED | CONSOLE_HOLD_SCRIPT);
        interp->Update(1.0f / 30.0f);
    }
    // What the script built must hold together: every frame lays its buttons out, and the lines
    // after the removal find nothing.
    for (s32 i = 0; i < NB_MENU_DIALOGS; ++i)
        if (Dialog_G* d = scene.Menus->GetDialog(i))
            for (s32 k = 0; k < d->GetNbFrames(); ++k) d->GetFrameAt(k)->ButtonLayout();
    scene.Menus->RemoveAllDialogs();
    scene.Cons->InterpCommand("MENUButtonText 1 none ALIGN_LEFT", CONSOLE_SOURCE_ENGINE);
    scene.Cons->InterpCommand("EndMENUFrame", CONSOLE_SOURCE_ENGINE);
    return 0;
}

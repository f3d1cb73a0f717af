// The menu manager's members that reach the script manager and the logic and level agents: the menu
// script pass (from the disc or the packed copy), its update mode, and the closing of a menu.
#include "Game/Menus/MenuManager_G.h"

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/UnPack_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Menus/Dialog_G.h"
#include "Platform/OS/OS.h"

namespace {
constexpr const char* kMenuScriptLine = "BSource Resrce.vsc";
}  // namespace

void MenuManager_G::RunMenuScript() {
    Console_Z* cons = gData.Cons;
    ScriptStarted = 1;
    ScriptDepth = 0;
    if (!cons) return;
    ConsoleInterp_Z* interp = GetOrCreateConsoleInterp();
    const s32 before = interp ? interp->GetNbFiles() : 0;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!scripts || !scripts->MenuScript) {
        cons->InterpCommand(kMenuScriptLine, CONSOLE_SOURCE_ENGINE);
    } else {
        UnPack_Z unpack(scripts->MenuScript, scripts->MenuScriptSize);
        if (unpack.IsValid()) {
            cons->InterpFileBuffer(reinterpret_cast<const char*>(unpack.GetUnPackedData()),
                                   static_cast<s32>(unpack.GetUnPackedSize()));
        } else {
            // A damaged copy: the disc file again, and a fresh copy made by its first command.
            Console_Z::PrintErrorString(0, "Menu script %s: its packed copy is damaged, read again from the disc",
                                        MENU_SCRIPT_NAME);
            Z_Free(scripts->MenuScript);
            scripts->MenuScript = nullptr;
            scripts->MenuScriptSize = 0;
            cons->InterpCommand(kMenuScriptLine, CONSOLE_SOURCE_ENGINE);
        }
        // The unpacked text is freed here: the console ran it from its own copy.
    }
    if (interp && interp->GetNbFiles() > before) ScriptDepth = interp->GetNbFiles();
}

bool MenuManager_G::IsMenuScriptRunning() {
    const Console_Z* cons = gData.Cons;
    const ConsoleInterp_Z* interp = cons ? cons->GetInterp() : nullptr;
    return interp && ScriptDepth > 0 && interp->GetNbFiles() >= ScriptDepth;
}

void MenuManager_G::WatchScriptPass() {
    if (!ScriptStarted || ScriptEndReported || RessourcesParsed || IsMenuScriptRunning()) return;
    ScriptEndReported = 1;
    Console_Z::PrintErrorString(0,
                                "Menu script %s ended without EndMENURessourceParsing (missing or cut): the menu "
                                "keeps loading",
                                MENU_SCRIPT_NAME);
}

void MenuManager_G::UpdateFromTSC() {
    JustUpdate = 1;
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) {
        if (scripts->MenuScript) Z_Free(scripts->MenuScript);
        scripts->MenuScript = nullptr;
        scripts->MenuScriptSize = 0;
    }
    if (Console_Z* cons = gData.Cons) cons->InterpCommand(kMenuScriptLine, CONSOLE_SOURCE_ENGINE);
}

void MenuManager_G::KillMenu() {
    if (Scenery) Scenery->GetObject().SetVisible(false);
    ChangeState(MENUSTATE_KILLED);
    OSReport("Menu %d closed: the game goes on\n", static_cast<int>(MenuType));
    if (LogicAgent_G* logic = dynamic_cast<LogicAgent_G*>(OwnerAgent.GetPtr())) logic->StopPauseGame();
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (LevelAgent_G* level = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr)
        level->AfterMenu();
    // The end flow goes on: a restart chosen in the menu is started now.
    if (MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr) missions->AfterMenu();
    DeactivateDatas();
}

void MenuManager_G::DeactivateDatas() {
    InGameDatas_Z::DeactivateDatas();
    Console_Z* cons = gData.Cons;
    if (cons && !(gData.ClassMgr && gData.ClassMgr->IsBigFileOpened())) cons->DisableFlag(CONSOLE_PAUSED);
    RunLine("RemoveAllDialogs", false);
    // The shop's fast-game cheat: the game runs faster once the menu has closed.
    if (IsCheatOn(2)) RunLine("stf 1.5", false);
    if (PadActionContexts[0] >= 0) {
        for (s32 pad = 3; pad >= 0; --pad) {
            if (gData.InputMgr && PadActionContexts[pad] >= 0) gData.InputMgr->ReleaseActionContext(PadActionContexts[pad]);
            PadActionContexts[pad] = -1;
        }
    }
}

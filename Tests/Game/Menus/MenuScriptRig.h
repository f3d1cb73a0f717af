// The menu script's test rig: the game's console commands and the menu's own, a menu manager whose
// dialogs count their completions, and a disc read of "Resrce.vsc" that hands the console a text of
// the test's (and counts the reads). A pass runs as the program runs it: the manager's activation,
// then frames of the manager and the console's script reader. Header only.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/MenuScriptCommands.h"
#include "Tests/Game/Framework/GameCommandFixture.h"

// A dialog that counts its completions by the script.
struct ScriptRigDialog : Dialog_G {
    void DispatchMessages() override {}
    void InitDialog() override { ++Inits; }
    s32 Inits = 0;
};

struct ScriptRigMenus : MenuManager_G {
    static BaseObject_Z* New() { return new ScriptRigMenus; }
    Dialog_G* CreateDialog(s32) override { return new ScriptRigDialog; }
    bool IsMoviePlaying() override { return false; }
    f32 GetCameraNearClip() override { return -1.0f; }
};

// What "BSource Resrce.vsc" reads: the test's text, counted.
inline std::string& ScriptRigDiscText() {
    static std::string text;
    return text;
}
inline s32& ScriptRigDiscReads() {
    static s32 reads = 0;
    return reads;
}
// A script that re-reads itself (MENUUpdate) stops after this many reads.
inline s32& ScriptRigMaxDiscReads() {
    static s32 most = 1000;
    return most;
}
inline bool ScriptRigBSource() {
    Console_Z* c = gData.Cons;
    if (ScriptRigDiscReads() >= ScriptRigMaxDiscReads()) return true;
    ++ScriptRigDiscReads();
    GetOrCreateConsoleInterp();
    c->InterpFileBuffer(ScriptRigDiscText().c_str(), static_cast<s32>(ScriptRigDiscText().size()));
    return true;
}

// Every field of a button the script sets, as one text (two passes compare them).
inline std::string ScriptRigButtonFields(Button_G& b) {
    std::ostringstream o;
    f32 x, y, w, h;
    b.GetPosAndSize(x, y, w, h);
    o << b.GetId() << " " << x << " " << y << " " << w << " " << h << " p" << b.GetPage() << " s"
      << b.IsSelectable() << b.IsSelectableWithMouse() << b.IsSelectableWithPad() << " h" << b.IsHidden() << " a"
      << b.IsAvailable() << " bl" << b.IsBlinking() << " fs" << b.IsFullScreen() << b.IsStableY()
      << b.IsCyclicAnimated() << b.IsAutoShrinkBox() << b.IsTextVertAlign() << " t" << b.GetTextId() << "/"
      << b.GetSecondTextId() << " al" << b.GetTextAlign() << " st" << b.GetTextStyle() << " bx" << b.GetBoxStyle()
      << " bm" << b.GetBitmapStyle() << " bc" << b.GetBitmapColorStyle() << " sb" << b.GetSurroundingBitmapsStyle()
      << " ca" << b.GetCyclicAnimStyle() << " d" << b.GetDescTextId() << "/" << b.GetDescButtonId() << " pd"
      << b.GetPictDescButtonId() << " l" << b.GetLinkedButtonId();
    return o.str();
}

class MenuScriptRig : public GameCommandTest {
protected:
    void SetUp() override {
        GameCommandTest::SetUp();
        RegisterMenuCommand();
        console.AddCommand("BSource", &ScriptRigBSource, "No Comment");
        gData.ClassMgr->RegisterClass("ScriptRigMenus", "InGameDatas", &ScriptRigMenus::New);
        MenuScript::ResetParser();
        ScriptRigDiscReads() = 0;
        ScriptRigMaxDiscReads() = 1000;
        ScriptRigDiscText() = "StartMENUDefinition\nEndMENURessourceParsing\n";
        Menus = static_cast<ScriptRigMenus*>(gData.ClassMgr->NewObject(Name_Z("ScriptRigMenus")).GetPtr());
        ASSERT_NE(Menus, nullptr);
    }
    void TearDown() override {
        if (Menus) gData.ClassMgr->DeleteHandle(Menus->GetHandle());
        MenuScript::ResetParser();
        FirstTimeEnteringMManager = 0;
        GameCommandTest::TearDown();
    }
    void Frame() {
        Menus->Update(0.02f);
        if (ConsoleInterp_Z* interp = console.GetInterp()) interp->Update(0.02f);
    }
    // A menu activation with that script on the disc; the frames until the menu has loaded.
    void Pass(const std::string& script) {
        ScriptRigDiscText() = script;
        Menus->ActiveInGameMenu(0, MenuManager_G::MENU_PAUSE, nullptr);
        for (s32 i = 0; i < 8 && Menus->GetState() == MenuManager_G::MENUSTATE_LOADING; ++i) Frame();
    }
    // The dialogs built by an empty pass; the lines of a test then run one by one.
    void Open() {
        Pass("StartMENUDefinition\nEndMENURessourceParsing\n");
        ASSERT_NE(Menus->GetDialog(0), nullptr);
    }
    // Runs the lines of a text one by one, as the script reader does.
    void Lines(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) Run(line);
    }
    Dialog_G* D(const char* name) { return Menus->GetDialog(FindDialogId(Name_Z(name))); }
    Button_G* B(const char* dialog, const char* button) {
        Dialog_G* d = D(dialog);
        return d ? d->GetButton(FindButtonId(Name_Z(dialog), Name_Z(button))) : nullptr;
    }
    s32 Reports() const { return MenuScript::GetNbReports(); }
    std::string LastReport() const { return MenuScript::GetLastReport(); }

    ScriptRigMenus* Menus = nullptr;
};

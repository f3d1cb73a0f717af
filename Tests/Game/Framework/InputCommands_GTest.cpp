// The input and text-remap console commands, the binding scripts they source, and the remap pass
// of added texts.
#include <fstream>
#include "Tests/Support/TestPaths.h"
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Runtime/Program/GlobalCommands_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/GameHooks_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Tests/Support/BigFileFixture.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"

namespace {

// Feeds lines to a real console and checks what they change: the control map's bindings and the
// list of text remaps. Run interprets one line and then updates the manipulator manager until the
// interpreter is idle, because the lines of a sourced script may still be waiting when the first
// call returns. The commands find the input and script managers through gData, so SetUp must place
// both there before a line runs. Bindings are read by action number, with a first and a second
// input each, and -1 means none.
class InputCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.PlatformFlags |= PLATFORM_ALL_FROM_DISC;  // scripts are read from the test disc
        gData.ManipulatorMgr = new ManipulatorManager_Z;
        gData.Cons = new Console_Z;
        gData.Cons->Init();
        gData.Cons->AddCommand("SouRCe", SouRCe_Command, "");
        gData.Cons->AddCommand("BSouRCe", BSouRCe_Command, "");
        RegisterUserCommand();
        input.Init();
        gData.InputMgr = &input;
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
        scripts->GetHVBGameMgr()->InitInputs();
    }
    void TearDown() override {
        // Cleared before the delete, so code run by the destructor finds no script manager in
        // gData rather than one half destroyed.
        gData.ScriptMgr = nullptr;
        delete scripts;
        gData.InputMgr = nullptr;
        BigFileFixture::DeleteManagers();
        Language_Z::ResetForTests();
        ResetProgramState();
    }
    void Run(const char* line) {
        gData.Cons->InterpCommand(line, 0);
        for (int frames = 0; frames < 50; ++frames) {
            ConsoleInterp_Z* interp = gData.Cons->GetInterp();
            if (!interp || !(interp->IsActive() || interp->GetNbFiles() || interp->GetNbPushed())) break;
            gData.ManipulatorMgr->Update(1.0f / 30.0f);
        }
    }
    s32 First(s32 id) { return input.GetControlMap(id)->First; }
    s32 Second(s32 id) { return input.GetControlMap(id)->Second; }
    HVBGameMgr_G& Mgr() { return *scripts->GetHVBGameMgr(); }

    InputPlatForm_Z input;
    ScriptManager_G* scripts = nullptr;
    TempDisc disc;
};

TEST_F(InputCommands, InputDefAddBindsByItsArguments) {
    Run("InputDefAdd JUMP A B");
    EXPECT_EQ(First(12), INPUT_BTN_A);
    EXPECT_EQ(Second(12), INPUT_BTN_B);
    Run("InputDefAdd JUMP PLUS");  // the second binding replaces the first
    EXPECT_EQ(First(12), INPUT_BTN_PLUS);
    // A new binding rewrites both inputs, so the B given before does not survive as the second
    // one.
    EXPECT_EQ(Second(12), -1);
    Run("InputDefAdd JUMP");  // the action alone clears it
    EXPECT_EQ(First(12), -1);
    Run("InputDefAdd MENU_BACK MINUS");
    EXPECT_EQ(First(70), INPUT_BTN_MINUS);
    // No action, NEXTCONTEXT2 and an unknown action must each bind nothing. The scan below proves
    // it over 96 actions, where only MENU_BACK, number 70, is still bound.
    for (const char* nothing : {"InputDefAdd", "InputDefAdd NEXTCONTEXT2 A", "InputDefAdd NOSUCH A"}) Run(nothing);
    for (s32 id = 0; id < 96; ++id)
        if (id != 70) {
            EXPECT_EQ(First(id), -1) << id;
        }
}

TEST_F(InputCommands, LoadInputSourcesTheBindingScriptOfItsSuffix) {
    // Each script binds a different action, so the bound number tells which file ran: 12 for JUMP,
    // 13 for FIGHT, 14 for DASH. The argument goes between "input" and ".REV", so X_9 names
    // inputX_9.REV.
    disc.Write("disc/input/input.REV", "InputDefAdd JUMP A\n");
    disc.Write("disc/input/input2.REV", "InputDefAdd FIGHT B\n");
    disc.Write("disc/input/inputX_9.REV", "InputDefAdd DASH Z\n");
    Run("LoadINPUT");
    EXPECT_EQ(First(12), INPUT_BTN_A);
    EXPECT_EQ(First(13), -1);
    Run("LoadINPUT 2");
    EXPECT_EQ(First(13), INPUT_BTN_B);
    Run("LoadINPUT X_9");
    EXPECT_EQ(First(14), INPUT_BTN_Z);
    // A suffix that is no plain name of at most 8 characters sources nothing.
    disc.Write("disc/input/input..REV", "InputDefAdd HUD 1\n");
    // This file and the one before it do exist, so HUD, number 16, staying unbound shows that the
    // suffix was refused and not that a file was missing. Nine characters are one too many.
    disc.Write("disc/input/input123456789.REV", "InputDefAdd HUD 1\n");
    Run("LoadINPUT .");
    Run("LoadINPUT 123456789");
    Run("LoadINPUT ../x");
    EXPECT_EQ(First(16), -1);
}

TEST_F(InputCommands, TheDemoDiscBindsJumpToA) {
    std::ifstream bindings(TestSourcePath("/Data/disc/input/input.REV").c_str(), std::ios::binary);
    std::ifstream startUp(TestSourcePath("/Data/disc/User.vsc").c_str(), std::ios::binary);
    ASSERT_TRUE(bindings && startUp);
    std::stringstream b, s;
    b << bindings.rdbuf();
    s << startUp.rdbuf();
    // The start-up script loads the bindings before anything else runs.
    EXPECT_NE(s.str().find("\nLoadINPUT\n"), std::string::npos);
    // LoadINPUT reads from the test disc, so the demo's script is copied there first.
    disc.Write("disc/input/input.REV", b.str());
    Run("LoadINPUT");
    EXPECT_EQ(First(12), INPUT_BTN_A);  // JUMP
    EXPECT_EQ(First(13), INPUT_BTN_B);  // FIGHT
    EXPECT_EQ(First(0), INPUT_ANALOG_LEFT);
    EXPECT_EQ(First(4), INPUT_BTN_LEFT);
    EXPECT_EQ(First(68), INPUT_BTN_A);  // MENU_VALID
    EXPECT_EQ(First(74), INPUT_BTN_PLUS);  // MENU_START
}

TEST_F(InputCommands, RemapsApplyToTextsAddedAfterThem) {
    Language_Z::ResetForTests();
    Language_Z::LangLoaded = 0;
    SetLanguageTagHandler(&LanguageHandleSTR);
    char before[32] = "Press STR_OK";
    AddString(1, before, sizeof before);
    EXPECT_STREQ(TT(1), "Press STR_OK");
    Run("RemapTextAdd STR_OK CROSS");
    // The 3 is the number of a text that is added only further down. It must be there before text
    // 2, whose remap reads it.
    Run("RemapTextAdd STR_NAME 3");
    Run("RemapTextAdd");  // no token: nothing added
    ASSERT_EQ(Mgr().RemapTexts.GetSize(), 2);
    char name[] = "Kavo";
    AddString(3, name);
    char after[32] = "STR_NAME: STR_OK STR_OK";
    AddString(2, after, sizeof after);
    // Both STR_OK are replaced, each by the single character that CROSS stands for, and STR_NAME
    // by the content of text 3.
    EXPECT_STREQ(TT(2), "Kavo: \x01 \x01");
    Run("RESETTextAdd");
    EXPECT_EQ(Mgr().RemapTexts.GetSize(), 0);
    // The reset dropped the CROSS remap, so this is the token's sole rule; EMPTY removes the token
    // and leaves the brackets.
    Run("RemapTextAdd STR_OK EMPTY");
    char again[32] = "[STR_OK]";
    AddString(4, again, sizeof again);
    EXPECT_STREQ(TT(4), "[]");
    // The handler is global and would otherwise stay installed for later tests.
    SetLanguageTagHandler(nullptr);
}

}  // namespace

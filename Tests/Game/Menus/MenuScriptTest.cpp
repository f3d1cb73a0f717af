// The menu script's commands that build dialogs, buttons and frames: registration, the platform
// mask, word counts, name resolution, ghosts, the button commands, the passes (disc, packed copy,
// update mode) and the faults a script or a removal of the dialogs could cause.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Game/Menus/DialogIds.h"
#include "Game/Menus/DialogsProfiles_G.h"
#include "Tests/Game/Menus/MenuScriptRig.h"
#include "Tests/Support/TestPaths.h"

namespace {
// The path is taken from the source tree's root, and the bytes are read unchanged. A file that
// cannot be opened gives an empty text instead of an error, which is why the tests assert that a
// script is not empty before they run it.
std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::string(TB_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}
}  // namespace

// Adds nothing to the rig but a suite name. The rig's SetUp gives each test a new menu manager, a
// reset parser and a disc read count of zero, so no test depends on the one before it.
class MenuScriptCommandsTest : public MenuScriptRig {};

// Walks the command table by index and looks each name up in the console's own list, so that the
// name, the handler and the short form are checked as they were registered. The second half then
// runs a few short forms for their effect.
TEST_F(MenuScriptCommandsTest, The42CommandsAnswerTheirFullAndPairwiseDistinctShortNames) {
    std::set<u32> shortIds;
    for (s32 i = 0; i < NB_MENU_SCRIPT_COMMANDS; ++i) {
        const char* name = GetMenuCommandName(i);
        const Command_Z* found = nullptr;
        for (const Command_Z* c = console.GetCommandList(); c; c = c->Next)
            if (c->Id == Name_Z::GetID(name, 0)) found = c;
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->Function, GetMenuCommandHandler(i)) << name;
        // The expected short form is the name's capitals and digits, at most 15 of them:
        // MENUButtonBox gives MENUBB, MENUButtonBLink gives MENUBBL and MENUButtonBITmap gives
        // MENUBBIT. The odd capitals in the names are therefore significant, and changing one
        // changes the short command.
        std::string shortForm;
        for (const char* p = name; *p && shortForm.size() < 15; ++p)
            if ((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) shortForm += *p;
        EXPECT_EQ(found->ShortId, Name_Z::GetID(shortForm.c_str(), 0)) << name;
        EXPECT_TRUE(shortIds.insert(Name_Z::GetID(shortForm.c_str(), 0)).second) << shortForm;
    }
    // The first index past the table answers null, not an entry.
    EXPECT_EQ(GetMenuCommandName(NB_MENU_SCRIPT_COMMANDS), nullptr);
    // The three short forms the capitals keep apart.
    Open();
    // The order matters: MENUD makes the dialog current, MENUB makes a button of it current, and
    // the property lines after them act on that button.
    ASSERT_TRUE(Run("MENUD PAUSEMAIN 0 0 1 1"));
    ASSERT_TRUE(Run("MENUB BACKGAME 0 0 0.3 0.1"));
    EXPECT_TRUE(Run("MENUBBL"));
    EXPECT_TRUE(B("PAUSEMAIN", "BACKGAME")->IsBlinking());
    // The style has to be defined before a button line can refer to it, since the button stores
    // the id found under that name at that moment.
    Lines("MENUStyleBox bx NONE r0 NONE r0 NONE r0 NONE r0 NONE r0 NONE r0\n");
    EXPECT_TRUE(Run("MENUBB bx"));
    EXPECT_EQ(B("PAUSEMAIN", "BACKGAME")->GetBoxStyle(), Menus->GetStyleBoxIdByName("bx"));
    Lines("MENUStyleBITmapColor bc r0 r0 r0 r0 r0 r0\n");
    EXPECT_TRUE(Run("MENUBBIT bc pic"));
    EXPECT_EQ(B("PAUSEMAIN", "BACKGAME")->GetBitmapStyle(), Menus->GetStyleBitmapIdByName("pic"));
}

TEST_F(MenuScriptCommandsTest, GameCommandsRegisterTheMenusEightBeforeTheirTable) {
    // Registration goes to the console that gData.Cons points to, so an empty one is put there to
    // see the order without the commands the fixture has already added.
    Console_Z fresh;
    gData.Cons = &fresh;
    fresh.Init();
    RegisterGameCommands();
    std::vector<u32> order;
    for (const Command_Z* c = fresh.GetCommandList(); c; c = c->Next) order.push_back(c->Id);
    // Gives the position of a command in the list, or -1 if it was not registered; the three
    // assertions below catch the -1 before positions are compared.
    auto at = [&](const char* name) {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == Name_Z::GetID(name, 0)) return static_cast<s64>(i);
        return static_cast<s64>(-1);
    };
    const s64 ghost = at("MENUGhostButton"), dim = at("MENUSTyleTextStructDim"), first = at("SetGameLogicAgent");
    ASSERT_GE(ghost, 0);
    ASSERT_GE(dim, 0);
    ASSERT_GE(first, 0);
    // The list holds them in registration order one way or the other: the eight stand together on
    // the side of the table's first command that registration came from.
    EXPECT_EQ((ghost < first), (dim < first));
    // The first and the last of eight neighbours are 7 places apart, whichever way the list runs.
    EXPECT_EQ(std::abs(dim - ghost), 7);
    // The fixture's console goes back before the local one is destroyed at the end of this test,
    // as the tear-down still runs after it.
    gData.Cons = &console;
}

TEST_F(MenuScriptCommandsTest, NothingFilteredActsBeforeTheFirstDefinitionAndEveryPlatformAfterIt) {
    Open();
    // Open() has already run a StartMENUDefinition line, so the parser is reset to get back to the
    // state before the first definition. The dialogs stay, which shows that the line below is held
    // back by the platform filter and not by a lack of dialogs.
    MenuScript::ResetParser();
    EXPECT_TRUE(Run("MENUDialog PROFILES 0 0 1 1"));
    EXPECT_EQ(MenuScript::GetCurrentDialog(), nullptr);
    EXPECT_TRUE(Run("StartMENUDefinition"));
    // The mask 0xFFF contains the current platform's bit 0x10, so the same dialog line that did
    // nothing above now acts.
    EXPECT_EQ(menuPlafeforme, 0xFFF);
    EXPECT_EQ(currentPlafeforme, 0x10);
    EXPECT_TRUE(Run("MENUDialog PROFILES 0 0 1 1"));
    EXPECT_EQ(MenuScript::GetCurrentDialog(), D("PROFILES"));
}

TEST_F(MenuScriptCommandsTest, PlatformLinesDecideWhetherTheNextLineActs) {
    Open();
    // An empty list lets every platform through, letter case is ignored, and one matching word is
    // enough: PC alone is refused while "pc revo" acts. A word that is no platform's name matches
    // nothing.
    const struct {
        const char* line;
        bool acts;
    } rows[] = {
        {"MENUPlatform", true},           {"MENUPlatform REVO", true},
        {"MENUPlatform gc revo", true},   {"MENUPlatform pc revo", true},
        {"MENUPlatform INTERFACE_DEMO", false}, {"MENUPlatform INTERFACE_DEMO_WII", false},
        {"MENUPlatform XBOX", false},     {"MENUPlatform NOSUCHBOX", false},
        {"MENUPlatform PC", false},
    };
    for (const auto& row : rows) {
        // Starts each row from the full mask, so that a refusing row has no effect on the next
        // one.
        ASSERT_TRUE(Run("StartMENUDefinition"));
        // The platform line itself answers true even for an unknown name; only the dialog line
        // after it shows the difference.
        EXPECT_TRUE(Run(row.line)) << row.line;
        EXPECT_TRUE(Run("MENUDialog PROFILES 0 0 1 1"));
        EXPECT_EQ(MenuScript::GetCurrentDialog() != nullptr, row.acts) << row.line;
    }
}

TEST_F(MenuScriptCommandsTest, ASkippedDialogOrButtonLineStillEndsTheCurrentOne) {
    Open();
    Lines("MENUDialog PROFILES 0 0 1 1\nMENUButton CREATE 0 0 0.2 0.1\n");
    ASSERT_NE(MenuScript::GetCurrentButton(), nullptr);
    // LOAD is skipped, so CREATE must stop being current. Otherwise the property lines written for
    // LOAD would change CREATE on this platform.
    Lines("MENUPlatform PC\nMENUButton LOAD 0 0 0.2 0.1\n");
    EXPECT_EQ(MenuScript::GetCurrentButton(), nullptr);
    EXPECT_EQ(B("PROFILES", "LOAD"), nullptr);
    // The PC line is still in force here: a platform line holds until the next one. AUTOSAVE is
    // skipped as well, which ends PROFILES, and the bare MENUPlatform then lets the following
    // lines act again.
    Lines("MENUDialog AUTOSAVE 0 0 1 1\nMENUPlatform\n");
    EXPECT_EQ(MenuScript::GetCurrentDialog(), nullptr);
    // The buttons for this platform that follow find no dialog.
    const s32 before = Reports();
    // ON is a name of AUTOSAVE, but that dialog was skipped, so there is no dialog to resolve it
    // in and the line ends in a report.
    Lines("MENUButton ON 0 0 0.2 0.1\n");
    EXPECT_EQ(Reports(), before + 1);
    EXPECT_EQ(LastReport(), "button inconnu ON");
}

// The state a line could touch: the current button's fields, the dialog's counts, every named style.
std::string ScriptStateOf(MenuManager_G& menus) {
    std::string s;
    // Only this dialog is read, because the test below builds its buttons and frames in it. If it
    // does not exist, the text consists of the styles alone.
    if (Dialog_G* d = menus.GetDialog(FindDialogId(Name_Z("ENTERPROFILENAME")))) {
        for (s32 i = 0; i < d->GetNbButtons(); ++i) s += ScriptRigButtonFields(*d->GetButtonAt(i)) + ";";
        s += " n" + std::to_string(d->GetNbButtons()) + " f" + std::to_string(d->GetNbFrames());
        f32 x, y, w, h;
        d->GetPosAndSize(x, y, w, h);
        s += " " + std::to_string(x) + " " + std::to_string(w);
    }
    // The letter before each entry keeps the style tables apart in the text. Ids without a style
    // answer null and are left out, so a style created by mistake shows up as an additional entry
    // with its name id.
    for (s32 i = 0; i < NB_STYLE_TEXT; ++i)
        if (const styleText* t = menus.GetStyleTextId(i))
            s += " T" + std::to_string(t->Name.GetID()) + ":" + std::to_string(t->States[0].Size) +
                 std::to_string(t->States[1].X) + std::to_string(t->Scroll) + std::to_string(t->States[2].TextColor.r);
    for (s32 i = 0; i < NB_STYLE_BOX; ++i)
        if (const styleBox* t = menus.GetStyleBoxId(i))
            s += " B" + std::to_string(t->Name.GetID()) + ":" + std::to_string(t->CornerScale);
    for (s32 i = 0; i < NB_STYLE_BITMAP; ++i)
        if (const styleBitmap* t = menus.GetStyleBitmapId(i))
            s += " P" + std::to_string(t->Name.GetID()) + ":" + std::to_string(t->States[0].X);
    for (s32 i = 0; i < NB_STYLE_BITMAP_COLOR; ++i)
        if (const styleBitmapColor* t = menus.GetStyleBitmapColorId(i)) s += " C" + std::to_string(t->Name.GetID());
    for (s32 i = 0; i < NB_STYLE_SURROUNDING; ++i)
        if (const SurroundingBitmapsStyle* t = menus.GetSurroundingBitmapsStyleId(i))
            s += " S" + std::to_string(t->Name.GetID());
    for (s32 i = 0; i < NB_STYLE_CYCLIC; ++i)
        if (const CyclicAnimationStyle* t = menus.GetCyclicAnimStyleId(i)) s += " Y" + std::to_string(t->Name.GetID());
    return s;
}

TEST_F(MenuScriptCommandsTest, AWordTooFewOrTooManyAnswersFalseAndChangesNothing) {
    Open();
    // The styles tx, bx, pic and bc exist beforehand so that lines which change a style have one
    // to change. The list below uses new names, ty, by, bd and pid, for the lines that define one,
    // so a style made by a wrong line is visible in the state text.
    Lines("MENUDialog ENTERPROFILENAME 0.1 0.1 0.8 0.8\nMENUButton FOND 0 0 0.2 0.1\n"
          "MENUStyleText tx 1 BIG FALSE FALSE FALSE r0 r0 r0 r0 r0 r0 r0\n"
          "MENUStyleBox bx NONE r0 NONE r0 NONE r0 NONE r0 NONE r0 NONE r0\n"
          "MENUStyleBITMAP pic a b c d e f\nMENUStyleBITmapColor bc r0 r0 r0 r0 r0 r0\n");
    // Each command with the words it needs; a line one word short and one a word long must fail.
    // (The dialog and button lines come last: a wrong count still ends the current one.)
    const std::vector<std::string> lines = {
        "MENUGhostButton GHOSTENTER BOTH 0 0 0.3 0.1",
        "MENUButtonFullScreen",
        "MENUButtonStableY",
        "MENUButtonAnimateCyclicTRUE",
        "MENUButtonAlignVert TRUE",
        "MENUButtonText 5 tx ALIGN_LEFT",
        "MenuButtonMAJ",
        "MENUButtonDesc EDIT1 7",
        "MENUButtonPictDesc EDIT1 pic",
        "MENUButtonBox bx",
        "MENUStateAnimation anim",
        "MENUFrame F1 YCENTER 0 0 1 1",
        "MENUStyleText ty 1 BIG FALSE FALSE FALSE r0 r0 r0 r0 r0 r0 r0",
        "MENUStyleTextScroll tx x",
        "MENUStyleTextEqual tx BYDEFAULT SELECTED",
        "MENUStyleBox by NONE r0 NONE r0 NONE r0 NONE r0 NONE r0 NONE r0",
        "MENUStyleBoxCoinScale bx 2",
        "MENUStyleBITmapColor bd r0 r0 r0 r0 r0 r0",
        "MENUStyleBITMAP pid a b c d e f",
        "MENUStyleBitmapDim pic 0.1 0.1 0.5 0.5",
        "MENUButton EDIT1 0 0 0.3 0.1",
        "MENUDialog ENTERPROFILENAME 0.2 0.2 0.5 0.5",
    };
    for (const std::string& line : lines) {
        // The state is taken again for each line, so a failure points to the line that caused it
        // and does not carry over to the rest.
        const std::string before = ScriptStateOf(*Menus);
        const std::string longer = line + " 1";
        // A command without words has nothing to remove and is only tried with one too many.
        // Otherwise the last word is cut off: "MENUButtonBox bx" becomes "MENUButtonBox".
        if (line.find(' ') != std::string::npos) {
            const std::string shorter = line.substr(0, line.rfind(' '));
            EXPECT_FALSE(Run(shorter)) << shorter;
            EXPECT_EQ(ScriptStateOf(*Menus), before) << shorter;
        }
        EXPECT_FALSE(Run(longer)) << longer;
        EXPECT_EQ(ScriptStateOf(*Menus), before) << longer;
        // A wrong count must also leave a report with the expected number, not just answer false,
        // or a script's author would have nothing to go by.
        EXPECT_NE(LastReport().find("expected"), std::string::npos) << longer;
    }
    // The ranges: 6 or 7, 5 or more, 7 or more, 9 or more; and the flags that check nothing.
    EXPECT_FALSE(Run("MENUSTyleTextStruct tx SELECTED 1 TRUE BIG"));
    EXPECT_FALSE(Run("MENUSTyleTextStruct tx SELECTED 1 TRUE BIG r0 r0 r0"));
    EXPECT_FALSE(Run("MENUSTyleTextStructDim tx 0 0 1"));
    EXPECT_FALSE(Run("MENUSurroundingBitMaps sb BOTH 0 0 0 r0"));
    EXPECT_FALSE(Run("MENUStyleCyclicAnimation cy 1 r0 FALSE r0 1 r0 FALSE"));
    // The wrong dialog and button lines above have ended the current ones, so both are opened
    // again for the flag lines.
    Lines("MENUDialog ENTERPROFILENAME 0.1 0.1 0.8 0.8\nMENUButton EDIT2 0 0 0.2 0.1\n");
    // Flag lines that do not count their words ignore the surplus: "please" is not read and the
    // button becomes selectable all the same.
    EXPECT_TRUE(Run("MENUButtonSelectable please"));
    EXPECT_TRUE(MenuScript::GetCurrentButton()->IsSelectable());
    EXPECT_TRUE(Run("MENUButtonHidden 1 2 3"));
    EXPECT_TRUE(Run("EndMENUFrame extra"));
    EXPECT_TRUE(Run("EndMENUDialog extra"));
}

TEST_F(MenuScriptCommandsTest, NamesResolveInTheirDialogOnly) {
    Open();
    // The lookup ignores letter case: "profiles" finds the dialog that the tables hold as
    // PROFILES, and its Name_Z compares equal to the upper-case one. The debug name keeps the
    // script's spelling.
    EXPECT_TRUE(Run("MENUDialog profiles 0.1 0.2 0.3 0.4"));
    ASSERT_EQ(MenuScript::GetCurrentDialog(), D("PROFILES"));
    EXPECT_EQ(D("PROFILES")->GetNameDialog(), Name_Z("PROFILES"));
    EXPECT_STREQ(D("PROFILES")->GetDebugDialogName(), "profiles");
    EXPECT_EQ(D("PROFILES")->GetId(), 0);
    f32 x, y, w, h;
    D("PROFILES")->GetPosAndSize(x, y, w, h);
    EXPECT_FLOAT_EQ(y, 0.2f);
    EXPECT_FLOAT_EQ(h, 0.4f);
    EXPECT_TRUE(Run("MENUButton validok 0 0 0.1 0.1"));
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetId(), 5);
    const s32 before = Reports();
    // An unknown name is not a failure of the line: it answers true, adds a report and leaves no
    // current button, so the property lines meant for it do not land on VALIDOK.
    EXPECT_TRUE(Run("MENUButton ON 0 0 0.1 0.1"));  // a button of AUTOSAVE
    EXPECT_EQ(Reports(), before + 1);
    EXPECT_EQ(LastReport(), "button inconnu ON");
    EXPECT_EQ(MenuScript::GetCurrentButton(), nullptr);
    // The same word that gave 5 in PROFILES gives 52 here, because the current dialog is part of
    // the lookup.
    Lines("MENUDialog AUTOSAVE 0 0 1 1\nMENUButton VALIDOK 0 0 0.1 0.1\n");
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetId(), 52);
    EXPECT_TRUE(Run("MENUDialog NOSUCHDIALOG 0 0 1 1"));
    EXPECT_EQ(LastReport(), "Menu dialog inconnue NOSUCHDIALOG");
    EXPECT_EQ(MenuScript::GetCurrentDialog(), nullptr);
    // Frames: F1 is frame 0 in PROFILES and 13 in PAUSEMAIN; RANK is NEXTROUND's only.
    Lines("MENUDialog PAUSEMAIN 0 0 1 1\nMENUFrame F1 YCENTER 0 0 1 1\n");
    EXPECT_EQ(MenuScript::GetCurrentFrame()->GetId(), 13);
    Lines("EndMENUFrame\nMENUDialog PROFILES 0 0 1 1\nMENUFrame f1 YCLOSE 0 0 1 1\n");
    EXPECT_EQ(MenuScript::GetCurrentFrame()->GetId(), 0);
    EXPECT_TRUE(MenuScript::GetCurrentFrame()->Is(YCLOSE));
    // Unlike an unknown button or dialog, an unknown frame name does not end what is open. F1 was
    // opened as YCLOSE and answers to YCENTER, the type word of this line, once it has run.
    EXPECT_TRUE(Run("MENUFrame RANK YCENTER 0 0 1 1"));
    EXPECT_EQ(LastReport(), "frame inconnu RANK");
    // The open frame stays current and keeps its type.
    EXPECT_EQ(MenuScript::GetCurrentFrame()->GetId(), 0);
    EXPECT_TRUE(MenuScript::GetCurrentFrame()->Is(YCENTER));
}

TEST_F(MenuScriptCommandsTest, ADialogLeftOpenIsReportedAndCompletedBeforeTheNextOneOpens) {
    Open();
    Lines("MENUDialog PROFILES 0 0 1 1\nMENUButton CREATE 0 0 0.2 0.1\n");
    auto* profiles = static_cast<ScriptRigDialog*>(D("PROFILES"));
    auto* autosave = static_cast<ScriptRigDialog*>(D("AUTOSAVE"));
    // Inits counts the calls of InitDialog, which comes when a dialog is closed. Opening it and
    // adding a button must not trigger it.
    ASSERT_EQ(profiles->Inits, 0);
    const s32 before = Reports();
    // No end line: the next dialog line closes PROFILES as its end line would have.
    Lines("MENUDialog AUTOSAVE 0 0 1 1\n");
    EXPECT_EQ(Reports(), before + 1);
    EXPECT_EQ(LastReport(), "Menu dialog PROFILES left open: EndMENUDialog missing, closed");
    EXPECT_EQ(profiles->Inits, 1);
    EXPECT_EQ(MenuScript::GetCurrentDialog(), autosave);
    EXPECT_EQ(MenuScript::GetCurrentButton(), nullptr);
    // The lines that follow belong to the new dialog only.
    Lines("MENUButton VALIDOK 0 0 0.1 0.1\nEndMENUDialog\n");
    EXPECT_NE(B("AUTOSAVE", "VALIDOK"), nullptr);
    EXPECT_EQ(B("PROFILES", "VALIDOK"), nullptr);
    // PROFILES keeps just CREATE. VALIDOK exists in both dialogs' names, so a stale current dialog
    // would have taken the button without any report.
    EXPECT_EQ(profiles->GetNbButtons(), 1);
    EXPECT_EQ(autosave->Inits, 1);
    // Closed dialogs in a row give no report; a left-open one skipped for the platform is still closed.
    Lines("MENUDialog PROFILES 0 0 1 1\nEndMENUDialog\nMENUDialog AUTOSAVE 0 0 1 1\nEndMENUDialog\n");
    EXPECT_EQ(Reports(), before + 1);
    Lines("MENUDialog PROFILES 0 0 1 1\nMENUPlatform PC\nMENUDialog AUTOSAVE 0 0 1 1\n");
    EXPECT_EQ(Reports(), before + 2);
    // Three completions of PROFILES: by the AUTOSAVE line that found it open, by its own
    // EndMENUDialog, and now by the AUTOSAVE line skipped for the platform. Only the first and the
    // third give a report, hence before + 2.
    EXPECT_EQ(profiles->Inits, 3);
    EXPECT_EQ(MenuScript::GetCurrentDialog(), nullptr);
}

TEST_F(MenuScriptCommandsTest, AButtonLeftOfTheMiddleIsOnPageOne) {
    Open();
    Run("MENUDialog PROFILES 0 0 1 1");
    // The button's right edge decides, not its start or its centre. CREATE ends at 0.2 + 0.3 = 0.5
    // and SAVE at 0.25 + 0.25 = 0.5, both still left; LOAD starts at the same 0.25 as SAVE but
    // ends at 0.55 and goes to the right page.
    const struct {
        const char* line;
        PAGE page;
    } rows[] = {
        {"MENUButton CREATE 0.2 0 0.3 0.1", PAGE_LEFT},
        {"MENUButton LOAD 0.25 0 0.3 0.1", PAGE_RIGHT},
        {"MENUButton SAVE 0.25 0 0.25 0.1", PAGE_LEFT},
        {"MENUButton BACK 0.6 0 0.1 0.1", PAGE_RIGHT},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(Run(row.line));
        EXPECT_EQ(MenuScript::GetCurrentButton()->GetPage(), row.page) << row.line;
    }
}

TEST_F(MenuScriptCommandsTest, GhostModesAreCaseSensitiveAndTheNextLineStillAddressesTheRealButton) {
    Open();
    // The mode word is compared exactly, in contrast to the names: "Pad" is not PAD, and such a
    // ghost is made but can be selected neither with the pad nor with the mouse.
    const struct {
        const char* mode;
        bool pad, mouse;
    } rows[] = {{"BOTH", true, true}, {"MOUSE", false, true}, {"PAD", true, false}, {"Pad", false, false}};
    for (const auto& row : rows) {
        // Each mode begins with rebuilt dialogs. The ghost has to be a new ninth button each time,
        // or the block would not have to grow and the move would not be tested.
        Lines("RemoveAllDialogs\n");
        Pass("StartMENUDefinition\nEndMENURessourceParsing\n");
        // Eight buttons fill the dialog's first block: the ghost moves them.
        Lines("MENUDialog ENTERPROFILENAME 0 0 1 1\nMENUButton FOND 0 0 1 1\nMENUButton FONDGRIS 0 0 1 1\n"
              "MENUButton INSTRUCTION 0 0 1 0.1\nMENUButton EDITFOND 0 0 1 0.1\nMENUButton EDIT1 0 0 1 0.1\n"
              "MENUButton EDIT2 0 0 1 0.1\nMENUButton EDIT3 0 0 1 0.1\nMENUButton ENTER 0.1 0.8 0.2 0.1\n");
        Dialog_G* d = D("ENTERPROFILENAME");
        // Index 7 is the eighth button, ENTER. The address is kept for comparison only; once the
        // ghost has been added it must not be read through, as the buttons have moved.
        const Button_G* before = d->GetButtonAt(7);
        std::string line = std::string("MENUGhostButton GHOSTENTER ") + row.mode + " 0.6 0.8 0.3 0.1";
        ASSERT_TRUE(Run(line));
        EXPECT_NE(d->GetButtonAt(7), before) << "the buttons did not move";
        Button_G* ghost = B("ENTERPROFILENAME", "GHOSTENTER");
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->IsSelectableWithPad(), row.pad) << row.mode;
        EXPECT_EQ(ghost->IsSelectableWithMouse(), row.mouse) << row.mode;
        EXPECT_EQ(ghost->GetTextId(), 0);
        EXPECT_EQ(ghost->GetSecondTextId(), -1);
        // The ghost refers to its real button by id, not by address, so the link stays valid when
        // the buttons move.
        EXPECT_EQ(ghost->GetLinkedButtonId(), 14);
        // The ghost's page comes from its own rectangle: 0.6 + 0.3 = 0.9 is past the middle,
        // although ENTER itself ends at 0.3.
        EXPECT_EQ(ghost->GetPage(), PAGE_RIGHT);
        // The ghost does not become the current button, and the current one has to be found at its
        // new address. The unknown style is only reported, so the text id 77 still arrives at
        // ENTER.
        ASSERT_TRUE(Run("MENUButtonText 77 nostyle ALIGN_LEFT"));
        EXPECT_EQ(B("ENTERPROFILENAME", "ENTER")->GetTextId(), 77);
        EXPECT_EQ(ghost->GetTextId(), 0);
    }
    // Without a current button the ghost line does nothing.
    Lines("MENUButton NOSUCH 0 0 1 1\n");
    EXPECT_TRUE(Run("MENUGhostButton GHOSTCLEAR BOTH 0 0 1 1"));
    EXPECT_EQ(B("ENTERPROFILENAME", "GHOSTCLEAR"), nullptr);
}

TEST_F(MenuScriptCommandsTest, EachFlagLineSetsItsFlagOnTheCurrentButton) {
    Open();
    Lines("MENUDialog PROFILES 0 0 1 1\n");
    // Each row pairs a line with a check that must be false on a new button and true after the
    // line. The lambdas capture nothing, so they convert to plain function pointers.
    // MENUButtonAlignVert is given "false" because a new button already has that flag set.
    const struct {
        const char* line;
        bool (*set)(Button_G&);
    } rows[] = {
        {"MENUButtonSelectable", [](Button_G& b) { return b.IsSelectable() && b.IsSelectableWithPad(); }},
        {"MENUButtonSelectableWithMouse", [](Button_G& b) { return b.IsSelectableWithMouse() && !b.IsSelectable(); }},
        {"MENUButtonHidden", [](Button_G& b) { return b.IsHidden(); }},
        {"MENUButtonNotAvailable", [](Button_G& b) { return !b.IsAvailable(); }},
        {"MENUButtonBLink",
         [](Button_G& b) { return b.IsBlinking() && b.GetBlinkOnTime() == 0.5f && b.GetBlinkOffTime() == 0.2f; }},
        {"MENUButtonFullScreen", [](Button_G& b) { return b.IsFullScreen(); }},
        {"MENUButtonStableY", [](Button_G& b) { return b.IsStableY(); }},
        {"MENUButtonAnimateCyclicTRUE", [](Button_G& b) { return b.IsCyclicAnimated(); }},
        {"MENUBoxAutoShrink", [](Button_G& b) { return b.IsAutoShrinkBox(); }},
        {"MENUButtonAlignVert false", [](Button_G& b) { return !b.IsTextVertAlign(); }},
    };
    for (const auto& row : rows) {
        // A button line for a name that exists already puts the button back to its defaults. The
        // rows need this: the mouse row expects plain selectable to be off, which the row before
        // it has just turned on.
        ASSERT_TRUE(Run("MENUButton CREATE 0 0 0.2 0.1"));
        Button_G& fresh = *MenuScript::GetCurrentButton();
        EXPECT_FALSE(row.set(fresh)) << row.line << " before";
        ASSERT_TRUE(Run(row.line));
        EXPECT_TRUE(row.set(*MenuScript::GetCurrentButton())) << row.line;
    }
    ASSERT_TRUE(Run("MENUButtonAlignVert true"));
    EXPECT_TRUE(MenuScript::GetCurrentButton()->IsTextVertAlign());
    // Property lines with no current button do nothing and answer true.
    Lines("EndMENUDialog\n");
    EXPECT_TRUE(Run("MENUButtonHidden"));
    EXPECT_TRUE(Run("MENUButtonFullScreen"));
}

TEST_F(MenuScriptCommandsTest, TextAlignmentsStylesCapitalsAndDescriptions) {
    Open();
    Lines("MENUStyleText tx 1 BIG FALSE FALSE FALSE r0 r0 r0 r0 r0 r0 r0\n"
          "MENUStyleText other 1 BIG FALSE FALSE FALSE r0 r0 r0 r0 r0 r0 r0\n"
          "MENUDialog PROFILES 0 0 1 1\n");
    // 0 is left, 2 is right, and any other word gives 1. The prefix is needed, so plain LEFT and
    // RIGHT fall through to 1 as ALIGN_CENTER does, while letter case does not matter.
    const struct {
        const char* word;
        s32 alignment;
    } rows[] = {{"Align_Right", 2}, {"align_left", 0}, {"ALIGN_LEFT", 0}, {"RIGHT", 1}, {"LEFT", 1}, {"ALIGN_CENTER", 1}};
    for (const auto& row : rows) {
        Run("MENUButton CREATE 0 0 0.2 0.1");
        ASSERT_TRUE(Run(std::string("MENUButtonText 12 tx ") + row.word));
        EXPECT_EQ(MenuScript::GetCurrentButton()->GetTextAlign(), row.alignment) << row.word;
        EXPECT_EQ(MenuScript::GetCurrentButton()->GetTextId(), 12);
        EXPECT_EQ(MenuScript::GetCurrentButton()->GetTextStyle(), Menus->GetStyleTextIdByName("tx"));
    }
    const s32 before = Reports();
    // An unknown style costs only the style: the text id and the alignment of the same line are
    // applied, the style id becomes -1 and one report is added.
    ASSERT_TRUE(Run("MENUButtonText 13 nostyle ALIGN_RIGHT"));
    EXPECT_EQ(Reports(), before + 1);
    EXPECT_EQ(LastReport(), "Style Text inconnu, voir console");
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetTextId(), 13);
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetTextAlign(), 2);
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetTextStyle(), -1);

    // Capitals for every button of the style, and for no other style.
    Lines("MENUButton LOAD 0 0 0.2 0.1\nMENUButtonText 1 tx ALIGN_LEFT\n"
          "MENUButton SAVE 0 0 0.2 0.1\nMENUButtonText 1 other ALIGN_LEFT\n"
          "MENUButton BACK 0 0 0.2 0.1\nMENUButtonText 1 tx ALIGN_LEFT\nMenuButtonMAJ\n");
    // The capitals are a setting of the text style, not of the button. The line ran with BACK
    // current and changed tx in all button states, so LOAD, which uses tx too, gets them as well,
    // while SAVE with its other style does not.
    for (s32 s = 0; s < NB_BUTTON_STATES; ++s) {
        EXPECT_EQ(Menus->GetStyleTextByName("tx")->States[s].ForceMaj, 1);
        EXPECT_EQ(Menus->GetStyleTextByName("other")->States[s].ForceMaj, 0);
    }
    // Descriptions: a button of this dialog, or 780 for one of another dialog.
    Lines("MENUButtonDesc VALIDOK 321\n");
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetDescTextId(), 321);
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetDescButtonId(), 5);
    Lines("MENUButtonDesc ON 322\n");
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetDescButtonId(), 780);
    // Picture descriptions: an unknown bitmap style answers false and changes nothing.
    EXPECT_FALSE(Run("MENUButtonPictDesc VALIDOK nopic"));
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetPictDescButtonId(), -1);
    Lines("MENUStyleBITMAP shot a b c d e f\n");
    EXPECT_TRUE(Run("MENUButtonPictDesc CREATE shot"));
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetPictDescButtonId(), 1);
    // The six words after the style's name go to the button states in order, so state 2 holds the
    // third, "c".
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetPictDesc().States[2].Name, Name_Z("c"));
    EXPECT_TRUE(Run("MENUButtonPictDesc NOWHERE shot"));
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetPictDescButtonId(), 780);
    // Box, surrounding and cyclic styles: unknown names give -1 (the first two reported).
    Lines("MENUButtonBox nobox\n");
    EXPECT_EQ(LastReport(), "Style Box inconnu, voir console");
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetBoxStyle(), -1);
    Lines("MENUButtonSurroundingBitmaps noside\n");
    EXPECT_EQ(LastReport(), "SurroundingBitmapsStyle inconnu, voir console");
    Lines("MENUSurroundingBitMaps side BOTH 0.1 0.2 0.3 r0 tick\nMENUButtonSurroundingBitmaps side\n");
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetSurroundingBitmapsStyle(),
              Menus->GetSurroundingBitmapsStyleIdByName("side"));
    // The count is taken to show that a missing cyclic style is silent, where a missing box or
    // surrounding style adds a report.
    const s32 quiet = Reports();
    Lines("MENUStateAnimation nocycle\n");
    EXPECT_EQ(MenuScript::GetCurrentButton()->GetCyclicAnimStyle(), -1);
    EXPECT_EQ(Reports(), quiet);
}

TEST_F(MenuScriptCommandsTest, BitmapLinesTakeAFreeStyleSetDimensionsAndReportAFullTable) {
    Open();
    Lines("MENUStyleBITmapColor tint r0 r0 r0 r0 r0 r0\nMENUDialog PROFILES 0 0 1 1\nMENUButton CREATE 0 0 0.2 0.1\n");
    // No style called INT_LOGO exists yet. The line takes a free one and names it after the
    // picture, so it can be found by that name afterwards.
    ASSERT_TRUE(Run("MENUButtonBITmap tint INT_LOGO"));
    Button_G* b = MenuScript::GetCurrentButton();
    const s32 style = Menus->GetStyleBitmapIdByName("INT_LOGO");
    ASSERT_GE(style, 0);
    EXPECT_EQ(b->GetBitmapStyle(), style);
    EXPECT_EQ(b->GetBitmapColorStyle(), Menus->GetStyleBitmapColorIdByName("tint"));
    const styleBitmap* s = Menus->GetStyleBitmapId(style);
    EXPECT_EQ(s->States[0].Name, Name_Z("INT_LOGO"));
    // The picture goes to states 0 and 1; state 2 stays without a name. The dimensions are set in
    // every state, whether it has a picture or not.
    EXPECT_EQ(s->States[1].Name, Name_Z("INT_LOGO"));
    EXPECT_EQ(s->States[2].Name.GetID(), 0u);
    EXPECT_FLOAT_EQ(s->States[4].W, 1.0f);
    // The same picture again reuses its style, so the pointer s taken above sees the new
    // rectangle. Since a style is shared by name, this moves the picture for each button that uses
    // it.
    ASSERT_TRUE(Run("MENUButtonBITmap tint INT_LOGO 0.1 0.2 0.3 0.4"));
    for (s32 i = 0; i < NB_BUTTON_STATES; ++i) {
        EXPECT_FLOAT_EQ(s->States[i].X, 0.1f);
        EXPECT_FLOAT_EQ(s->States[i].H, 0.4f);
    }
    // One to three numbers: nothing read, false.
    for (const char* line : {"MENUButtonBITmap tint OTHER 0.5", "MENUButtonBITmap tint OTHER 0.5 0.5 0.5",
                             "MENUButtonBITmap tint", "MENUButtonBITmap tint OTHER 1 2 3 4 5"}) {
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(Menus->GetStyleBitmapIdByName("OTHER"), -1) << line;
        EXPECT_FLOAT_EQ(s->States[0].X, 0.1f);
    }
    // An unknown colour style is reported and the line goes on.
    ASSERT_TRUE(Run("MENUButtonBITmap notint INT_LOGO"));
    EXPECT_EQ(b->GetBitmapColorStyle(), -1);
    // All 64 in use: reported, the colour style kept, false.
    for (s32 i = 0; i < NB_STYLE_BITMAP; ++i)
        if (styleBitmap* free = Menus->GetNextEmptyStyleBitmap()) free->Name = Name_Z(("filler" + std::to_string(i)).c_str());
    ASSERT_EQ(Menus->GetNextEmptyStyleBitmap(), nullptr);
    EXPECT_FALSE(Run("MENUButtonBITmap tint NEWPICTURE"));
    EXPECT_EQ(LastReport(), "Cannot Get Next Empty style Bitmap");
    // The colour style is set before a bitmap style is looked for. That is why the failed line has
    // still changed it from -1 to tint, while the bitmap style remains the one from before.
    EXPECT_EQ(b->GetBitmapColorStyle(), Menus->GetStyleBitmapColorIdByName("tint"));
    EXPECT_EQ(b->GetBitmapStyle(), style);
}

TEST_F(MenuScriptCommandsTest, TwoActivationsGiveIdenticalDialogsTheSecondFromThePackedCopy) {
    const std::string script = ReadSourceFile("Data/disc/Resrce.vsc");
    ASSERT_FALSE(script.empty());
    Pass(script);
    // The first activation reads the disc once and leaves a packed copy of the text in
    // scripts->MenuScript for later activations.
    ASSERT_EQ(ScriptRigDiscReads(), 1);
    ASSERT_NE(scripts->MenuScript, nullptr);
    std::vector<std::string> first;
    // Collects the buttons in order of dialog id and position, so the comparison below also
    // notices a changed order. Dialogs that do not exist are passed over.
    for (s32 i = 0; i < NB_MENU_DIALOGS; ++i)
        for (s32 k = 0; Menus->GetDialog(i) && k < Menus->GetDialog(i)->GetNbButtons(); ++k)
            first.push_back(ScriptRigButtonFields(*Menus->GetDialog(i)->GetButtonAt(k)));
    // The pause menu and its pages (5 + 25), the shared boxes (15), the end-of-mission dialogs (34), the front
    // end's (language list 2, legal notice 1, title 5, name entry 7, creation 6, main menu 5, profiles 4, load 9, save 9,
    // delete 9, autosave slot 9, Japanese name entry 9, videos 1, demo levels 1), the results, options and
    // credits (101), the in-game message dialogs (16) and the extras' 22 dialogs (309).
    ASSERT_EQ(first.size(), 582u);
    const u8* copy = scripts->MenuScript;
    Pass(script);
    // The count still at 1 proves that the second pass did not go to the disc, and the unchanged
    // address that the copy was used as it was and not packed again.
    EXPECT_EQ(ScriptRigDiscReads(), 1);
    EXPECT_EQ(scripts->MenuScript, copy);
    std::vector<std::string> second;
    for (s32 i = 0; i < NB_MENU_DIALOGS; ++i)
        for (s32 k = 0; Menus->GetDialog(i) && k < Menus->GetDialog(i)->GetNbButtons(); ++k)
            second.push_back(ScriptRigButtonFields(*Menus->GetDialog(i)->GetButtonAt(k)));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(Menus->AreRessourcesParsed());
}

// The disc's four slot lists each show the selected slot's details: the level it was saved in, its
// play time and its completion, at the ids their dialogs fill.
TEST_F(MenuScriptCommandsTest, TheDiscsSlotListsCarryTheSelectedSlotsDetails) {
    const std::string script = ReadSourceFile("Data/disc/Resrce.vsc");
    ASSERT_FALSE(script.empty());
    Pass(script);
    const struct {
        s32 Dialog;
        const SlotListIds_G* Ids;
    } lists[] = {{DIALOG_ID_LOAD, &kSlotListLoad},
                 {DIALOG_ID_SAVE, &kSlotListSave},
                 {DIALOG_ID_DELETE, &kSlotListDelete},
                 {DIALOG_ID_ENABLEAUTOSAVE, &kSlotListEnableAutosave}};
    for (const auto& l : lists) {
        // The ids come from the same tables the dialogs use, so a button missing from the script
        // is found here and not when a dialog tries to fill it.
        Dialog_G* d = Menus->GetDialog(l.Dialog);
        ASSERT_NE(d, nullptr) << l.Dialog;
        // Slot ids follow one another, so FirstSlot + 3 is the fourth slot. It must be selectable,
        // while the detail texts below must not be, so that the selection stays out of them.
        EXPECT_TRUE(d->GetButton(l.Ids->FirstSlot + 3) && d->GetButton(l.Ids->FirstSlot + 3)->IsSelectable()) << l.Dialog;
        for (s32 id : {l.Ids->Title, l.Ids->Time[0], l.Ids->Completion[0], l.Ids->Status}) {
            const Button_G* b = d->GetButton(id);
            ASSERT_NE(b, nullptr) << "dialog " << l.Dialog << " button " << id;
            EXPECT_FALSE(b->IsSelectable()) << "dialog " << l.Dialog << " button " << id;
        }
    }
}

TEST_F(MenuScriptCommandsTest, TheLastLineGivesTheDialogsTheirVoicesThenMarksTheScriptParsed) {
    // A pass without its last line: the dialogs exist, without voices, and the menu waits.
    Pass("StartMENUDefinition\n");
    ASSERT_NE(Menus->GetDialog(0), nullptr);
    EXPECT_FALSE(Menus->AreRessourcesParsed());
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_LOADING);
    EXPECT_EQ(Menus->GetDialog(0)->GetNbRandomVoices(), 0);
    // Only now do the dialogs get their voices and does the script count as parsed, although the
    // dialogs have existed since the activation.
    EXPECT_TRUE(Run("EndMENURessourceParsing"));
    EXPECT_TRUE(Menus->AreRessourcesParsed());
    // MAINMENUFIRST 5, PROFILES 16, COMMANDS 9; a dialog of no list none.
    const s32 sizes[][2] = {{0, 5}, {11, 16}, {70, 9}, {55, 0}};
    for (const auto& s : sizes) EXPECT_EQ(Menus->GetDialog(s[0])->GetNbRandomVoices(), s[1]) << s[0];
    // A new activation rebuilds the dialogs: the lists are set up once more, not doubled. (The
    // packed copy of the cut pass is dropped: the disc's text is read again.)
    Z_Free(scripts->MenuScript);
    scripts->MenuScript = nullptr;
    scripts->MenuScriptSize = 0;
    Pass("StartMENUDefinition\nEndMENURessourceParsing\n");
    EXPECT_TRUE(Menus->AreRessourcesParsed());
    for (const auto& s : sizes) EXPECT_EQ(Menus->GetDialog(s[0])->GetNbRandomVoices(), s[1]) << s[0];
}

TEST_F(MenuScriptCommandsTest, UpdateModeLooksButtonsUpAndNeverCompletesOrShowsThemAgain) {
    const std::string script =
        "StartMENUDefinition\nMENUDialog PROFILES 0 0 1 1\nMENUFrame F1 YSTRETCH 0 0 1 0.5\n"
        "MENUButton CREATE 0 0 0.5 0.1\nMENUButtonHidden\nMENUButton LOAD 0 0 0.5 0.1\nEndMENUFrame\n"
        "EndMENUDialog\nEndMENURessourceParsing\n";
    // An ordinary pass first: it creates both buttons, hides CREATE and completes the dialog once.
    // All expectations after the update are measured against this state.
    Pass(script);
    ScriptRigDialog* profiles = static_cast<ScriptRigDialog*>(D("PROFILES"));
    ASSERT_EQ(profiles->Inits, 1);
    ASSERT_EQ(profiles->GetNbButtons(), 2);
    ASSERT_TRUE(B("PROFILES", "CREATE")->IsHidden());
    // The script changes: the hidden line is gone, the frame's rectangle and a text are new.
    ScriptRigDiscText() =
        "StartMENUDefinition\nMENUDialog PROFILES 0 0 1 1\nMENUFrame F1 YSTRETCH 0 0.5 1 0.5\n"
        "MENUButton CREATE 0 0 0.5 0.1\nMENUButton LOAD 0 0 0.5 0.1\nMENUButtonText 9 none ALIGN_LEFT\n"
        "MENUButton SAVE 0 0 0.5 0.1\nEndMENUFrame\nEndMENUDialog\nEndMENURessourceParsing\n";
    const s32 reads = ScriptRigDiscReads();
    // MENUUpdate only starts the re-read; the lines run in the frames that follow, as the script
    // reader gets its turn.
    ASSERT_TRUE(Run("MENUUpdate"));
    for (s32 i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(ScriptRigDiscReads(), reads + 1);
    EXPECT_TRUE(Menus->MustJustUpdate());
    EXPECT_EQ(profiles->GetNbButtons(), 2);  // looked up, never added: SAVE is reported
    EXPECT_EQ(profiles->GetNbFrames(), 1);
    EXPECT_EQ(profiles->Inits, 1);
    // In update mode a button line does not put the button back to its defaults. CREATE therefore
    // stays hidden even though its hidden line is gone from the script.
    EXPECT_TRUE(B("PROFILES", "CREATE")->IsHidden());
    EXPECT_EQ(B("PROFILES", "LOAD")->GetTextId(), 9);
    // The frame now starts at 0.5 and is 0.5 high. LOAD is stretched over the whole height
    // although its line asks for 0.1, so the hidden CREATE takes no share of it.
    EXPECT_FLOAT_EQ(B("PROFILES", "LOAD")->GetYPos(), 0.5f);
    EXPECT_FLOAT_EQ(B("PROFILES", "LOAD")->GetYSize(), 0.5f);
    EXPECT_NE(scripts->MenuScript, nullptr);  // the re-read keeps a fresh copy
}

TEST_F(MenuScriptCommandsTest, AnUpdateWithoutDialogsReportsAndTouchesNothing) {
    Open();
    // Takes the dialogs away after they were built, so the update has nothing to look up. The
    // script below has each kind of line that needs a current dialog, button or frame.
    Lines("RemoveAllDialogs\n");
    ASSERT_EQ(Menus->GetDialog(0), nullptr);
    ScriptRigDiscText() = "StartMENUDefinition\nMENUDialog PROFILES 0 0 1 1\nMENUButton CREATE 0 0 1 1\n"
                          "MENUButtonHidden\nMENUFrame F1 YCENTER 0 0 1 1\nMENUGhostButton GHOSTENTER BOTH 0 0 1 1\n"
                          "EndMENUFrame\nEndMENUDialog\nEndMENURessourceParsing\n";
    const s32 before = Reports();
    ASSERT_TRUE(Run("MENUUpdate"));
    for (s32 i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(Reports(), before + 2);  // the dialog, then its button
    // Nothing may be left current: in update mode dialogs are not created, and the hidden, frame,
    // ghost and end lines have to pass over the gap silently.
    EXPECT_EQ(MenuScript::GetCurrentDialog(), nullptr);
    EXPECT_EQ(MenuScript::GetCurrentFrame(), nullptr);
}

TEST_F(MenuScriptCommandsTest, RemovingTheDialogsClearsTheCurrentDialogButtonAndFrame) {
    Open();
    // Makes a dialog, a frame and a button current at once, so that the removal has all three to
    // clear.
    Lines("MENUDialog PROFILES 0 0 1 1\nMENUFrame F1 YCENTER 0 0 1 1\nMENUButton CREATE 0 0 1 1\n");
    ASSERT_NE(MenuScript::GetCurrentDialog(), nullptr);
    ASSERT_NE(MenuScript::GetCurrentButton(), nullptr);
    ASSERT_NE(MenuScript::GetCurrentFrame(), nullptr);
    // The parser's current objects belong to the dialogs being removed. If one stayed set, the
    // next property line would write into freed memory.
    ASSERT_TRUE(Run("RemoveAllDialogs"));
    EXPECT_EQ(MenuScript::GetCurrentDialog(), nullptr);
    EXPECT_EQ(MenuScript::GetCurrentButton(), nullptr);
    EXPECT_EQ(MenuScript::GetCurrentFrame(), nullptr);
    // The lines that would have reached the freed dialog do nothing.
    EXPECT_TRUE(Run("MENUButtonText 1 none ALIGN_LEFT"));
    EXPECT_TRUE(Run("EndMENUFrame"));
    EXPECT_TRUE(Run("EndMENUDialog"));
}

TEST_F(MenuScriptCommandsTest, WithoutAManagerTheLinesSkipTheirWork) {
    Open();
    MenuManager_G* saved = currentMenuManager;
    // The script lines reach the manager through this global. It is put back before the checks at
    // the end, which need a manager again, and every line in between has to answer true so that
    // the script would go on.
    currentMenuManager = nullptr;
    EXPECT_TRUE(Run("MENUDialog PROFILES 0 0 1 1"));
    EXPECT_EQ(MenuScript::GetCurrentDialog(), nullptr);
    EXPECT_TRUE(Run("MENUStyleText tx 1 BIG FALSE FALSE FALSE r0 r0 r0 r0 r0 r0 r0"));
    EXPECT_TRUE(Run("MENUStyleBox bx NONE r0 NONE r0 NONE r0 NONE r0 NONE r0 NONE r0"));
    EXPECT_TRUE(Run("EndMENURessourceParsing"));
    EXPECT_TRUE(Run("MENUDEBug"));
    currentMenuManager = saved;
    // The lines answered true, so only the missing styles show that their work was skipped.
    EXPECT_EQ(Menus->GetStyleTextIdByName("tx"), -1);
    EXPECT_EQ(Menus->GetStyleBoxIdByName("bx"), -1);
    EXPECT_FALSE(Menus->IsDebug());
    // The same line now takes effect, which shows that only the missing manager had held it back.
    EXPECT_TRUE(Run("MENUDEBug"));
    EXPECT_TRUE(Menus->IsDebug());
}

TEST_F(MenuScriptCommandsTest, OurTestScriptRunsEveryCommandAndGivesEveryReport) {
    const std::string script = ReadSourceFile("Tests/Game/Menus/MenuScriptEveryCommand.vsc");
    ASSERT_FALSE(script.empty());
    // Every command appears as a line of its own.
    std::set<std::string> commands;
    std::istringstream in(script);
    // Takes the first word of each line, or the whole line if it has no space, and leaves out
    // empty lines and those starting with a slash. The spelling must match the table's exactly;
    // short forms do not count.
    for (std::string line; std::getline(in, line);) {
        const std::string word = line.substr(0, line.find(' '));
        if (!word.empty() && word[0] != '/') commands.insert(word);
    }
    // A command added to the table fails here until the script file has a line for it.
    for (s32 i = 0; i < NB_MENU_SCRIPT_COMMANDS; ++i)
        EXPECT_TRUE(commands.count(GetMenuCommandName(i))) << GetMenuCommandName(i);
    ScriptRigMaxDiscReads() = 2;  // the script's MENUUpdate re-reads it once; the re-read's own stops there
    Pass(script);
    EXPECT_EQ(ScriptRigDiscReads(), 2);
    EXPECT_TRUE(Menus->AreRessourcesParsed());
    // The message buffer can be null, and a std::string must not be built from that. The whole log
    // is searched because LastReport() keeps only the latest report.
    const std::string log = console.GetMessageBuffer() ? console.GetMessageBuffer() : "";
    for (const char* report : {"Menu dialog inconnue NOWHERE", "button inconnu NOBUTTON",
                               "Style Bitmap Color Style inconnu, voir console", "Cannot Get Next Empty style Bitmap",
                               "SurroundingBitmapsStyle inconnu, voir console", "Style Box inconnu, voir console",
                               "Style Text inconnu, voir console"})
        EXPECT_NE(log.find(report), std::string::npos) << report;
    // A report names its line (the text handed to the console has no file name).
    EXPECT_NE(log.find("Menu script line 4: Menu dialog inconnue NOWHERE"), std::string::npos) << log;
}

TEST_F(MenuScriptCommandsTest, TheDiscsScriptGivesThePauseMenuAndTheSharedBoxesWithoutAReport) {
    const std::string script = ReadSourceFile("Data/disc/Resrce.vsc");
    ASSERT_FALSE(script.empty());
    Pass(script);
    EXPECT_TRUE(Menus->AreRessourcesParsed());
    // Unknown names are reported while the lines still succeed, so a count of zero is what shows
    // that the names in the script resolve.
    EXPECT_EQ(Reports(), 0) << LastReport();
    EXPECT_EQ(D("PAUSEMAIN")->GetNbButtons(), 11);
    EXPECT_EQ(D("MSGBOX")->GetNbButtons(), 6);
    EXPECT_EQ(D("SHOPMSGBOX")->GetNbButtons(), 7);
    EXPECT_EQ(D("ALERT")->GetNbButtons(), 2);
    // The pause entries are laid out by their frame: equal gaps in its height of 0.56.
    const f32 gap = (0.56f - 4 * 0.12f) / 5.0f;
    EXPECT_NEAR(B("PAUSEMAIN", "BACKGAME")->GetYPos(), 0.18f + gap, 1e-5f);
    EXPECT_NEAR(B("PAUSEMAIN", "BACKMAIN")->GetYPos(), 0.18f + 4 * gap + 3 * 0.12f, 1e-5f);
    EXPECT_FLOAT_EQ(B("PAUSEMAIN", "OPTIONS")->GetXSize(), 0.8f);
    EXPECT_EQ(B("PAUSEMAIN", "OPTIONS")->GetTextId(), 612);
    EXPECT_GE(B("PAUSEMAIN", "OPTIONS")->GetTextStyle(), 0);
    EXPECT_GE(B("PAUSEMAIN", "OPTIONS")->GetCyclicAnimStyle(), 0);
    EXPECT_TRUE(B("SHOPMSGBOX", "VALIDOK")->IsHidden());
    // The styles the screens name, every text style with the big font.
    for (const char* name : {"text_startlang", "text_clavier", "text_changelevel", "text_medium", "text_small",
                             "text_unlock"}) {
        const styleText* t = Menus->GetStyleTextByName(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->States[0].SmallFont, 0) << name;
    }
    for (const char* name : {"box_opaque", "box_changelevel", "box_unlock_open", "box_unlock_closed", "box_unlock_won"})
        EXPECT_GE(Menus->GetStyleBoxIdByName(name), 0) << name;
    EXPECT_GE(Menus->GetStyleBitmapColorIdByName("bitmap_normal"), 0);
    EXPECT_GE(Menus->GetSurroundingBitmapsStyleIdByName("isOk"), 0);
    // Every text id the script names is in the eight tables.
    for (s32 lang = 0; lang < 8; ++lang) {
        // The eight tables are TT00.REV to TT07.REV. The space after the number in the search
        // keeps 610 from matching a longer id that begins with it. A table that could not be read
        // is empty and fails for each id.
        const std::string table = ReadSourceFile("Data/disc/TRTEXT/TT0" + std::to_string(lang) + ".REV");
        for (s32 id = 610; id <= 617; ++id)
            EXPECT_NE(table.find("TransText " + std::to_string(id) + " "), std::string::npos) << lang << " " << id;
    }
}

// The extras' dialogs: the hub's four entries selectable under their titles, the set-ups' pickers, the
// keyboards' command keys, the pages' arrows and account; the styles the set-ups name; their texts in
// every table.
TEST_F(MenuScriptCommandsTest, TheDiscsScriptGivesTheExtrasTheirDialogsEntriesAndTexts) {
    const std::string script = ReadSourceFile("Data/disc/Resrce.vsc");
    ASSERT_FALSE(script.empty());
    Pass(script);
    EXPECT_EQ(Reports(), 0) << LastReport();
    // Nine buttons, of which the four entries below must be selectable. The null check comes first
    // because B() answers null for a button that the script did not create.
    EXPECT_EQ(D("EXTRAS")->GetNbButtons(), 9);
    for (const char* entry : {"MINIGAMESOLO", "CHAMPIONSHIP", "MINIGAMEMULTI", "SECRETS"}) {
        ASSERT_NE(B("EXTRAS", entry), nullptr) << entry;
        EXPECT_TRUE(B("EXTRAS", entry)->IsSelectable()) << entry;
    }
    EXPECT_EQ(B("EXTRAS", "SECRETS")->GetTextId(), 784);
    EXPECT_EQ(B("EXTRAS", "MINIGAMESOLO")->GetTextId(), 781);
    // Both set-ups end in VALID but differ in one picker: the championship asks for PLAYERNB, the
    // multiplayer game for LEVEL.
    for (const char* picker : {"WINNB", "PLAYERNB", "VALID"}) EXPECT_TRUE(B("SETUPCHAMPIONSHIP1", picker)->IsSelectable()) << picker;
    for (const char* picker : {"WINNB", "LEVEL", "VALID"}) EXPECT_TRUE(B("SETUPMULTIGAME", picker)->IsSelectable()) << picker;
    // The four keyboards share the text ids of their command keys, 836 for ENTER and 837 for
    // CLEAR, and each starts with its ghost button hidden.
    for (const char* dialog : {"ENTERYOURNAME", "ENTERYOURNAMEJPN", "ENTERCHEATCODE", "ENTERCHEATCODEJPN"}) {
        EXPECT_EQ(B(dialog, "ENTER")->GetTextId(), 836) << dialog;
        EXPECT_EQ(B(dialog, "CLEAR")->GetTextId(), 837) << dialog;
        EXPECT_TRUE(B(dialog, "GHOSTENTER")->IsHidden()) << dialog;
    }
    // These six pages need the same three buttons, each resolved in its own dialog, so one that is
    // missing from a single page is named in the failure.
    for (const char* page : {"GAMEMODEPURCHASE", "CHEATPURCHASE", "LEVELSPURCHASE", "IMAGE", "VIDEO", "ROUGH"}) {
        EXPECT_NE(B(page, "NEXTPAGE"), nullptr) << page;
        EXPECT_NE(B(page, "LASTPAGE"), nullptr) << page;
        EXPECT_NE(B(page, "ACCOUNT"), nullptr) << page;
    }
    EXPECT_TRUE(B("IMAGE", "IMAGEHIRES")->IsHidden());
    EXPECT_NE(B("IMAGEVISUALISATION", "FULLSCREEN"), nullptr);
    EXPECT_GE(Menus->GetStyleTextIdByName(Name_Z("text_round")), 0);
    EXPECT_GE(Menus->GetStyleBoxIdByName("box_rouge"), 0);
    EXPECT_GE(Menus->GetStyleBitmapColorIdByName("bitmap_championship"), 0);
    for (s32 lang = 0; lang < 8; ++lang) {
        const std::string table = ReadSourceFile("Data/disc/TRTEXT/TT0" + std::to_string(lang) + ".REV");
        // The ids are listed one by one because they are not a single range. Each must be in all
        // eight tables, so a new text has to be added to every language.
        for (s32 id : {780, 781, 782, 783, 784, 785, 786, 787, 788, 789, 790, 791, 792, 960, 961, 962, 963, 964, 965,
                       966, 967, 968, 969, 167, 168, 169, 5501, 5506, 5509, 7039, 7040, 7041, 7055, 353, 357})
            EXPECT_NE(table.find("TransText " + std::to_string(id) + " "), std::string::npos) << lang << " " << id;
    }
}

// The debug toggles: their commands, the exclusive creature displays, the level-music choice and
// the cheat items of the pop-up menu.
#include "Game/Framework/DebugToggles_G.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/PopupMenu_Z.h"
#include "Engine/Wii/GCConsole_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Runs the debug commands as console lines and checks the global bytes they change, then reaches
// the same bytes through the pop-up menu's items. Each test calls Make to choose a console with or
// without a menu; the script manager built there registers the commands, which Run then
// interprets. Since the toggles are globals shared by the tests, they are reset both before and
// after each one.
class DebugToggles : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        ResetDebugToggles();
    }
    void TearDown() override {
        gData.ScriptMgr = nullptr;
        delete scripts;
        // Only the HUD data test makes a class manager, hence the null check. The handles are
        // checked once the script manager is gone, while the class manager still exists.
        if (gData.ClassMgr) gData.ClassMgr->CheckHandles();
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        delete gData.Cons;
        gData.Cons = nullptr;
        ResetDebugToggles();
        ResetProgramState();
    }
    void Make(bool withMenu) {
        // The console must be in place and initialised before the script manager is built, because
        // that constructor registers the commands on it. Only the GCConsole_Z brings a pop-up
        // menu.
        gData.Cons = withMenu ? new GCConsole_Z : new Console_Z;
        gData.Cons->Init();
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
    }
    bool Run(const char* line) { return gData.Cons->InterpCommand(line, CONSOLE_SOURCE_ENGINE) != 0; }
    ScriptManager_G* scripts = nullptr;
};

TEST_F(DebugToggles, TheConstructorRegistersTheCommandsInOrder) {
    Make(false);
    EXPECT_EQ(gData.Cons->GetPopupMenu(), nullptr);
    // The console's list keeps the latest command first: walk it back from the last debug command.
    s32 found = 0;
    for (s32 i = 0; i < NB_DEBUG_COMMANDS; ++i) {
        Command_Z* c = gData.Cons->FindCommand(Name_Z(GetDebugCommandName(i)).ID);
        ASSERT_NE(c, nullptr) << GetDebugCommandName(i);
        ++found;
        // With the newest command at the head, command i must be the Next of command i + 1.
        // Checking each neighbouring pair proves both the order and that no other command was
        // registered in between; the last name has no successor to compare.
        if (i + 1 < NB_DEBUG_COMMANDS) {
            EXPECT_EQ(c, gData.Cons->FindCommand(Name_Z(GetDebugCommandName(i + 1)).ID)->Next) << GetDebugCommandName(i);
        }
    }
    EXPECT_EQ(found, 27);
    EXPECT_STREQ(GetDebugCommandName(0), "CreatGlobalInGameDatas");
    EXPECT_STREQ(GetDebugCommandName(13), "MovePlayerTo");
    EXPECT_STREQ(GetDebugCommandName(26), "DeBugSMELL");
    EXPECT_EQ(GetDebugCommandName(27), nullptr);
}

TEST_F(DebugToggles, EveryToggleInvertsItsByteAndAnswersOne) {
    Make(false);
    // Command and byte are paired by hand because their names do not always match:
    // GPlayerInvisible drives FLAG_PlayerInvisible and DebugTheEnnemies drives FLAG_DebugEnnemies.
    const struct {
        const char* command;
        u8* flag;
    } cases[] = {{"TestDurLow", &FLAG_TestDurLow},           {"DebugDynamicInfo", &FLAG_DebugDynamicInfo},
                 {"PlayerInvincible", &FLAG_PlayerInvincible}, {"GPlayerInvisible", &FLAG_PlayerInvisible},
                 {"PlayerUnlimWeapons", &FLAG_PlayerUnlimWeapons}, {"FreezeTheCons", &FLAG_FreezeTheCons},
                 {"InfiniteVision", &FLAG_InfiniteVision},     {"DebugTheEnnemies", &FLAG_DebugEnnemies},
                 {"DebugWaitAnim", &FLAG_DebugWaitAnim},       {"DeBugActionSphere", &FLAG_DebugActionSphere},
                 {"DebugContextualMusic", &FLAG_DebugContextualMusic},
                 {"DeBugCreatureGotoPos", &FLAG_DebugCreatureGotoPos}, {"DebugPlayerPos", &FLAG_DebugPlayerPos},
                 {"DebugFollowPath", &FLAG_DebugFollowPath},   {"DebugAllWeapons", &FLAG_DebugAllWeapons},
                 {"DeBugPlayerLight", &FLAG_DebugPlayerLight}, {"DeBugPlayerHead", &FLAG_DebugPlayerHead},
                 {"DeBugFIRE", &FLAG_DebugFIRE},               {"DeBugWANDering", &FLAG_DebugWandering},
                 {"DeBugSightGUARD", &FLAG_DebugSightGuard},   {"DeBugSMELL", &FLAG_DebugSmell},
                 {"DeBugCreatureState", &FLAG_DebugCreatureState}, {"DeBugCreatureUD", &FLAG_DebugCreatureUD},
                 {"DeBugCreatureUDLod", &FLAG_DebugCreatureUDLod}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Two runs take the byte from 0 to 1 and back, so each row leaves its byte clear for the
        // next one.
        EXPECT_TRUE(Run(c.command));
        EXPECT_EQ(*c.flag, 1);
        EXPECT_TRUE(Run(c.command));
        EXPECT_EQ(*c.flag, 0);
    }
    // A short form is made of a name's capitals and digits and matches in any case:
    // PlayerInvincible gives PI. Changing the capitals of a command's name therefore changes its
    // short form.
    EXPECT_TRUE(Run("pi"));  // the short form
    EXPECT_EQ(FLAG_PlayerInvincible, 1);
}

TEST_F(DebugToggles, TurningACreatureDisplayOnLeavesOnlyItSet) {
    Make(false);
    u8* const flags[] = {&FLAG_DebugCreatureState, &FLAG_DebugCreatureUD, &FLAG_DebugCreatureUDLod};
    const char* const commands[] = {"DeBugCreatureState", "DeBugCreatureUD", "DeBugCreatureUDLod"};
    for (s32 on = 0; on < 3; ++on) {
        // The other two start at 1 so that the command has to clear them; starting from 0 would
        // hide a missing clear. The chosen one starts at 0 so that inverting it turns it on.
        for (u8* f : flags) *f = 1;
        *flags[on] = 0;
        EXPECT_TRUE(Run(commands[on]));
        for (s32 i = 0; i < 3; ++i) EXPECT_EQ(*flags[i], i == on ? 1 : 0) << commands[on] << " " << i;
    }
    // The loop ends with only the third display on. This line moves that to the first, and the
    // next line to the second, which also clears the first.
    Run("DeBugCreatureState");
    Run("DeBugCreatureUD");
    EXPECT_EQ(FLAG_DebugCreatureState, 0);
    EXPECT_EQ(FLAG_DebugCreatureUD, 1);
    Run("DeBugCreatureUD");  // off again: all three clear
    for (u8* f : flags) EXPECT_EQ(*f, 0);
}

TEST_F(DebugToggles, DebugLevelMusicSetsAtMostOneOfTheThree) {
    Make(false);
    // The expected bytes for A, B and C. One letter in either case selects its own byte; "off", a
    // longer word such as "AB" or no word at all selects none.
    const struct {
        const char* line;
        u8 a, b, c;
    } cases[] = {{"DebugLevelMusic A", 1, 0, 0}, {"DebugLevelMusic b", 0, 1, 0}, {"DebugLevelMusic C", 0, 0, 1},
                 {"DebugLevelMusic a", 1, 0, 0}, {"DebugLevelMusic off", 0, 0, 0}, {"DebugLevelMusic OFF", 0, 0, 0},
                 {"DebugLevelMusic AB", 0, 0, 0}, {"DebugLevelMusic", 0, 0, 0}};
    for (const auto& c : cases) {
        // All three start set, so each row also proves that the bytes not chosen are cleared.
        FLAG_LevelMusicA = FLAG_LevelMusicB = FLAG_LevelMusicC = 1;
        EXPECT_TRUE(Run(c.line)) << c.line;
        EXPECT_EQ(FLAG_LevelMusicA, c.a) << c.line;
        EXPECT_EQ(FLAG_LevelMusicB, c.b) << c.line;
        EXPECT_EQ(FLAG_LevelMusicC, c.c) << c.line;
    }
    // Only the answer is checked here: the command answers true for three numbers and also for a
    // single word that is not a number.
    EXPECT_TRUE(Run("MovePlayerTo 1 2 3"));
    EXPECT_TRUE(Run("MovePlayerTo x"));
}

TEST_F(DebugToggles, TheCheatItemsSitUnderRozuCheatsAndInvertTheirBytes) {
    Make(true);
    PopupMenu_Z* menu = gData.Cons->GetPopupMenu();
    ASSERT_NE(menu, nullptr);
    // Rows follow the order of the items on the page, since row i is compared with item i below.
    // The ids are not consecutive: 40132 is absent.
    const struct {
        u32 id;
        const char* text;
        u8* flag;
    } items[] = {{40130, "Player Invincible  (pi)", &FLAG_PlayerInvincible},
                 {40131, "Player Invisible  (gpi)", &FLAG_PlayerInvisible},
                 {40133, "Freeze the Cons    (fzc)", &FLAG_FreezeTheCons},
                 {40134, "Infinite Vision    (iv)", &FLAG_InfiniteVision},
                 {40135, "Cheat No Rtc       (cnr)", &GBL_CheatNoRtc},
                 {40136, "Unlimited Weapons  (puw)", &FLAG_PlayerUnlimWeapons},
                 {40137, "Debug All Weapons  (daw)", &FLAG_DebugAllWeapons}};
    // The page holding the cheats is opened by "Cheats", itself on the page opened by "ROZU".
    const PopupItem_Z* first = menu->FindItem(40130);
    ASSERT_NE(first, nullptr);
    s32 cheatsPage = -1, rozuPage = -1;
    for (s32 p = 0; p < menu->GetNbPages(); ++p) {
        PopupPage_Z* page = menu->GetPage(p);
        for (s32 i = 0; i < page->Items.GetSize(); ++i) {
            // Keeps both the page that "Cheats" opens and the page it sits on; the second is what
            // "ROZU" must open.
            if (!strcmp(page->Items[i].Text, "Cheats")) cheatsPage = page->Items[i].ChildPage, rozuPage = p;
        }
    }
    ASSERT_GE(cheatsPage, 0);
    PopupPage_Z* cheats = menu->GetPage(cheatsPage);
    ASSERT_EQ(cheats->Items.GetSize(), 7);
    bool rozuOpensIt = false;
    // A second pass is needed because rozuPage is known only once the first has ended, and the
    // "ROZU" item may sit on a page with a lower index.
    for (s32 p = 0; p < menu->GetNbPages(); ++p)
        for (s32 i = 0; i < menu->GetPage(p)->Items.GetSize(); ++i)
            if (!strcmp(menu->GetPage(p)->Items[i].Text, "ROZU") && menu->GetPage(p)->Items[i].ChildPage == rozuPage)
                rozuOpensIt = true;
    EXPECT_TRUE(rozuOpensIt);
    for (s32 i = 0; i < 7; ++i) {
        PopupItem_Z& item = cheats->Items[i];
        SCOPED_TRACE(items[i].text);
        EXPECT_EQ(item.Id, items[i].id);
        EXPECT_STREQ(item.Text, items[i].text);
        ASSERT_NE(item.Procedure, nullptr);
        // The procedure inverts the byte, and StateFunc then brings the item's State into line
        // with it. State is therefore read only after StateFunc has run, once for on and once for
        // off.
        item.Procedure(item);
        EXPECT_EQ(*items[i].flag, 1);
        item.StateFunc(item);
        EXPECT_EQ(item.State, 1);
        item.Procedure(item);
        EXPECT_EQ(*items[i].flag, 0);
        item.StateFunc(item);
        EXPECT_EQ(item.State, 0);
    }
}

TEST_F(DebugToggles, CreatGlobalInGameDatasMakesTheHudDataOnce) {
    // The command makes the HUD data through the class manager, so the manager and the registered
    // class must exist before the command runs.
    gData.ClassMgr = new ClassManager_Z;
    gData.ClassMgr->RegisterClass("GlobalInGameDatas_G", "InGameDatas", &GlobalInGameDatas_G::NewObject);
    Make(false);
    EXPECT_FALSE(scripts->GetInGameDatas()->IsValid());
    EXPECT_TRUE(Run("CreatGlobalInGameDatas"));
    const GlobalInGameDatas_GHdl made = *scripts->GetInGameDatas();
    EXPECT_TRUE(made.IsValid());
    EXPECT_TRUE(Run("CreatGlobalInGameDatas"));
    // An unchanged handle shows that the second run kept the existing object instead of putting a
    // new one in its place.
    EXPECT_EQ(*scripts->GetInGameDatas(), made);
}

}  // namespace

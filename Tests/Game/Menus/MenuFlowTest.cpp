// The menu flow: the first dialog, set-up and state of each of the 24 menu types, the book's start
// animation before the first dialog, the page turns of the four dialog changes, the book-case
// swap, and the closing that hands the game back (end animation, KillMenu, DeactivateDatas).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/Pack_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Game/Extras/Shop.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Tests/Game/Framework/GameCommandFixture.h"
#include "Tests/Support/TestPaths.h"

namespace {
// A dialog that counts the activations of every dialog of the menu.
s32 gFlowActivations = 0;
// The count is a global because the manager builds the dialogs itself and the test holds none of
// them. A test must zero it before opening a menu.
struct FlowCountedDialog : Dialog_G {
    void DispatchMessages() override {}
    void MenuActivated() override { ++gFlowActivations; }
};

// A manager whose outside dependencies are replaced by fields: a test sets Hud, Multi, AutoSave
// and Counted to choose the answers, then reads Lines, Sounds and the two counters to see what the
// menu did.
struct FlowMenus : MenuManager_G {
    static BaseObject_Z* New() { return new FlowMenus; }
    // Counted is read as a dialog is created, so it has to be set before the menu opens. The
    // counted dialogs ignore the id asked for and carry none of the real dialogs' behaviour.
    Dialog_G* CreateDialog(s32 id) override { return Counted ? new FlowCountedDialog : MenuManager_G::CreateDialog(id); }
    bool Counted = false;
    // The line is recorded and then still passed on, so its effects on the game remain. The prefix
    // keeps immediate and queued lines apart, as in "now stf 1" against "queued stf 1.5".
    void RunLine(const char* line, bool now) override {
        Lines.push_back(std::string(now ? "now " : "queued ") + line);
        MenuManager_G::RunLine(line, now);
    }
    void PlayMenuSound(s32 sound) override { Sounds.push_back(sound); }
    // Hud may be null: the swap test clears it to play a game without a shared HUD.
    GlobalInGameDatas_G* GetSharedHud() override { return Hud; }
    bool IsMultiPlayerMissionParam(s32) override { return Multi; }
    bool IsAutoSaveOn() override { return AutoSave; }
    void CollectAfterSceneryChange() override { ++Collections; }
    void StopAllVibrations() override { ++VibrationStops; }
    bool IsMoviePlaying() override { return false; }
    // Scenery and flag change together, because the manager reports the case through the flag
    // while the object drawn is the scenery itself.
    void BackToBook() {
        SetMenu3DScenery(NEW_Z("Book") Book(this));
        SceneryIsCase = 0;
    }
    // The whole line must match, prefix included, so "stf 1" alone finds nothing where "now stf 1"
    // was recorded.
    s32 Count(const std::string& line) const {
        s32 n = 0;
        for (const std::string& l : Lines) n += l == line;
        return n;
    }
    std::vector<std::string> Lines;
    std::vector<s32> Sounds;
    GlobalInGameDatas_G* Hud = nullptr;
    bool Multi = false, AutoSave = false;
    s32 Collections = 0, VibrationStops = 0;
};

// The shared HUD, recording also the strips' removal of the menus.
struct FlowHud : CommandHudRecorder {
    static BaseObject_Z* New() { return new FlowHud; }
    using CommandHudRecorder::StartStripOff;
    // std::to_string writes six decimals, so a removal at time 0 is recorded as "StripOff
    // 0.000000" followed by the size. The table test matches that beginning and leaves the size
    // open.
    void StartStripOff(f32 t, f32 size, const BaseObject_ZHdl&, s32, u32) override {
        Calls.push_back("StripOff " + std::to_string(t) + " " + std::to_string(size));
    }
};

// Puts a packed script in the script manager, where the menu finds it on loading. It must be
// called before Open. The default text holds just the two markers, so it describes no dialog or
// button.
void KeepFlowScriptCopy(ScriptManager_G& scripts, const std::string& script = "StartMENUDefinition\nEndMENURessourceParsing\n") {
    if (scripts.MenuScript) Z_Free(scripts.MenuScript);
    const char* text = script.c_str();
    // The packer is local and its buffer goes with it, so the packed bytes are copied into a block
    // that the script manager keeps. That block comes from the engine's allocator because the next
    // call releases it with Z_Free.
    Pack_Z pack(static_cast<u32>(std::strlen(text)));
    pack.Pack(reinterpret_cast<const u8*>(text), static_cast<s32>(std::strlen(text)), 0);
    scripts.MenuScript = static_cast<u8*>(Z_ALLOC_ALIGN(pack.GetPackedSize(), "test", 4));
    std::memcpy(scripts.MenuScript, pack.GetPackedData(), pack.GetPackedSize());
    scripts.MenuScriptSize = pack.GetPackedSize();
}
}  // namespace

// Drives a real menu manager frame by frame with a recording HUD. Tests open a menu with Open,
// advance it with Frame or RunUntil, and change the script, Multi, AutoSave or Counted before
// opening.
class MenuFlowTest : public GameCommandTest {
protected:
    void SetUp() override {
        GameCommandTest::SetUp();
        gData.ClassMgr->RegisterClass("FlowMenus", "InGameDatas", &FlowMenus::New);
        PermanentDrawCurError = 0;
        Renderer_Z::ScreenRatio = 4.0f / 3.0f;
        // Opening time and the share of it taken by the first phase: 1.2 s x 0.4 gives 0.48 s for
        // the flight in, and the remaining 0.72 s is the settling. The frame counts below depend
        // on both values.
        ParameterValues[22] = 1.2f;
        ParameterValues[23] = 0.4f;
        Menus = static_cast<FlowMenus*>(gData.ClassMgr->NewObject(Name_Z("FlowMenus")).GetPtr());
        ASSERT_NE(Menus, nullptr);
        gData.ClassMgr->RegisterClass("FlowHud", "BaseObject_Z", &FlowHud::New);
        Hud = static_cast<CommandHudRecorder*>(gData.ClassMgr->NewObject(Name_Z("FlowHud")).GetPtr());
        ASSERT_NE(Hud, nullptr);
        Menus->Hud = Hud;
        KeepFlowScriptCopy(*scripts);
        // The game manager whose shop's cheats the menus read.
        if (!HVBGameMgr_G::GetCurrent()) {
            // Made just when no game manager is current. Otherwise FlowGame stays null and the
            // delete in TearDown does nothing, so a manager from elsewhere is left alone.
            FlowGame = new HVBGameMgr_G;
            FlowGame->Init();
        }
        // The shop may outlive one test, so the cheat is put back to off here before the next one
        // reads it.
        SetFlowCheat(2, false);
    }
    void TearDown() override {
        // The menus go before the HUD because they hold a plain pointer to it.
        if (Menus) gData.ClassMgr->DeleteHandle(Menus->GetHandle());
        if (Hud) gData.ClassMgr->DeleteHandle(Hud->GetHandle());
        // The parameter table is global; values left in it would reach the tests that run
        // afterwards.
        ParameterValues[22] = ParameterValues[23] = 0.0f;
        delete FlowGame;
        FlowGame = nullptr;
        FirstTimeEnteringMManager = 0;
        GameCommandTest::TearDown();
    }
    // Without a current shop this does nothing, so a test that relies on the cheat needs the game
    // manager from SetUp.
    static void SetFlowCheat(s32 id, bool on) {
        if (Shop* shop = Shop::GetCurrent()) shop->GetCheatPurchase(id)->LoadActivated(on);
    }
    HVBGameMgr_G* FlowGame = nullptr;
    // The menu is updated before the console, so the interpreter's turn comes after the menu has
    // queued its lines for the frame. The interpreter may be missing.
    void Frame(f32 dt = 0.02f) {
        Menus->Update(dt);
        if (ConsoleInterp_Z* interp = console.GetInterp()) interp->Update(dt);
    }
    // Loading is spread over frames, and four are allowed for it. Null params means an ordinary
    // opening. A failed assertion leaves this helper, not the test that called it.
    void Open(s32 type, const MenuParams* params = nullptr) {
        Menus->ActiveInGameMenu(0, type, params);
        for (s32 i = 0; i < 4 && Menus->GetState() == MenuManager_G::MENUSTATE_LOADING; ++i) Frame();
        ASSERT_NE(Menus->GetState(), MenuManager_G::MENUSTATE_LOADING);
    }
    // Frames until the state is s (at most n); true when reached.
    bool RunUntil(s32 s, s32 n = 400) {
        // The state is checked before each frame, so a menu already in s returns true without
        // advancing. The default of 400 frames is 8 s of menu time.
        for (s32 i = 0; i < n && Menus->GetState() != s; ++i) Frame();
        return Menus->GetState() == s;
    }
    FlowMenus* Menus = nullptr;
    CommandHudRecorder* Hud = nullptr;
};

TEST_F(MenuFlowTest, EachMenuTypeOpensItsFirstDialogWithItsSetUpAndState) {
    using M = MenuManager_G;
    // One expected opening: the menu type, the two answers given to the manager, then the first
    // dialog (-1 for none), the state after loading, a black background or not, and the case or
    // the book as scenery.
    struct Row {
        s32 Type;
        bool Multi, AutoSave;
        s32 Dialog;
        s32 State;
        bool Black, InCase;
    };
    const s32 O = M::MENUSTATE_OPENING, R = M::MENUSTATE_RUNNING;
    const Row rows[] = {
        {M::MENU_BOOT, false, false, 3, R, true, false},
        {M::MENU_MAIN, false, false, 7, O, false, false},
        {M::MENU_PAUSE, false, false, 36, O, false, false},
        {M::MENU_MISSIONSUCCESS, false, false, 38, O, false, false},
        {M::MENU_MINIGAMESUCCESS, false, false, 40, R, false, false},
        {M::MENU_MINIGAMESUCCESS, true, false, 37, R, false, false},
        {M::MENU_MISSIONFAILED, false, false, 41, O, false, false},
        {M::MENU_GAMEOVER, false, false, 44, R, false, false},
        {M::MENU_TEXTBOX, false, false, 46, R, false, false},
        {M::MENU_EMPTY, false, false, -1, O, false, false},
        {M::MENU_CHANGELEVEL, false, false, 61, O, false, false},
        {M::MENU_TUTORIAL, false, false, 47, R, false, false},
        {M::MENU_SAVE, false, false, 55, O, false, false},
        {M::MENU_SAVE, false, true, 56, R, false, false},
        {M::MENU_OBJECTIVES, false, false, 43, O, false, false},
        {M::MENU_LEVELSUCCESS, false, false, 63, O, false, false},
        {M::MENU_MINIGAMESOLO, false, false, 11, O, false, true},
        {M::MENU_MINIGAMEMULTI, false, false, 18, O, false, true},
        {M::MENU_CHAMPNEXTPLAYER, false, false, 32, R, false, false},
        {M::MENU_CHAMPRESULT, false, false, 34, R, false, false},
        {M::MENU_CHAMPIONSHIP, false, false, 15, O, false, true},
        {M::MENU_STARTCHAMPIONSHIP, false, false, 33, R, false, false},
        {M::MENU_SPLASHSCREEN, false, false, 67, R, true, false},  // the splash screen's own black, no pad check
        {M::MENU_GAMEWON, false, false, 68, R, true, false},
        {M::MENU_ESCTOMAIN, false, false, 57, R, false, false},
        {M::MENU_MISSIONCOLLECT, false, false, 39, O, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.Type << " multi " << r.Multi << " autosave " << r.AutoSave);
        // Both answers steer the choice of dialog, so they are set before Open: a mini-game
        // success opens 40, or 37 with Multi; a save opens 55, or 56 with AutoSave.
        Menus->Multi = r.Multi;
        Menus->AutoSave = r.AutoSave;
        Menus->Lines.clear();
        Hud->Calls.clear();
        // One manager serves every row, so the case left by an earlier row is replaced first. A
        // row with InCase then has to bring the case in by itself.
        if (Menus->IsSceneryCase()) Menus->BackToBook();
        Open(r.Type);
        EXPECT_EQ(Menus->GetNextDialog(), r.Dialog);
        EXPECT_EQ(Menus->GetState(), r.State);
        EXPECT_EQ(Menus->GetBackgroundColor().a, r.Black ? 1.0f : 0.0f);
        EXPECT_EQ(Menus->IsSceneryCase(), r.InCase);
        if (r.InCase) {
            EXPECT_NE(dynamic_cast<Case*>(Menus->GetMenu3DScenery()), nullptr);
        }
        EXPECT_EQ(Menus->MustCheckPad(), r.Type != M::MENU_BOOT && r.Type != M::MENU_SPLASHSCREEN);
        EXPECT_EQ(Menus->Count("now stf 1"), 1);
        // The boot and main menus queue their own fade as a console line; the other types ask the
        // HUD directly, which is why the two are counted in different records.
        const bool front = r.Type == M::MENU_BOOT || r.Type == M::MENU_MAIN;
        EXPECT_EQ(Menus->Count("queued StartFadeFromBlack"), front ? 1 : 0);
        // Other types: a 0.2 s fade from black and the strips removed at once.
        const std::vector<std::string> hudCalls = Hud->Calls;
        s32 fades = 0, strips = 0;
        // Both counts grow in one pass: a true comparison adds 1, and rfind from position 0 tests
        // the beginning of the string.
        for (const std::string& c : hudCalls) fades += c == "FromBlack 0.200000", strips += c.rfind("StripOff 0.000000", 0) == 0;
        // Rows that end on the case expect a second fade from black, so MENU_MINIGAMESOLO gives 2
        // where MENU_PAUSE gives 1.
        EXPECT_EQ(fades, front ? 0 : (r.InCase ? 2 : 1));
        EXPECT_EQ(strips, front ? 0 : 1);
        // Where the state is still OPENING the scenery animation comes first, so the dialog is not
        // expected to open yet. A dialog of -1 cannot be looked up.
        if (r.State == R && r.Dialog >= 0) {
            EXPECT_EQ(Menus->GetDialog(r.Dialog)->GetState(), DIAL_OPENING);
        }
    }
}

TEST_F(MenuFlowTest, EveryActivationTellsAllSeventyTwoDialogsOnce) {
    Menus->Counted = true;
    gFlowActivations = 0;
    Open(MenuManager_G::MENU_PAUSE);
    EXPECT_EQ(gFlowActivations, NB_MENU_DIALOGS);
    for (s32 i = 0; i < 20; ++i) Frame();
    // Twenty more frames leave the count as it was: the activation belongs to the opening, not to
    // the update.
    EXPECT_EQ(gFlowActivations, NB_MENU_DIALOGS);
}

// The disc's script declares no block for the in-game save (56) nor the quit-to-main box (57): they
// know their ids all the same, as every dialog the menu builds does.
TEST_F(MenuFlowTest, EveryDialogKnowsItsIdWithOrWithoutAScriptBlock) {
    std::ifstream in(std::string(TB_SOURCE_DIR) + "/Data/disc/Resrce.vsc", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The test rests on this block being absent; if the script gained one, dialog 56 could take
    // its id from there and the check would prove nothing.
    ASSERT_EQ(text.str().find("MENUDialog SAVEINGAME "), std::string::npos);
    KeepFlowScriptCopy(*scripts, text.str());
    Open(MenuManager_G::MENU_SAVE);
    for (s32 i = 0; i < NB_MENU_DIALOGS; ++i) {
        ASSERT_NE(Menus->GetDialog(i), nullptr) << i;
        EXPECT_EQ(Menus->GetDialog(i)->GetId(), i) << i;
    }
}

TEST_F(MenuFlowTest, ThePauseMenuOpensWithBackGameSelected) {
    std::ifstream in(std::string(TB_SOURCE_DIR) + "/Data/disc/Resrce.vsc", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that cannot be opened leaves an empty text, which is caught here instead of showing
    // up later as a missing selection.
    ASSERT_FALSE(text.str().empty());
    KeepFlowScriptCopy(*scripts, text.str());
    Open(MenuManager_G::MENU_PAUSE);
    Dialog_G* pause = Menus->GetDialog(36);
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(pause->GetSelectedButton(), nullptr);
    EXPECT_EQ(pause->GetSelectedButton()->GetId(), 426);  // BACKGAME
}

TEST_F(MenuFlowTest, MainMenuTheBookOpensThenThePagesTurnForwardAndBackThenTheMenuClosesAndHandsTheGameBack) {
    using M = MenuManager_G;
    Open(M::MENU_MAIN);
    ASSERT_EQ(Menus->GetState(), M::MENUSTATE_OPENING);
    EXPECT_EQ(Menus->Sounds, std::vector<s32>{5});  // the book opens
    Dialog_G* main = Menus->GetDialog(7);
    // The book's start animation lasts 1.2 s; the dialog opens on the next frame.
    s32 frames = 0;
    while (Menus->GetState() == M::MENUSTATE_OPENING && frames < 200) Frame(), ++frames;
    EXPECT_EQ(frames, 61);  // 1.2 s of 0.02 s frames, then the call that opens the dialog
    EXPECT_EQ(Menus->GetState(), M::MENUSTATE_RUNNING);
    EXPECT_EQ(main->GetState(), DIAL_OPENING);
    // 12 frames are 0.24 s, enough for the dialog to finish opening and take the focus.
    for (s32 i = 0; i < 12; ++i) Frame();
    EXPECT_EQ(main->GetState(), DIAL_FOCUSED);
    // Forward: the dialog closes (0.2 s), the page turns (0.366 s, sound 5, animation 323).
    Menus->Sounds.clear();
    // The last argument gives the direction: false goes forward and records the dialog left as the
    // previous one, true goes back and leaves the previous dialog alone.
    Menus->ChangeDialog(main, 48, false);
    EXPECT_EQ(Menus->GetState(), M::MENUSTATE_WAITCLOSE);
    ASSERT_TRUE(RunUntil(M::MENUSTATE_PAGETURN));
    EXPECT_EQ(Menus->Sounds, std::vector<s32>{5});
    EXPECT_EQ(Menus->GetMenu3DScenery()->GetPlayingAnim(), 323);
    frames = 0;
    while (Menus->GetState() == M::MENUSTATE_PAGETURN && frames < 100) Frame(), ++frames;
    // 18 frames reach 0.36 s, just short of the turn's end; the 19th passes it at 0.38 s.
    EXPECT_EQ(frames, 19);  // 0.366 s at 0.02 s a frame
    EXPECT_EQ(Menus->GetMenu3DScenery()->GetPlayingAnim(), 1);
    Dialog_G* options = Menus->GetDialog(48);
    EXPECT_EQ(options->GetState(), DIAL_OPENING);
    EXPECT_EQ(options->GetPreviousDialog(), 7);
    for (s32 i = 0; i < 12; ++i) Frame();
    // Back: the backward page turn, and the main menu keeps its previous dialog.
    main->SetPreviousDialog(-1);
    Menus->ChangeDialog(options, 7, true);
    EXPECT_EQ(Menus->GetPageTurnAnim(), 324);
    ASSERT_TRUE(RunUntil(M::MENUSTATE_PAGETURN));
    EXPECT_EQ(Menus->GetMenu3DScenery()->GetPlayingAnim(), 324);
    // The backward animation serves one turn: once it has started, the next turn is set to forward
    // again.
    EXPECT_EQ(Menus->GetPageTurnAnim(), 323);
    ASSERT_TRUE(RunUntil(M::MENUSTATE_RUNNING));
    EXPECT_EQ(main->GetPreviousDialog(), -1);
    for (s32 i = 0; i < 12; ++i) Frame();
    // Closing with the shop's fast-game cheat on.
    SetFlowCheat(2, true);
    // Paused by hand, so that the check after the closing shows the menu itself lifting the pause.
    console.EnableFlag(CONSOLE_PAUSED);
    Menus->FinishMenu();
    EXPECT_FALSE(Menus->MustCheckPad());
    EXPECT_EQ(main->GetState(), DIAL_CLOSING);
    // The closing has two stages: the dialog closes first, then the book's end animation runs
    // before the menu is killed. Waiting for both states in turn checks that order.
    ASSERT_TRUE(RunUntil(M::MENUSTATE_CLOSING));
    ASSERT_TRUE(RunUntil(M::MENUSTATE_KILLED));
    EXPECT_FALSE(Menus->IsActive());
    EXPECT_FALSE(Menus->GetMenu3DScenery()->GetObject().Visible);
    EXPECT_FALSE(console.IsFlagEnable(CONSOLE_PAUSED));
    EXPECT_EQ(Menus->Count("queued RemoveAllDialogs"), 1);
    EXPECT_EQ(Menus->Count("queued stf 1.5"), 1);
}

TEST_F(MenuFlowTest, TheSwapClosesTheBookFadesToBlackBuildsTheCaseAndOpensTheExtras) {
    using M = MenuManager_G;
    Open(M::MENU_MAIN);
    ASSERT_TRUE(RunUntil(M::MENUSTATE_RUNNING));
    for (s32 i = 0; i < 12; ++i) Frame();
    Dialog_G* main = Menus->GetDialog(7);
    Hud->FadeState = 0;  // the screen clear: no fade
    Hud->FadeLevel = 0.0f;
    // The swap is started by hand: the old dialog is named and set closing before SWAPWAIT, the
    // state that waits for it to close.
    Menus->SetOldDialog(main);
    main->ChangeState(DIAL_CLOSING);
    Menus->ChangeState(M::MENUSTATE_SWAPWAIT);
    ASSERT_TRUE(RunUntil(M::MENUSTATE_SWAPCLOSE));
    // Cleared after the book starts closing, so the last call read below is the swap's own fade.
    Hud->Calls.clear();
    ASSERT_TRUE(RunUntil(M::MENUSTATE_SWAPFADE));
    ASSERT_FALSE(Hud->Calls.empty());
    EXPECT_EQ(Hud->Calls.back(), "ToBlack 0.200000");
    // The fade holds the swap until the screen is black.
    for (s32 i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Menus->GetState(), M::MENUSTATE_SWAPFADE);
    // The test plays the end of the fade itself by setting the recorder to a full black, which
    // lets the swap go on.
    Hud->FadeState = 1;
    Hud->FadeLevel = 1.0f;
    Frame();
    Frame();
    EXPECT_EQ(Menus->GetState(), M::MENUSTATE_OPENING);
    EXPECT_TRUE(Menus->IsSceneryCase());
    EXPECT_NE(dynamic_cast<Case*>(Menus->GetMenu3DScenery()), nullptr);
    EXPECT_EQ(Menus->Collections, 1);
    EXPECT_EQ(Menus->GetNextDialog(), 10);
    ASSERT_TRUE(RunUntil(M::MENUSTATE_RUNNING));
    EXPECT_EQ(Menus->GetDialog(10)->GetState(), DIAL_OPENING);
    // Back to the book without a shared HUD: the swap goes on as if the screen were black.
    Menus->Hud = nullptr;
    for (s32 i = 0; i < 12; ++i) Frame();
    // The same steps in the other direction: from the case the swap returns to the book and ends
    // on dialog 7 instead of 10.
    Menus->SetOldDialog(Menus->GetDialog(10));
    Menus->GetDialog(10)->ChangeState(DIAL_CLOSING);
    Menus->ChangeState(M::MENUSTATE_SWAPWAIT);
    ASSERT_TRUE(RunUntil(M::MENUSTATE_OPENING));
    EXPECT_FALSE(Menus->IsSceneryCase());
    ASSERT_TRUE(RunUntil(M::MENUSTATE_RUNNING));
    EXPECT_EQ(Menus->GetNextDialog(), 7);
}

TEST_F(MenuFlowTest, AnEmptyMenuShowsOnlyTheSceneryAndTwoClosingDialogsRestartTheEndAnimationTwice) {
    using M = MenuManager_G;
    Open(M::MENU_EMPTY);
    ASSERT_TRUE(RunUntil(M::MENUSTATE_RUNNING));
    for (s32 i = 0; i < NB_MENU_DIALOGS; ++i) EXPECT_EQ(Menus->GetDialog(i)->GetState(), DIAL_HIDDEN) << i;
    // Two dialogs shown, closing 0.1 s apart.
    Menus->GetDialog(36)->ChangeState(DIAL_FOCUSED);
    Menus->FinishMenu();
    Frame();
    Frame();
    Frame();
    Frame();
    Frame();
    // Five frames after the first dialog began closing, this one starts its own 0.2 s: the first
    // ends at about 0.2 s and the second at about 0.3 s.
    Menus->GetDialog(43)->ChangeState(DIAL_CLOSING);
    ASSERT_TRUE(RunUntil(M::MENUSTATE_CLOSING, 20));
    // Drops the sound of the first end animation, so the one found after the six frames (0.12 s,
    // longer than the gap) comes from the restart.
    Menus->Sounds.clear();
    for (s32 i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(Menus->GetState(), M::MENUSTATE_CLOSING);
    EXPECT_EQ(Menus->Sounds, std::vector<s32>{5});  // the second dialog's end restarted it
    ASSERT_TRUE(RunUntil(M::MENUSTATE_KILLED, 40));
}

TEST_F(MenuFlowTest, APauseAskedByTheSecondPlayerListensToSlotOneOnly) {
    const MenuParams second(0, -1, -1, 1);
    Open(MenuManager_G::MENU_PAUSE, &second);
    EXPECT_FALSE(Menus->GetPlayerPadUsed(0));
    EXPECT_TRUE(Menus->GetPlayerPadUsed(1));
    // Opened again without params on the same manager: slot 0 must come back and slot 1 must be
    // dropped, so nothing of the second player's pause remains.
    Open(MenuManager_G::MENU_PAUSE);
    EXPECT_TRUE(Menus->GetPlayerPadUsed(0));
    EXPECT_FALSE(Menus->GetPlayerPadUsed(1));
    // One stop for each of the two openings.
    EXPECT_EQ(Menus->VibrationStops, 2);
}

TEST_F(MenuFlowTest, ClosingWhileAPackedFileOpensLeavesTheConsolePaused) {
    Open(MenuManager_G::MENU_PAUSE);
    console.EnableFlag(CONSOLE_PAUSED);
    gData.ClassMgr->SetBigFileOpened(true);
    Menus->KillMenu();
    // Reset before the checks because the class manager is shared, and the fixture still has
    // objects to delete through it.
    gData.ClassMgr->SetBigFileOpened(false);
    // KillMenu normally lifts the pause, as the main menu's closing shows; with a packed file open
    // it leaves the flag set.
    EXPECT_TRUE(console.IsFlagEnable(CONSOLE_PAUSED));
    EXPECT_EQ(Menus->Count("queued stf 1.5"), 0);
}

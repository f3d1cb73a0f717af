// The menu manager: its life cycle, the building of its dialogs by the menu script (from the disc
// or the packed copy), its update and draw order, the cursor, the draw ratio, the style tables and
// the parameters of a menu request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "Engine/Core/Pack_Z.h"
#include "Engine/Core/UnPack_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuParamsRead.h"
#include "Game/Menus/MenuScriptCommands.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Game/Framework/GameCommandFixture.h"
#include "Tests/Support/InputRecorder.h"

namespace {
// Every MenuLogDialog appends to this one list in call order, so comparing the whole list checks
// both which dialogs were reached and in what sequence. SetUp empties it, and tests empty it again
// after opening a menu, because the opening frames may already have logged updates.
std::vector<std::string> gMenuLog;

// A dialog that says when it is updated and drawn.
struct MenuLogDialog : Dialog_G {
    // Made keeps the id given to CreateDialog, so a log line can name its dialog without asking
    // the manager for it.
    explicit MenuLogDialog(s32 id) : Made(id) {}
    void DispatchMessages() override {}
    void Update(f32 dt) override {
        gMenuLog.push_back("update " + std::to_string(Made));
        Dialog_G::Update(dt);
    }
    void DrawDialog(const Viewport_Z* vp, DrawParam& p) override {
        gMenuLog.push_back("draw " + std::to_string(Made));
        Dialog_G::DrawDialog(vp, p);
    }
    s32 Made;
};

// One recorded DrawInterfaceIcon call. The texture is kept as its name's ID, so tests compare it
// with Name_Z("...").GetID().
struct MenuIcon {
    u32 Texture;
    f32 X1, Y1, X2, Y2, Depth;
    Color C;
};

// The manager with its outside contacts replaced: icons are recorded instead of drawn, which lets
// tests call Draw with a null viewport, and the pointer, the movie state and the near clip come
// from plain fields that a test sets.
struct MenusUnderTest : MenuManager_G {
    // The class manager calls this factory from NewObject, so the object gets a handle and has to
    // be deleted through that handle, not with delete.
    static BaseObject_Z* New() { return new MenusUnderTest; }
    void DrawInterfaceIcon(const Viewport_Z*, const Name_Z& texture, f32 x1, f32 y1, f32 x2, f32 y2, f32 depth,
                           const Color& c) override {
        Icons.push_back({texture.GetID(), x1, y1, x2, y2, depth, c});
    }
    bool ReadPointer(s32& pad, Vec2f& pos) override {
        pad = PointerPad;
        pos = PointerPos;
        // A negative PointerPad means that no remote points at the screen; pad and pos are filled
        // in all the same, and the false result is what tells the caller.
        return PointerPad >= 0;
    }
    bool IsMoviePlaying() override { return Movie; }
    Dialog_G* CreateDialog(s32 id) override {
        // The choice is made when a dialog is created, so Logging has to be set before the update
        // that builds the dialogs. Setting it later leaves the existing dialogs as they are.
        if (Logging) return new MenuLogDialog(id);
        return MenuManager_G::CreateDialog(id);
    }
    f32 GetCameraNearClip() override { return NearClip; }
    s32 GroupOf() const { return GetGroup(); }
    std::vector<MenuIcon> Icons;
    s32 PointerPad = -1;
    Vec2f PointerPos = Vec2f(0.0f, 0.0f);
    bool Movie = false, Logging = false;
    f32 NearClip = -1.0f;
};

// The menu script as the packed copy holds it.
void KeepMenuScriptCopy(ScriptManager_G& scripts, const char* text) {
    Pack_Z pack(static_cast<u32>(std::strlen(text)));
    pack.Pack(reinterpret_cast<const u8*>(text), static_cast<s32>(std::strlen(text)), 0);
    // A failed ASSERT returns from this helper only, and the calling test goes on with MenuScript
    // unchanged.
    ASSERT_GT(pack.GetPackedSize(), 0u);
    // The packed bytes are copied into a block of their own, because the local packer ends with
    // this function while the script manager keeps the pointer for later activations.
    scripts.MenuScript = static_cast<u8*>(Z_ALLOC_ALIGN(pack.GetPackedSize(), "test", 4));
    std::memcpy(scripts.MenuScript, pack.GetPackedData(), pack.GetPackedSize());
    scripts.MenuScriptSize = pack.GetPackedSize();
}

// Counts matches that may overlap, since the search resumes one character after each hit: "aa"
// occurs twice in "aaa". A null haystack gives 0. The needle must not be empty.
s32 CountText(const char* haystack, const char* needle) {
    s32 n = 0;
    for (const char* p = haystack ? std::strstr(haystack, needle) : nullptr; p; p = std::strstr(p + 1, needle)) ++n;
    return n;
}
}  // namespace

// Gives each test a fresh manager made by the class manager, and puts the globals that the menu
// reads back to known values before and after, so that no test depends on the one that ran before
// it.
class MenuManagerTest : public GameCommandTest {
protected:
    void SetUp() override {
        GameCommandTest::SetUp();
        // The class has to be registered before NewObject can make it by name.
        gData.ClassMgr->RegisterClass("MenusUnderTest", "InGameDatas", &MenusUnderTest::New);
        gMenuLog.clear();
        PermanentDrawCurError = 0;
        Renderer_Z::ScreenRatio = 4.0f / 3.0f;
        Menus = static_cast<MenusUnderTest*>(gData.ClassMgr->NewObject(Name_Z("MenusUnderTest")).GetPtr());
        ASSERT_NE(Menus, nullptr);
    }
    void TearDown() override {
        // A test may delete the manager itself, and must then set Menus to null so that it is not
        // deleted a second time here.
        if (Menus) gData.ClassMgr->DeleteHandle(Menus->GetHandle());
        PermanentDrawCurError = 0;
        Renderer_Z::ScreenRatio = 4.0f / 3.0f;
        FirstTimeEnteringMManager = 0;
        GameCommandTest::TearDown();
    }
    // One frame: the manager, then the console's script reader.
    void Frame(f32 dt = 0.02f) {
        // The order matters: a script that the manager hands to the console in its update is read
        // in the same frame, but the manager only notices the end of that script in its next
        // update.
        Menus->Update(dt);
        if (ConsoleInterp_Z* interp = console.GetInterp()) interp->Update(dt);
    }
    // The console's message buffer accumulates, so a count that stays at 1 over many frames shows
    // that the report was made once and not once per frame.
    s32 Reports() const { return CountText(console.GetMessageBuffer(), "Resrce.vsc ended without"); }
    s32 NbDialogs() const {
        s32 n = 0;
        for (s32 i = 0; i < NB_MENU_DIALOGS; ++i) n += Menus->GetDialog(i) != nullptr;
        return n;
    }
    // The menu built and its script run from a packed copy that ends its pass.
    void OpenWithScript(s32 type, const MenuParams* params = nullptr) {
        KeepMenuScriptCopy(*scripts, "StartMENUDefinition\nEndMENURessourceParsing\n");
        Menus->ActiveInGameMenu(0, type, params);
        // The second frame builds the dialogs and runs the script, and the third lets the manager
        // leave the loading state. The limit of four frames keeps a script that never ends from
        // looping forever.
        for (s32 i = 0; i < 4 && Menus->GetState() == MenuManager_G::MENUSTATE_LOADING; ++i) Frame();
        ASSERT_NE(Menus->GetState(), MenuManager_G::MENUSTATE_LOADING);
    }

    // Not owned through this pointer: the object belongs to the class manager and is released by
    // its handle.
    MenusUnderTest* Menus = nullptr;
};

TEST_F(MenuManagerTest, InitSetsGroupSceneryPadsAndCursorAndOnlyTheFirstManagerKeepsItsHideRequest) {
    EXPECT_EQ(Menus->GroupOf(), 20);
    EXPECT_NE(dynamic_cast<Book*>(Menus->GetMenu3DScenery()), nullptr);
    EXPECT_TRUE(Menus->GetPlayerPadUsed(0));
    EXPECT_FALSE(Menus->GetPlayerPadUsed(1));
    EXPECT_FALSE(Menus->GetPlayerPadUsed(2));
    EXPECT_FALSE(Menus->GetPlayerPadUsed(3));
    EXPECT_TRUE(Menus->IsCursorHidden());
    EXPECT_EQ(NbDialogs(), 0);
    EXPECT_EQ(FirstTimeEnteringMManager, 0);

    // The flag is raised by hand so that the next Init counts as the first. That Init keeps the
    // earlier HideMouse and clears the flag, so the second manager's Init drops the same request.
    FirstTimeEnteringMManager = 1;
    auto* first = new MenusUnderTest;
    first->HideMouse();
    first->Init();
    EXPECT_TRUE(first->IsHideMouse());
    EXPECT_EQ(FirstTimeEnteringMManager, 0);
    auto* later = new MenusUnderTest;
    later->HideMouse();
    later->Init();
    EXPECT_FALSE(later->IsHideMouse());
    // These two were made with new and not by the class manager, so they are deleted directly.
    delete first;
    delete later;
}

TEST_F(MenuManagerTest, ActivationTakesViewportSixCopiesTheParametersAndDrawsNothingWhileLoading) {
    console.EnableFlag(CONSOLE_PAUSED);
    const MenuParams asked(7, 1, 2, 1);
    // The first argument does not choose the viewport: 2 is passed here and 0 further down, and
    // the manager is on viewport 6 both times.
    Menus->ActiveInGameMenu(2, MenuManager_G::MENU_PAUSE, &asked);
    EXPECT_EQ(currentMenuManager, Menus);
    EXPECT_TRUE(Menus->IsActive());
    EXPECT_EQ(Menus->GetViewport(), 6);
    EXPECT_EQ(Menus->GetCurrentMenu(), MenuManager_G::MENU_PAUSE);
    EXPECT_EQ(Menus->GetMenuParams()->Words[0], 7);
    EXPECT_EQ(Menus->GetMenuParams()->Words[3], 1);
    EXPECT_TRUE(Menus->WasConsolePaused());
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_LOADING);
    EXPECT_TRUE(Menus->IsLoading());
    EXPECT_FALSE(Menus->AreRessourcesParsed());
    // An opaque background would normally give one icon, so the empty list after Draw proves that
    // loading suppresses it.
    Menus->SetBackgroundColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    Menus->Draw(nullptr);
    EXPECT_TRUE(Menus->Icons.empty());

    // The manager remembers the console's pause flag at the moment of activation, so the flag has
    // to change before the second call for WasConsolePaused to answer differently.
    console.DisableFlag(CONSOLE_PAUSED);
    Menus->ActiveInGameMenu(0, MenuManager_G::MENU_MAIN, nullptr);
    EXPECT_EQ(Menus->GetViewport(), 6);
    // Null parameters do not keep the previous request's words (7, 1, 2, 1). All four go back to
    // these values, compared as one block.
    const s32 reset[4] = {0, -1, -1, -1};
    EXPECT_EQ(std::memcmp(Menus->GetMenuParams()->Words, reset, sizeof reset), 0);
    EXPECT_FALSE(Menus->WasConsolePaused());
}

TEST_F(MenuManagerTest, TheSecondUpdateBuildsTheSeventyTwoDialogsOfTheirClassesAndRunsTheScriptFromTheDisc) {
    console.EnableFlag(CONSOLE_PAUSED);
    Menus->ActiveInGameMenu(6, MenuManager_G::MENU_MAIN, nullptr);
    Frame();
    EXPECT_EQ(NbDialogs(), 0);
    EXPECT_TRUE(console.IsFlagEnable(CONSOLE_PAUSED));
    Frame();
    ASSERT_EQ(NbDialogs(), 72);
    for (s32 i = 0; i < NB_MENU_DIALOGS; ++i) {
        Dialog_G* d = Menus->GetDialog(i);
        // A second dialog of the same id serves only to compare types. typeid on the dereferenced
        // pointers gives the dynamic class, so a wrong class for an id shows up even though both
        // are held as Dialog_G.
        Dialog_G* fresh = NewMenuDialog(i);
        EXPECT_EQ(typeid(*d), typeid(*fresh)) << i;
        delete fresh;
        EXPECT_EQ(d->GetMenuManager(), Menus) << i;
        EXPECT_EQ(d->GetState(), DIAL_HIDDEN) << i;
        EXPECT_EQ(Menus->GetDialogId(d), i);
    }
    EXPECT_EQ(typeid(*Menus->GetDialog(0)), typeid(Dialog_PROFILES));
    EXPECT_EQ(typeid(*Menus->GetDialog(71)), typeid(Dialog_ALERT));
    EXPECT_EQ(Menus->GetDialog(72), nullptr);
    EXPECT_EQ(Menus->GetDialog(-1), nullptr);
    EXPECT_EQ(Menus->GetDialogId(nullptr), -1);
    // The console reads its script now: not paused, and without a disc the file is missing.
    EXPECT_FALSE(console.IsFlagEnable(CONSOLE_PAUSED));
    EXPECT_EQ(Reports(), 1);
    // Ten more frames must not repeat the report, and with no script end the menu stays in its
    // loading state.
    for (s32 i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_LOADING);
    // Removing the dialogs leaves the loading state alone; only the table is emptied.
    Menus->RemoveAllDialogs();
    EXPECT_EQ(NbDialogs(), 0);
    EXPECT_TRUE(Menus->IsLoading());
}

TEST_F(MenuManagerTest, ThePackedCopyRunsInTheSameFrameAndTheFirstDialogOpensWhenItEnds) {
    console.EnableFlag(CONSOLE_PAUSED);
    KeepMenuScriptCopy(*scripts, "StartMENUDefinition\nEndMENURessourceParsing\n");
    const u8* copy = scripts->MenuScript;
    Menus->ActiveInGameMenu(6, MenuManager_G::MENU_BOOT, nullptr);
    // Update is called directly instead of Frame, so the console's reader does not run yet and the
    // handed-over script can be seen waiting as one file before it is run by hand.
    Menus->Update(0.02f);
    Menus->Update(0.02f);
    ASSERT_EQ(NbDialogs(), 72);
    ASSERT_NE(console.GetInterp(), nullptr);
    EXPECT_EQ(console.GetInterp()->GetNbFiles(), 1);  // handed to the console in the same frame
    console.GetInterp()->Update(0.02f);
    EXPECT_TRUE(Menus->AreRessourcesParsed());
    EXPECT_EQ(scripts->MenuScript, copy);  // the pass kept the copy it found
    // The script's last command only marks the resources as parsed. The change of state, the first
    // dialog and the restored pause flag all wait for the manager's next update.
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_LOADING);
    Menus->Update(0.02f);
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_RUNNING);
    EXPECT_FALSE(Menus->IsLoading());
    EXPECT_TRUE(console.IsFlagEnable(CONSOLE_PAUSED));  // set back: it was set at activation
    EXPECT_EQ(Menus->GetDialog(3)->GetState(), DIAL_OPENING);  // MENU_BOOT opens STARTLANG at once
    EXPECT_EQ(Menus->GetBackgroundColor().a, 1.0f);
    EXPECT_EQ(Reports(), 0);
}

TEST_F(MenuManagerTest, TheFirstPassKeepsAPackedCopyThatTheNextActivationRuns) {
    const char* text = "StartMENUDefinition\nEndMENURessourceParsing\n";
    Menus->ActiveInGameMenu(6, MenuManager_G::MENU_MAIN, nullptr);
    Frame();
    Frame();
    // The disc's file, read by the console: here its text as the console holds it.
    console.InterpFileBuffer(text, static_cast<s32>(std::strlen(text)));
    console.GetInterp()->Update(0.02f);
    ASSERT_NE(scripts->MenuScript, nullptr);
    // The kept copy is unpacked and compared with the text. The string is built from the unpacked
    // size, so the data needs no terminating zero.
    UnPack_Z unpack(scripts->MenuScript, scripts->MenuScriptSize);
    ASSERT_TRUE(unpack.IsValid());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(unpack.GetUnPackedData()), unpack.GetUnPackedSize()), text);
    Frame();
    EXPECT_NE(Menus->GetState(), MenuManager_G::MENUSTATE_LOADING);

    // The second activation has no disc text supplied, so it can only leave loading by running the
    // copy kept above. MENU_PAUSE then goes through OPENING with dialog 36 next, whereas MENU_BOOT
    // goes straight to RUNNING.
    Menus->ActiveInGameMenu(6, MenuManager_G::MENU_PAUSE, nullptr);
    for (s32 i = 0; i < 4 && Menus->GetState() == MenuManager_G::MENUSTATE_LOADING; ++i) Frame();
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_OPENING);
    EXPECT_EQ(Menus->GetNextDialog(), 36);
}

TEST_F(MenuManagerTest, AScriptCutBeforeItsLastLineIsReportedOnceAndTheMenuKeepsLoading) {
    Menus->Logging = true;
    // The text lacks EndMENURessourceParsing, so the reader reaches its end without the resources
    // being marked as parsed.
    KeepMenuScriptCopy(*scripts, "StartMENUDefinition\nMENUDEBug\n");
    Menus->ActiveInGameMenu(6, MenuManager_G::MENU_MAIN, nullptr);
    for (s32 i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Reports(), 1);
    // The shorter text matches any message that mentions the script file, so a count of 1 also
    // rules out a second, differently worded report.
    EXPECT_EQ(CountText(console.GetMessageBuffer(), "Resrce.vsc"), 1);
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_LOADING);
    EXPECT_TRUE(Menus->IsDebug());  // the lines it had ran
    EXPECT_EQ(NbDialogs(), 72);
    EXPECT_TRUE(gMenuLog.empty());  // no dialog is updated before the script has ended
    Menus->Draw(nullptr);
    EXPECT_TRUE(Menus->Icons.empty());
}

TEST_F(MenuManagerTest, ADamagedPackedCopyIsReportedDroppedAndTheDiscFileReadInstead) {
    // 16 bytes announced, then a group of back-references before anything was produced.
    static const u8 kGarbage[12] = {0x10, 0, 0, 0, 0x0C, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // The block comes from the same allocator as in KeepMenuScriptCopy, because the manager drops
    // it: the pointer and the size must both be cleared afterwards.
    scripts->MenuScript = static_cast<u8*>(Z_ALLOC_ALIGN(sizeof kGarbage, "test", 4));
    std::memcpy(scripts->MenuScript, kGarbage, sizeof kGarbage);
    scripts->MenuScriptSize = sizeof kGarbage;
    Menus->ActiveInGameMenu(6, MenuManager_G::MENU_PAUSE, nullptr);
    Frame();
    Frame();
    EXPECT_EQ(CountText(console.GetMessageBuffer(), "packed copy is damaged"), 1);
    EXPECT_EQ(scripts->MenuScript, nullptr);
    EXPECT_EQ(scripts->MenuScriptSize, 0u);
    EXPECT_EQ(Reports(), 1);  // no disc here: the file is missing too
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_LOADING);
}

TEST_F(MenuManagerTest, UpdateFreezesOnAnErrorScreenAndUpdatesTheAlertAloneInAlertMode) {
    Menus->Logging = true;
    OpenWithScript(MenuManager_G::MENU_PAUSE);
    gMenuLog.clear();
    const s32 frames = Menus->GetStateFrames();
    // Any error screen value other than 0 should stop the whole update: the state's frame counter
    // stands still and no dialog is reached. Back at 0, all 72 are updated in id order.
    PermanentDrawCurError = 3;
    Frame();
    EXPECT_EQ(Menus->GetStateFrames(), frames);
    EXPECT_TRUE(gMenuLog.empty());
    PermanentDrawCurError = 0;
    Frame();
    ASSERT_EQ(gMenuLog.size(), 72u);
    for (s32 i = 0; i < 72; ++i) EXPECT_EQ(gMenuLog[i], "update " + std::to_string(i));
    gMenuLog.clear();
    Menus->SetAlertOnlyMode(1);
    Frame();
    EXPECT_EQ(gMenuLog, std::vector<std::string>{"update 71"});
}

TEST_F(MenuManagerTest, DrawShowsBackgroundThenShownDialogsInIdOrderThenTheCursor) {
    Menus->Logging = true;
    OpenWithScript(MenuManager_G::MENU_PAUSE);
    // The dialogs are shown in a mixed order on purpose, so that the drawn order 0, 36, 69, 70, 71
    // can only come from their ids. Dialogs still hidden must not appear in the log.
    for (s32 id : {71, 0, 69, 36, 70}) Menus->GetDialog(id)->ChangeState(DIAL_FOCUSED);
    gMenuLog.clear();
    Menus->Icons.clear();
    Menus->Draw(nullptr);
    EXPECT_EQ(gMenuLog, (std::vector<std::string>{"draw 0", "draw 36", "draw 69", "draw 70", "draw 71"}));
    EXPECT_TRUE(Menus->Icons.empty());  // no background alpha, cursor still hidden

    Menus->SetBackgroundColor(Color(0.1f, 0.2f, 0.3f, 0.5f));
    Menus->Icons.clear();
    Menus->Draw(nullptr);
    ASSERT_EQ(Menus->Icons.size(), 1u);
    EXPECT_EQ(Menus->Icons[0].Texture, Name_Z("INT_WHITE").GetID());
    EXPECT_EQ(Menus->Icons[0].Depth, 0.05f);
    EXPECT_EQ(Menus->Icons[0].X2, static_cast<f32>(Menus->VpW));
    EXPECT_EQ(Menus->Icons[0].Y2, static_cast<f32>(Menus->VpH));
    EXPECT_EQ(Menus->Icons[0].C.b, 0.3f);
    // The background's depth follows the camera's near clip once that is farther than 0.05: with
    // -1 it was 0.05, with 0.2 it becomes 0.2.
    Menus->NearClip = 0.2f;
    Menus->Icons.clear();
    Menus->Draw(nullptr);
    EXPECT_EQ(Menus->Icons[0].Depth, 0.2f);

    // Every remote's pointer camera goes off, also while a movie plays, when nothing is drawn.
    InputRecorder input;
    gData.InputMgr = &input;
    // The mode is switched off first, so the true value found on each pad at the end must come
    // from Draw.
    input.SetEcoMode(-1, false);
    Menus->Movie = true;
    gMenuLog.clear();
    Menus->Icons.clear();
    Menus->Draw(nullptr);
    // The recorder is local to this test, so the global pointer is cleared before it goes out of
    // scope.
    gData.InputMgr = nullptr;
    EXPECT_TRUE(gMenuLog.empty());
    EXPECT_TRUE(Menus->Icons.empty());
    for (s32 pad = 0; pad < 4; ++pad) EXPECT_TRUE(input.GetDevice(pad)->Eco) << pad;
}

TEST_F(MenuManagerTest, TheCursorFollowsTheHideRequestTwentyDrawnFramesLate) {
    OpenWithScript(MenuManager_G::MENU_PAUSE);
    Menus->UnHideMouse();
    Menus->PointerPad = 0;
    Menus->PointerPos = Vec2f(0.25f, 0.5f);
    const f32 w = static_cast<f32>(Menus->VpW), h = static_cast<f32>(Menus->VpH);
    s32 drawn = 0;
    // Counts the draws until the cursor's state changes; the limit of 40 ends the loop if it never
    // does. The single icon afterwards shows that the twentieth draw already draws the cursor.
    for (; drawn < 40 && Menus->IsCursorHidden(); ++drawn) Menus->Draw(nullptr);
    EXPECT_EQ(drawn, 20);
    ASSERT_EQ(Menus->Icons.size(), 1u);
    const MenuIcon& c = Menus->Icons[0];
    EXPECT_EQ(c.Texture, Name_Z("WII_CURSEUR1").GetID());
    // The pointer is a fraction of the viewport: on a width of 640, 0.25 would put the left edge
    // at 160. The 48 by 48 size is in pixels and does not scale.
    EXPECT_EQ(c.X1, 0.25f * w);
    EXPECT_EQ(c.Y1, 0.5f * h);
    EXPECT_EQ(c.X2 - c.X1, 48.0f);
    EXPECT_EQ(c.Y2 - c.Y1, 48.0f);
    EXPECT_EQ(c.Depth, 0.05f);
    EXPECT_EQ(c.C.r, 0.5f);
    Menus->PointerPad = 1;
    Menus->Icons.clear();
    Menus->Draw(nullptr);
    EXPECT_EQ(Menus->Icons.at(0).Texture, Name_Z("WII_CURSEUR2").GetID());
    // Without a pointer the cursor is still drawn, but at -1000 viewport widths and heights, far
    // outside the picture.
    Menus->PointerPad = -1;
    Menus->Icons.clear();
    Menus->Draw(nullptr);
    EXPECT_EQ(Menus->Icons.at(0).X1, -1000.0f * w);
    EXPECT_EQ(Menus->Icons.at(0).Y1, -1000.0f * h);

    Menus->HideMouse();
    for (drawn = 0; drawn < 40 && !Menus->IsCursorHidden(); ++drawn) Menus->Draw(nullptr);
    EXPECT_EQ(drawn, 20);
}

TEST_F(MenuManagerTest, DrawRatioOfFourThirdsFiveFourthsAndSixteenNinthsViewports) {
    struct Case {
        s32 W, H;
        f32 Screen, Ratio;
    };
    // On a 4/3 screen the ratio is the viewport's shape divided by 4/3: 600/480 is 1.25, and 1.25
    // / (4/3) is 0.9375. On a 16/9 screen it is 4/3 whatever the viewport, as the 600 wide case
    // shows.
    const Case cases[] = {{640, 480, 4.0f / 3.0f, 1.0f},          {600, 480, 4.0f / 3.0f, 0.9375f},
                          {854, 480, 4.0f / 3.0f, 854.0f / 640.0f}, {640, 480, 16.0f / 9.0f, 4.0f / 3.0f},
                          {600, 480, 16.0f / 9.0f, 4.0f / 3.0f}};
    for (const Case& c : cases) {
        Viewport_Z vp;
        vp.SetPosAndSize(0, 0, c.W, c.H);
        Renderer_Z::ScreenRatio = c.Screen;
        EXPECT_FLOAT_EQ(MenuManager_G::GetDrawRatio(&vp), c.Ratio) << c.W << "x" << c.H;
    }
}

TEST_F(MenuManagerTest, StyleLookUpsAnswerTheirRecordsNullAndMinusOne) {
    EXPECT_EQ(Menus->GetIdStyleText(nullptr), -1);
    EXPECT_EQ(Menus->GetStyleTextId(-1), nullptr);
    // The text table holds 64 records, so 63 is the last valid id, and both -1 and 64 give null.
    EXPECT_EQ(Menus->GetStyleTextId(64), nullptr);
    ASSERT_NE(Menus->GetStyleTextId(63), nullptr);
    EXPECT_EQ(Menus->GetIdStyleText(Menus->GetStyleTextId(63)), 63);
    styleText outside;
    EXPECT_EQ(Menus->GetIdStyleText(&outside), -1);

    // Asking for an empty record does not reserve it. A record counts as taken once it has a name,
    // so the name must be set before the next call, which then moves on to slot 1.
    styleText* a = Menus->GetNextEmptyStyleText();
    ASSERT_EQ(Menus->GetIdStyleText(a), 0);
    a->Name = Name_Z("TITLE");
    EXPECT_EQ(Menus->GetIdStyleText(Menus->GetNextEmptyStyleText()), 1);
    // The look-up ignores case: "title" finds the record named "TITLE".
    EXPECT_EQ(Menus->GetStyleTextByName(Name_Z("title")), a);
    EXPECT_EQ(Menus->GetStyleTextIdByName(Name_Z("TITLE")), 0);
    EXPECT_EQ(Menus->GetStyleTextByName(Name_Z("NONE")), nullptr);
    EXPECT_EQ(Menus->GetStyleTextIdByName(Name_Z("NONE")), -1);

    // Every table: fill it whole, then the next free record is null.
    auto fill = [](auto next, s32 n) {
        // Naming each record is what makes the next call advance. The result is true only if the
        // table holds exactly n records: a null before that or a record after it both give false.
        for (s32 i = 0; i < n; ++i) {
            auto* s = next();
            if (!s) return false;
            s->Name.SetName(("S" + std::to_string(i)).c_str());
        }
        return next() == nullptr;
    };
    EXPECT_TRUE(fill([&] { return Menus->GetNextEmptyStyleBox(); }, 32));
    EXPECT_TRUE(fill([&] { return Menus->GetNextEmptyStyleBitmap(); }, 64));
    EXPECT_TRUE(fill([&] { return Menus->GetNextEmptyStyleBitmapColor(); }, 16));
    EXPECT_TRUE(fill([&] { return Menus->GetNextEmptySurroundingBitmapsStyle(); }, 16));
    EXPECT_TRUE(fill([&] { return Menus->GetNextEmptyCyclicAnimStyle(); }, 16));
    EXPECT_EQ(Menus->GetStyleBoxIdByName(Name_Z("S31")), 31);
    EXPECT_EQ(Menus->GetIdStyleBox(Menus->GetStyleBoxByName(Name_Z("S5"))), 5);
    EXPECT_EQ(Menus->GetStyleBitmapIdByName(Name_Z("S63")), 63);
    EXPECT_EQ(Menus->GetIdStyleBitmap(Menus->GetStyleBitmapByName(Name_Z("S9"))), 9);
    EXPECT_EQ(Menus->GetStyleBitmapColorIdByName(Name_Z("S15")), 15);
    EXPECT_EQ(Menus->GetIdStyleBitmapColor(Menus->GetStyleBitmapColorByName(Name_Z("S2"))), 2);
    EXPECT_EQ(Menus->GetSurroundingBitmapsStyleIdByName(Name_Z("S3")), 3);
    EXPECT_EQ(Menus->GetIdSurroundingBitmapsStyle(Menus->GetSurroundingBitmapsStyleByName(Name_Z("S4"))), 4);
    EXPECT_EQ(Menus->GetCyclicAnimStyleIdByName(Name_Z("S7")), 7);
    EXPECT_NE(Menus->GetCyclicAnimStyleByName(Name_Z("S7")), nullptr);
    EXPECT_EQ(Menus->GetStyleBoxByName(Name_Z("S32")), nullptr);
    EXPECT_EQ(Menus->GetIdStyleBitmap(nullptr), -1);
    EXPECT_EQ(Menus->GetIdSurroundingBitmapsStyle(nullptr), -1);

    Menus->ResetStyles();  // the text and box names only
    EXPECT_EQ(Menus->GetStyleTextIdByName(Name_Z("TITLE")), -1);
    EXPECT_EQ(Menus->GetStyleBoxIdByName(Name_Z("S0")), -1);
    // The box table was full before the reset, so getting a free record again shows that clearing
    // the names is enough to free the slots.
    EXPECT_NE(Menus->GetNextEmptyStyleBox(), nullptr);
    EXPECT_EQ(Menus->GetStyleBitmapIdByName(Name_Z("S0")), 0);
    EXPECT_EQ(Menus->GetStyleBitmapColorIdByName(Name_Z("S0")), 0);
    EXPECT_EQ(Menus->GetSurroundingBitmapsStyleIdByName(Name_Z("S0")), 0);
    EXPECT_EQ(Menus->GetCyclicAnimStyleIdByName(Name_Z("S0")), 0);
}

TEST_F(MenuManagerTest, ASecondDefinitionPassGivesTextStylesTheirSlotsAgainAndBitmapsKeepTheirs) {
    // A pass defines by name: found, or the next free slot takes the name.
    auto text = [&](const char* n) {
        styleText* s = Menus->GetStyleTextByName(Name_Z(n));
        if (!s && (s = Menus->GetNextEmptyStyleText())) s->Name = Name_Z(n);
        return Menus->GetIdStyleText(s);
    };
    auto bitmap = [&](const char* n) {
        styleBitmap* s = Menus->GetStyleBitmapByName(Name_Z(n));
        if (!s && (s = Menus->GetNextEmptyStyleBitmap())) s->Name = Name_Z(n);
        return Menus->GetIdStyleBitmap(s);
    };
    ASSERT_TRUE(Run("StartMENUDefinition"));  // no current manager: nothing of it
    currentMenuManager = Menus;
    ASSERT_TRUE(Run("StartMENUDefinition"));
    EXPECT_EQ(text("A"), 0);
    EXPECT_EQ(text("B"), 1);
    EXPECT_EQ(text("C"), 2);
    EXPECT_EQ(bitmap("P"), 0);
    EXPECT_EQ(bitmap("Q"), 1);
    // The second pass forgets the text names, so X and Y take slots 0 and 1 from A and B, and C
    // gets 2 again because it comes third. Bitmap names survive, so Q is still 1 although it is
    // asked for before P.
    ASSERT_TRUE(Run("StartMENUDefinition"));
    EXPECT_EQ(text("X"), 0);
    EXPECT_EQ(text("Y"), 1);
    EXPECT_EQ(text("C"), 2);
    EXPECT_EQ(bitmap("Q"), 1);
    EXPECT_EQ(bitmap("P"), 0);
    EXPECT_EQ(menuPlafeforme, 0xFFF);
    EXPECT_EQ(currentPlafeforme, 0x10);
    currentMenuManager = nullptr;
}

TEST_F(MenuManagerTest, ParametersCopiedThroughActivationFindTheSameMissionAndAnUnknownIdReadsAsNone) {
    auto* def = new MissionDef_G;
    ASSERT_NE(MissionRegistry_G::Register(def), 0);
    // The request carries the mission's registered id in its first word, not a pointer. Looking
    // the id up again is what lets a deleted mission read as null instead of leaving a dangling
    // pointer. Id 0 stands for no mission.
    const MenuParams asked = MenuParamsOfMission(def);
    ASSERT_NE(asked.Words[0], 0);
    EXPECT_EQ(asked.Words[1], -1);
    Menus->ActiveInGameMenu(6, MenuManager_G::MENU_MISSIONSUCCESS, &asked);
    EXPECT_EQ(MenuParamsMission(*Menus->GetMenuParams()), def);
    const MenuParams unknown(987654, -1, -1, -1);
    EXPECT_EQ(MenuParamsMission(unknown), nullptr);
    EXPECT_FALSE(MenuParamsVolume(unknown).IsValid());
    EXPECT_EQ(MenuParamsMission(MenuParams()), nullptr);
    delete def;
    EXPECT_EQ(MenuParamsMission(*Menus->GetMenuParams()), nullptr);  // a deleted record is forgotten
}

TEST_F(MenuManagerTest, TheDestructorClearsTheCurrentManagerAndTheScriptCommandsSkipWithout) {
    OpenWithScript(MenuManager_G::MENU_PAUSE);
    EXPECT_EQ(currentMenuManager, Menus);
    gData.ClassMgr->DeleteHandle(Menus->GetHandle());
    // The object is gone, so the pointer is cleared to keep TearDown from using it.
    Menus = nullptr;
    EXPECT_EQ(currentMenuManager, nullptr);
    // Without a current manager these commands still report success, so a script that runs on
    // after the menu has gone is not stopped by them.
    EXPECT_TRUE(Run("EndMENURessourceParsing"));
    EXPECT_TRUE(Run("RemoveAllDialogs"));
    EXPECT_TRUE(Run("MENUDEBug"));
}

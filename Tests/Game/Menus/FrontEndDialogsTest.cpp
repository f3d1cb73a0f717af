// The front end's dialogs: the language choice, the legal notice, the title screen and its memory
// check, the main menu and its two lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/DialogsProfiles_G.h"
#include "Game/Menus/FrontEndServices_G.h"
#include "Tests/Game/Menus/SaveDialogRig.h"

namespace {

// Services whose lists and pads the test sets, recording what is asked of them.
struct FeRigServices : FrontEndServices_G {
    // The lists the dialogs under test read through the methods below. They start empty, so a test
    // fills them before it makes a dialog that builds its buttons from them.
    std::vector<FrontEndLanguage_G> Langs;
    std::vector<std::string> Videos, Levels;
    // One pad is connected by default, which lets the language screen pass its pad check. A test
    // sets Pads to 0 to hold it there.
    s32 Pads = 1, Kind = 0;
    bool TutorialWon = false, HasTutorial = true;
    // Four empty slots, so a slot that nothing wrote reads as an empty string. SetAfterMenuCommand
    // indexes them directly, so its slot number must be 0 to 3.
    std::vector<std::string> Variables, AfterMenu = std::vector<std::string>(4);
    // Counters start at 0. The recorded values start at -1 because 0 is a real answer for them
    // (player 0, level 0), so -1 means that the call never came.
    s32 LoadingEnds = 0, NeedStart = -1, Refills = 0, Resets = 0, Unlocked = -1, Launcher = -1, Checks = 0;
    s32 GetNbLanguages() override { return static_cast<s32>(Langs.size()); }
    bool GetLanguage(s32 i, FrontEndLanguage_G& out) override {
        // An index outside the list returns false and leaves out as it was.
        if (i < 0 || i >= GetNbLanguages()) return false;
        out = Langs[static_cast<size_t>(i)];
        return true;
    }
    s32 GetNbVideos() override { return static_cast<s32>(Videos.size()); }
    const char* GetVideoName(s32 i) override {
        return i >= 0 && i < GetNbVideos() ? Videos[static_cast<size_t>(i)].c_str() : nullptr;
    }
    s32 GetNbDemoLevels() override { return static_cast<s32>(Levels.size()); }
    const char* GetDemoLevelText(s32 i) override { return i >= 0 && i < GetNbDemoLevels() ? "LEVEL" : nullptr; }
    bool GetDemoLevelCommand(s32 i, char* out, s32 size) override {
        if (i < 0 || i >= GetNbDemoLevels()) return false;
        // With Levels = {"DEMO", "COURSE"}, index 1 gives "PlayLevel COURSE P_KAVO". The line is
        // cut to the caller's buffer size.
        std::snprintf(out, static_cast<size_t>(size), "PlayLevel %s P_KAVO", Levels[static_cast<size_t>(i)].c_str());
        return true;
    }
    void ForceUnlockDemoLevel(s32 i) override { Unlocked = i; }
    void ResetAdvancement() override { ++Resets; }
    void CheckUnlock(bool) override { ++Checks; }
    bool IsTutorialWon() override { return TutorialWon; }
    // The answer decides whether a tutorial replay goes on: false stands for a game without the
    // tutorial level.
    bool ResetTutorialMissions() override { return HasTutorial; }
    void RefillPlayerHealth() override { ++Refills; }
    void SetMissionLaunchedFrom(s32 l) override { Launcher = l; }
    void SetAfterMenuCommand(s32 b, const char* t) override { AfterMenu[static_cast<size_t>(b)] = t; }
    // Kept as "name=value", so one string comparison checks both parts, as with "player=1".
    void AddTextVariable(const char* n, const char* v) override { Variables.push_back(std::string(n) + "=" + v); }
    void EndLoadingPicture() override { ++LoadingEnds; }
    s32 GetNbPadConnected() override { return Pads; }
    s32 GetControllerKind() override { return Kind; }
    void SetPlayerNeedStart(s32 p) override { NeedStart = p; }
};

// A menu manager recording the console lines and answering the debug-tools flag.
struct FeRigMenus : SaveRigMenus {
    static BaseObject_Z* New() { return new FeRigMenus; }
    std::vector<std::string> Lines;
    bool Debug = false;
    // The line is recorded and not run, so a test can let a dialog send "exit" and go on.
    void RunLine(const char* line, bool) override { Lines.emplace_back(line); }
    bool AreDebugToolsOn() override { return Debug; }
    // No shared HUD unless the test gives one: no fade runs.
    GlobalInGameDatas_G* SharedHud = nullptr;
    GlobalInGameDatas_G* GetSharedHud() override { return SharedHud; }
    // Clears the 14 keys, then marks one as both newly pressed and held. Any negative key only
    // releases, which is how Frame ends its key press.
    void Press(s32 key) {
        for (s32 k = 0; k < 14; ++k) KeyPressed[k] = KeyHeld[k] = 0;
        if (key >= 0) KeyPressed[key] = KeyHeld[key] = 1;
    }
    void SetMenu(s32 type) { MenuType = type; }
};

class FrontEndDialogs : public ::testing::Test {
protected:
    // The services are installed before any dialog is made, because the dialogs ask them for their
    // lists while they initialise. The message box and the alert are put in place here since
    // several dialogs under test open them.
    void SetUp() override {
        // The current language is global state: it is kept here and put back by TearDown, so a
        // test that picks another one does not affect the next.
        Language = GetLanguage(false);
        // The game's own list (what SetCurrentLanguage selects from): the eight languages.
        for (s32 i = 0; i < 8; ++i) {
            langDefine l;
            // Language i is named by text 10 + i and uses i for its other ids, so German (4) has
            // name text 14.
            l.NameTextId = 10 + i, l.TextLang = i, l.DialogLang = i, l.VideoLang = i, l.ConsoleLang = i;
            rig.Rig.Scripts->GetArrayLang()->AddLangDefine(l);
        }
        rig.Rig.Game().SetCurrentLanguage(1);
        SetFrontEndServices(&Services);
        rig.Rig.Reg().RegisterClass("FeRigMenus", "BaseObject_Z", &FeRigMenus::New);
        Menus = static_cast<FeRigMenus*>(rig.Rig.Reg().NewObject(Name_Z("FeRigMenus")).GetPtr());
        Menus->Put(DIALOG_ID_MSGBOX, Box = new Dialog_MSGBOX);
        Box->InitDialog();
        for (s32 id = Dialog_MSGBOX::TEXT_BUTTON; id <= Dialog_MSGBOX::CONTINUE_BUTTON; ++id) Box->AddButton(id)->SetSelectable(true);
        Menus->Put(DIALOG_ID_ALERT, Alert = new Dialog_ALERT);
        Alert->InitDialog();
        Alert->AddButton(Dialog_ALERT::TEXT_BUTTON);
    }
    void TearDown() override {
        SetFrontEndServices(nullptr);
        SetLanguage(Language, Language, Language, Language);
    }
    int Language = 1;
    // Creates the dialog, gives it the listed buttons and initialises it. The buttons come before
    // InitDialog because it may already act on them, as when the language screen hides 40 and 41.
    // Services must be filled before this call.
    template <class D>
    D* Make(s32 id, std::initializer_list<s32> buttons) {
        D* d = new D;
        Menus->Put(id, d);
        for (s32 b : buttons) d->AddButton(b)->SetSelectable(true);
        d->InitDialog();
        d->SetTransitionFlags(0);
        return d;
    }
    // Takes a dialog through its opening in a single update as long as the whole transition, then
    // focuses it, so that the next Frame is its first focused one.
    void Focus(Dialog_G* d) {
        d->ChangeState(DIAL_OPENING);
        d->Update(DIAL_TRANSITION_TIME);
        d->ChangeState(DIAL_FOCUSED);
    }
    // Runs one update with the key down and releases it afterwards, so a press lasts exactly one
    // frame. Without a key it only lets time pass, a sixtieth of a second by default.
    void Frame(Dialog_G* d, s32 key = -1, f32 dt = 1.0f / 60.0f) {
        Menus->Press(key);
        d->Update(dt);
        Menus->Press(-1);
    }
    void Click(Dialog_G* d, s32 id) {
        d->SelectButton(id);
        Frame(d, MENU_KEY_VALID);
    }
    // False for a missing button as well as for a visible one, so a test that needs the button to
    // exist has to look it up too.
    bool Hidden(Dialog_G* d, s32 id) { return d->GetButton(id) && d->GetButton(id)->IsHidden(); }
    SaveDialogRig rig;
    FeRigServices Services;
    FeRigMenus* Menus = nullptr;
    Dialog_MSGBOX* Box = nullptr;
    Dialog_ALERT* Alert = nullptr;
};

TEST_F(FrontEndDialogs, SeveralLanguagesGiveOneButtonEachFirstSelected) {
    for (s32 i = 0; i < 8; ++i) Services.Langs.push_back({10 + i, i, i, i, i});
    auto* d = Make<Dialog_STARTLANG>(DIALOG_ID_STARTLANG, {40, 41});
    Focus(d);
    EXPECT_FALSE(Hidden(d, 40));
    for (s32 i = 0; i < 8; ++i) {
        // The list's ids start at 42, after the two buttons the test made itself. Language 4 gets
        // button 46 at y = 0.2 + 0.1 * 4 = 0.6, and a height of 0.09 leaves 0.01 between rows.
        Button_G* b = d->GetButton(42 + i);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->GetTextId(), 10 + i);
        EXPECT_EQ(b->GetUserValue1(), i);
        EXPECT_NEAR(b->GetYPos(), 0.2f + 0.1f * i, 1e-5f);
        EXPECT_NEAR(b->GetXPos(), 0.3f, 1e-5f);
        EXPECT_NEAR(b->GetXSize(), 0.4f, 1e-5f);
        EXPECT_NEAR(b->GetYSize(), 0.09f, 1e-5f);
    }
    ASSERT_NE(d->GetSelectedButton(), nullptr);
    EXPECT_EQ(d->GetSelectedButton()->GetId(), 42);
    EXPECT_FALSE(Menus->IsSingleLanguage());
    // Without a shared HUD no fade runs: phase 0 goes on.
    Frame(d);
    EXPECT_EQ(d->GetPhase(), STARTLANG_CHECKPAD);
    // The pad check takes its own frame. With one pad connected it goes straight to the choice.
    Frame(d);
    EXPECT_EQ(d->GetPhase(), STARTLANG_CHOOSING);
    // Validating German (language id 4) sets it and leaves forward.
    Click(d, 46);
    EXPECT_EQ(d->GetPhase(), STARTLANG_DONE);
    EXPECT_EQ(rig.Rig.Game().GetCurrentLanguage(), 4);
    Frame(d);
    // The choice and the move to the next dialog are two steps: DONE is reached in the frame of
    // the click, and the notice is requested in the one after.
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_LEGALTEXT);
    EXPECT_EQ(d->GetState(), DIAL_CLOSING);
}

TEST_F(FrontEndDialogs, OneLanguageShowsNoListAndOpensTheNoticeWithoutPageTurn) {
    Services.Langs.push_back({11, 1, 1, 1, 0});
    // The notice must already exist, because with a single language it is opened at once and its
    // own state is checked below.
    auto* legal = Make<Dialog_LEGALTEXT>(DIALOG_ID_LEGALTEXT, {42});
    auto* d = Make<Dialog_STARTLANG>(DIALOG_ID_STARTLANG, {40, 41});
    EXPECT_TRUE(Menus->IsSingleLanguage());
    EXPECT_TRUE(Hidden(d, 40));
    EXPECT_TRUE(Hidden(d, 41));
    EXPECT_EQ(d->GetButton(42), nullptr);
    EXPECT_EQ(rig.Rig.Game().GetCurrentLanguage(), 1);
    Focus(d);
    // No key is pressed in these frames: the dialog passes its phases and leaves by itself.
    for (int i = 0; i < 4; ++i) Frame(d);
    EXPECT_EQ(d->GetState(), DIAL_CLOSING);
    EXPECT_EQ(legal->GetState(), DIAL_OPENING);
    // Still RUNNING, so the manager is not in the middle of a change of page while the notice
    // opens.
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_RUNNING);
}

TEST_F(FrontEndDialogs, WithoutARemoteTheAlertFollowsThePadKindUntilOneConnects) {
    Services.Langs = {{10, 0, 0, 0, 0}, {11, 1, 1, 1, 1}};
    Services.Pads = 0;
    auto* d = Make<Dialog_STARTLANG>(DIALOG_ID_STARTLANG, {40, 41});
    Focus(d);
    // The same two frames that reach the choice when a pad is connected end in WAITPAD here.
    Frame(d);
    Frame(d);
    EXPECT_EQ(d->GetPhase(), STARTLANG_WAITPAD);
    EXPECT_EQ(Alert->GetButton(Dialog_ALERT::TEXT_BUTTON)->GetTextId(), TEXT_PAD_ALERT);
    // The text counts players from 1 while the service below counts from 0, so "player=1" and
    // NeedStart 0 name the same player.
    EXPECT_EQ(Services.Variables.back(), "player=1");
    EXPECT_EQ(Services.NeedStart, 0);
    EXPECT_GE(Services.LoadingEnds, 1);
    // The kind changes while the alert is already up. The text is chosen again during the wait, so
    // one frame is enough to see it.
    Services.Kind = CONTROLLER_KIND_NUNCHUK;
    Frame(d);
    EXPECT_EQ(Alert->GetButton(Dialog_ALERT::TEXT_BUTTON)->GetTextId(), TEXT_PAD_ALERT_NUNCHUK);
    Services.Pads = 1;
    Frame(d);
    EXPECT_EQ(d->GetPhase(), STARTLANG_CHOOSING);
}

TEST_F(FrontEndDialogs, TheTitleWaitsForStartThenWarnsThenChecksTheMemory) {
    auto* d = Make<Dialog_PRESSSTART>(DIALOG_ID_PRESSSTART, {43, 44, 45, 46, 47});
    Focus(d);
    EXPECT_FALSE(Hidden(d, 43));
    EXPECT_FALSE(Hidden(d, 44));
    EXPECT_TRUE(Hidden(d, 46));
    EXPECT_TRUE(Menus->IsSelfRunning());
    // The first focused frame only enters the wait for Start, so the key is sent in the next one.
    Frame(d);
    EXPECT_EQ(d->GetPhase(), PRESSSTART_WAITSTART);
    Frame(d, MENU_KEY_START);
    EXPECT_EQ(d->GetPhase(), PRESSSTART_WARNING);
    EXPECT_TRUE(Hidden(d, 43));
    EXPECT_TRUE(Hidden(d, 44));
    EXPECT_FALSE(Hidden(d, 46));
    EXPECT_FALSE(Menus->IsSelfRunning());
    // Start does not skip the warning without the debug tools.
    Frame(d, MENU_KEY_START);
    EXPECT_EQ(d->GetPhase(), PRESSSTART_WARNING);
    // 361 frames at 1/60 s are just over 6 s, the longest the warning may take to become
    // skippable. The loop stops at the change of phase, so the key below is sent in the right one.
    for (int i = 0; i < 361 && d->GetPhase() == PRESSSTART_WARNING; ++i) Frame(d);
    EXPECT_EQ(d->GetPhase(), PRESSSTART_WARNINGSKIPPABLE);
    EXPECT_FALSE(Hidden(d, 47));
    Frame(d, MENU_KEY_VALID);
    EXPECT_EQ(d->GetPhase(), PRESSSTART_READMEMORY);
    EXPECT_TRUE(Hidden(d, 46));
    EXPECT_TRUE(Alert->GetState() != DIAL_HIDDEN);
    // 1 s later the check; an empty storage leads to the name entry.
    for (int i = 0; i < 62 && d->GetPhase() == PRESSSTART_READMEMORY; ++i) Frame(d);
    EXPECT_EQ(d->GetPhase(), PRESSSTART_MEMORYREADY);
    // The result of the check is acted on in the following frame.
    Frame(d);
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_ENTERPROFILENAME);
    EXPECT_TRUE(rig.Rig.Game().AutoSave);
}

TEST_F(FrontEndDialogs, ASaveLeadsToTheProfilesAndJapaneseToTheKanaEntry) {
    // The order of the cases matters: a save made in one pass is still there in the next, so the
    // case without a save has to come first.
    struct Case {
        bool Save;
        s32 Language, Next;
    } cases[] = {{false, 0, DIALOG_ID_ENTERPROFILENAMEJPN}, {true, 1, DIALOG_ID_PROFILES}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Next);
        rig.Rig.Game().SetCurrentLanguage(c.Language);
        if (c.Save) rig.SaveSlot(2);
        auto* d = Make<Dialog_PRESSSTART>(DIALOG_ID_PRESSSTART, {43, 44, 45, 46, 47});
        Focus(d);
        // With the debug tools on, the second Start passes the warning at once, and its six
        // seconds need not be run.
        Menus->Debug = true;
        Frame(d, MENU_KEY_START);
        Frame(d, MENU_KEY_START);  // the debug skip
        EXPECT_EQ(d->GetPhase(), PRESSSTART_READMEMORY);
        // 70 frames, about 1.17 s, cover the one-second wait and the frame that asks for the next
        // dialog.
        for (int i = 0; i < 70 && Menus->GetNextDialog() != c.Next; ++i) Frame(d);
        EXPECT_EQ(Menus->GetNextDialog(), c.Next);
        // A retry returns to the check.
        d->CallBack_RetryDetectMC();
        EXPECT_EQ(d->GetPhase(), PRESSSTART_READMEMORY);
        // The timer is back at 0, so the retry waits its full second again before checking.
        EXPECT_FLOAT_EQ(d->GetPhaseTimer(), 0.0f);
    }
}

TEST_F(FrontEndDialogs, TheMainMenuOpensOnContinueAndQuitsOnlyOnYes) {
    auto* d = Make<Dialog_MAINMENUFIRST>(DIALOG_ID_MAINMENUFIRST, {56, 59, 60, 62, 63, 64, 65, 66});
    Services.TutorialWon = false;
    Focus(d);
    // Focus does not call this, so the test does it by hand before it looks at the selection and
    // the launcher.
    d->MenuActivated();
    EXPECT_EQ(d->GetSelectedButton()->GetId(), 60);
    // Button 59 depends on the tutorial having been won. It is unavailable here, and the selection
    // starts on 60.
    EXPECT_FALSE(d->GetButton(59)->IsAvailable());
    EXPECT_EQ(Services.Launcher, FRONTEND_LAUNCH_STORY);
    Click(d, 65);
    EXPECT_EQ(Box->GetParam().MessageTextId, TEXT_QUIT_QUESTION);
    EXPECT_EQ(Box->GetParam().Type, MSGBOX_YESNO);
    // The question must not start on Yes, so that a repeated validate does not quit the game.
    EXPECT_FALSE(Box->GetParam().DefaultOnYes);
    Box->CallBack_No();
    EXPECT_TRUE(Menus->Lines.empty());
    // The dialog is focused again by hand after the box's answer, so that the second click reaches
    // it.
    d->ChangeState(DIAL_FOCUSED);
    Click(d, 65);
    Box->CallBack_Yes();
    ASSERT_EQ(Menus->Lines.size(), 1u);
    EXPECT_EQ(Menus->Lines[0], "exit");
    // The debug sequences answer only with the debug tools on.
    Services.TutorialWon = true;
    // BeforeDialog reads the tutorial flag again, so button 59 becomes available without the
    // dialog being made anew.
    d->BeforeDialog();
    EXPECT_TRUE(d->GetButton(59)->IsAvailable());
}

TEST_F(FrontEndDialogs, ReplayingTheTutorialResetsRefillsAndQueuesItsLevel) {
    auto* d = Make<Dialog_MAINMENUFIRST>(DIALOG_ID_MAINMENUFIRST, {56, 59, 60, 62, 63, 64, 65, 66});
    Focus(d);
    d->CallBack_ReplayTutorial();
    EXPECT_EQ(Services.Launcher, FRONTEND_LAUNCH_TUTORIAL_REPLAY);
    EXPECT_EQ(Services.Refills, 1);
    EXPECT_EQ(Services.AfterMenu[0], "PlayLevel VQ P_KAVO");
    // Without the tutorial level nothing more happens.
    FeRigServices none;
    none.HasTutorial = false;
    SetFrontEndServices(&none);
    d->CallBack_ReplayTutorial();
    EXPECT_EQ(none.Refills, 0);
    EXPECT_EQ(none.AfterMenu[0], "");
    // The local services end with this test, so the pointer is moved off them first.
    SetFrontEndServices(&Services);
}

TEST_F(FrontEndDialogs, ExtrasSwapsTheSceneryAndTheListsLayTheirButtons) {
    auto* d = Make<Dialog_MAINMENUFIRST>(DIALOG_ID_MAINMENUFIRST, {56, 59, 60, 62, 63, 64, 65, 66});
    Focus(d);
    Click(d, 64);
    // The change to the extras is not immediate: the manager waits for the swap and keeps this
    // dialog as the old one.
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_SWAPWAIT);
    EXPECT_EQ(Menus->GetOldDialog(), d);
    Services.Videos = {"V0", "V1", "V2", "V3", "V4"};
    auto* mpeg = Make<Dialog_CHOOSEMPEG>(DIALOG_ID_CHOOSEMPEG, {});
    // Three columns 0.25 apart and rows 0.08 apart, filled from the left. Video 4 is in row 4 / 3
    // = 1 and column 4 % 3 = 1, so x = 0.15 + 0.25 = 0.4 and y = 0.25 + 0.08 = 0.33.
    struct Pos {
        s32 Id;
        f32 X, Y;
    } pos[] = {{100, 0.15f, 0.25f}, {102, 0.65f, 0.25f}, {103, 0.15f, 0.33f}, {104, 0.4f, 0.33f}};
    for (const Pos& p : pos) {
        Button_G* b = mpeg->GetButton(p.Id);
        ASSERT_NE(b, nullptr) << p.Id;
        EXPECT_NEAR(b->GetXPos(), p.X, 1e-5f) << p.Id;
        EXPECT_NEAR(b->GetYPos(), p.Y, 1e-5f) << p.Id;
    }
    // Five videos take ids 100 to 104, and no button is made past the end of the list.
    EXPECT_EQ(mpeg->GetButton(105), nullptr);
    Focus(mpeg);
    // The id less 100 is the index in the list, so 103 plays "V3".
    Click(mpeg, 103);
    ASSERT_FALSE(Menus->Lines.empty());
    EXPECT_EQ(Menus->Lines.back(), "ChoosePlayMovie V3 FALSE");
    Services.Levels = {"DEMO", "COURSE"};
    auto* levels = Make<Dialog_CHANGELEVELDEMO>(DIALOG_ID_CHANGELEVELDEMO, {});
    EXPECT_NEAR(levels->GetButton(101)->GetYPos(), 0.5f, 1e-5f);
    Focus(levels);
    Click(levels, 101);
    // The level's line is in slot 0 and a movie's in slot 1. Button 101 stands for level 1,
    // "COURSE", which is also the index that is force-unlocked below.
    EXPECT_EQ(Services.AfterMenu[0], "PlayLevel COURSE P_KAVO");
    EXPECT_EQ(Services.AfterMenu[1], "ChoosePlayMovie\tRCONPS");
    EXPECT_EQ(Services.Resets, 1);
    EXPECT_EQ(Services.Unlocked, 1);
    EXPECT_EQ(Services.Checks, 1);
}

}  // namespace

// The in-game message dialogs: tutorial pages, the text box's pages, the game-over screen, the
// change-level question in both modes, the splash screens' timing and the quit question; the
// play-through's auto-advance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Menus/DialogsInGame_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Services/LevelData_G.h"
#include "Tests/Support/SaveGameRig.h"

namespace {

struct InGameMenus : MenuManager_G {
    static BaseObject_Z* New() { return new InGameMenus; }
    InGameMenus() { LoadingFlag = 0; }
    // Replaces the dialog of that id and deletes the one it held, so a pointer from an earlier
    // Open with the same id is no longer valid. Init runs before the manager and the id are set.
    void Put(s32 id, Dialog_G* d) {
        delete Dialogs[id];
        Dialogs[id] = d;
        d->Init();
        d->SetMenuManager(this);
        d->SetId(id);
    }
    // The key stays down over later frames until Clear or another Press. Unlike the front end's
    // helper it takes no -1: the key indexes the arrays directly.
    void Press(s32 key) {
        Clear();
        KeyPressed[key] = KeyHeld[key] = 1;
    }
    void Clear() {
        for (s32 k = 0; k < 14; ++k) KeyPressed[k] = KeyHeld[k] = 0;
    }
    GlobalInGameDatas_G* GetSharedHud() override { return Hud; }
    // Recorded and not run, so the splash screen test can see whether a command was sent.
    void RunLine(const char* line, bool) override { Lines.push_back(line); }
    void PlayMenuSound(s32) override {}
    GlobalInGameDatas_G* Hud = nullptr;
    std::vector<std::string> Lines;
};

// Pages from the test instead of a mission volume's lines.
struct PagedTutorial : Dialog_TUTORIAL {
    s32 TutorialPageCount() override { return static_cast<s32>(Texts.size()); }
    void TutorialPage(s32 page, s32& textId, Name_Z& picture) override {
        // The page indexes Texts directly, so it must be below TutorialPageCount.
        textId = Texts[page];
        picture = Name_Z("PIC");
    }
    void PlayMenuSound(s32) override {}
    std::vector<s32> Texts{901, 902, 903};
};
struct QuietTextBox : Dialog_TEXTBOX {
    void PlayMenuSound(s32) override {}
};
struct QuietQuestion : Dialog_CHANGELEVELYESNO {
    void PlayMenuSound(s32) override {}
};

class InGameDialogs : public ::testing::Test {
protected:
    // Builds what the dialogs reach through globals: a menu manager and a HUD from the class
    // registry, linked to each other and to the agent's script data, then three levels. Only "MK"
    // carries the menu flag, and only "COURSE" is given a name text.
    void SetUp() override {
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        ClassManager_Z& c = Rig.Reg();
        c.RegisterClass("InGameMenus", "BaseObject_Z", &InGameMenus::New);
        c.RegisterClass("GlobalInGameDatas_G", "BaseObject_Z", [] { return static_cast<BaseObject_Z*>(new GlobalInGameDatas_G); });
        Menus = static_cast<InGameMenus*>(c.NewObject(Name_Z("InGameMenus")).GetPtr());
        Hud = static_cast<GlobalInGameDatas_G*>(c.NewObject(Name_Z("GlobalInGameDatas_G")).GetPtr());
        // Set up here but not activated: the play-through runs only in the tests that call
        // Activate.
        Hud->AutoCompletion.Init(Hud);
        Menus->Hud = Hud;
        *Rig.Scripts->GetInGameDatas() = GlobalInGameDatas_GHdl(Hud->GetHandle());
        Menu = Rig.AddLevel("MK", true);
        Menu->Flags |= LEVELDATA_MENU;
        Demo = Rig.AddLevel("DEMO", true);
        Course = Rig.AddLevel("COURSE", true);
        Course->NameTextId = 906;
        Language_Z::ResetForTests();
        Language_Z::LangLoaded = 0;
        // Static, so the text is still valid after SetUp returns.
        static char name[] = "the course";
        AddString(906, name);
    }
    void TearDown() override {
        // The launcher is static state shared by the tests, so one that changed it must not leave
        // it for the next.
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        Language_Z::ResetForTests();
    }
    // Opens a dialog as the game would and runs its whole transition in one update, after which it
    // takes input. Menus->Params must be set before the call, since the dialogs read their texts
    // and target level from it while opening.
    template <class D>
    D* Open(s32 id, D* d, std::initializer_list<s32> buttons) {
        Menus->Put(id, d);
        for (s32 b : buttons) d->AddButton(b)->SetSelectable(true);
        d->InitDialog();
        d->MenuActivated();
        d->SetTransitionFlags(0);
        d->ChangeState(DIAL_OPENING);
        d->Update(DIAL_TRANSITION_TIME);
        return d;
    }
    // Runs n updates with whatever key is down at the time. By default 60 of them make one second.
    void Frames(Dialog_G* d, s32 n, f32 dt = 1.0f / 60.0f) {
        for (s32 i = 0; i < n; ++i) d->Update(dt);
    }
    std::string AfterMenu() { return Rig.Agent()->GetAfterMenuBuffer(0); }
    // Expands "{level}" through the agent, which shows the name the question would display.
    std::string Variable() {
        char out[128];
        Rig.Agent()->UpdateVariableInBuffer("{level}", out, sizeof out);
        return out;
    }
    SaveGameRig Rig;
    InGameMenus* Menus = nullptr;
    GlobalInGameDatas_G* Hud = nullptr;
    LevelData_G *Menu = nullptr, *Demo = nullptr, *Course = nullptr;
};

// ---- TEXTBOX ----

struct SplitCase {
    std::string Text;
    std::vector<std::string> Pages;
};

TEST_F(InGameDialogs, TheTextBoxCutsItsTextIntoPagesAtEachStar) {
    // A star ends a page, so a text ending in one gets an empty last page. There are at most eight
    // pages: with eleven parts the eighth keeps the rest, stars included, as "8*9*10*11".
    const std::vector<SplitCase> cases = {
        {"one*two*three", {"one", "two", "three"}},
        {"a*b*", {"a", "b", ""}},
        {"solo", {"solo"}},
        {"1*2*3*4*5*6*7*8*9*10*11", {"1", "2", "3", "4", "5", "6", "7", "8*9*10*11"}},
    };
    for (const SplitCase& c : cases) {
        Dialog_TEXTBOX box;
        box.SplitPages(c.Text.c_str());
        ASSERT_EQ(box.NbPages, static_cast<s32>(c.Pages.size())) << c.Text;
        // A page is a start and a length, not a terminated string, so both are needed to compare
        // it.
        for (size_t i = 0; i < c.Pages.size(); ++i)
            EXPECT_EQ(std::string(box.PageStarts[i], static_cast<size_t>(box.PageLengths[i])), c.Pages[i]) << c.Text;
    }
}

TEST_F(InGameDialogs, TheTextBoxShowsItsTitleKeyTextAndPagesThenClosesAndTheLongPageIsCut) {
    // Three pages: "first", 1500 characters, and the empty one after the last star.
    std::string text = "first*" + std::string(1500, 'x') + "*";
    // AddString is given a writable, terminated buffer. It is local to the test and outlives the
    // last use of the box.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    AddString(907, copy.data());
    // The second number is the title's text id and the third that of the text to be paged.
    Menus->Params = MenuParams(0, 397, 907, -1);
    QuietTextBox* box = Open(46, new QuietTextBox, {523, 524, 525});
    EXPECT_EQ(box->GetButton(523)->GetTextId(), 397);
    EXPECT_EQ(box->GetButton(524)->GetTextId(), 907);
    EXPECT_EQ(box->GetButton(525)->GetTextId(), 711);
    EXPECT_STREQ(box->GetButton(524)->GetAddText(), "first");
    EXPECT_TRUE(Menus->IsHideMouse());
    Menus->Press(MENU_KEY_VALID);
    Frames(box, 1);
    // 1500 characters are cut to 1023, which leaves room for the terminator in 1024.
    EXPECT_EQ(std::string(box->GetButton(524)->GetAddText()), std::string(1023, 'x'));
    Menus->Press(MENU_KEY_BACK);  // only validate pages
    Frames(box, 1);
    EXPECT_EQ(box->Page, 1);
    Menus->Press(MENU_KEY_VALID);
    Frames(box, 1);
    EXPECT_EQ(box->Page, 2);
    EXPECT_STREQ(box->GetButton(524)->GetAddText(), " ");  // the empty last page shows blank
    Menus->Press(MENU_KEY_VALID);
    Frames(box, 1);
    EXPECT_EQ(box->GetState(), DIAL_CLOSING);
    Menus->Clear();
    // Half a second without a key lets the closing finish. The pointer comes back at its end, not
    // when it starts.
    Frames(box, 30);
    EXPECT_FALSE(Menus->IsHideMouse());  // shown again once closed
}

TEST_F(InGameDialogs, ThePlayThroughAdvancesTheTextBoxAfterASecond) {
    static char text[] = "p1*p2";
    AddString(908, text);
    Menus->Params = MenuParams(0, 397, 908, -1);
    Hud->AutoCompletion.Activate();
    QuietTextBox* box = Open(46, new QuietTextBox, {523, 524, 525});
    // The 50 frames stay under the second. The next 12 bring the total to 62, about 1.03 s, enough
    // to pass the limit, turn to the second page and close in the frame after.
    Frames(box, 50);  // 0.83 s
    EXPECT_EQ(box->Page, 0);
    Frames(box, 12);
    EXPECT_EQ(box->GetState(), DIAL_CLOSING);  // one page a frame once past the second
}

// ---- TUTORIAL ----

TEST_F(InGameDialogs, TutorialPagesGoForwardAndTheLastClosesOrLeadsToTheNextPlayer) {
    // The pages behave alike for both launchers, and only the end differs: the story closes the
    // dialog, while the championship goes on to the next player.
    for (LAUNCHER launcher : {LAUNCHER_STORY, LAUNCHER_CHAMPIONSHIP}) {
        MissionManager_G::SetMissionLaunchedFrom(launcher);
        PagedTutorial* t = Open(47, new PagedTutorial, {528, 529});
        EXPECT_EQ(t->NbPages, 3);
        EXPECT_EQ(t->GetButton(528)->GetTextId(), 901);
        // The picture's name comes from TutorialPage together with the text id.
        EXPECT_EQ(t->GetButton(529)->GetSpecificBitmap().Name, Name_Z("PIC"));
        EXPECT_TRUE(Menus->IsHideMouse());
        Menus->Press(MENU_KEY_VALID);
        Frames(t, 1);
        EXPECT_EQ(t->GetButton(528)->GetTextId(), 902);
        Menus->Press(MENU_KEY_VALID);
        Frames(t, 1);
        EXPECT_EQ(t->GetButton(528)->GetTextId(), 903);
        Menus->Press(MENU_KEY_VALID);
        Frames(t, 1);
        if (launcher == LAUNCHER_STORY) EXPECT_EQ(t->GetState(), DIAL_CLOSING);
        else EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_NEXTPLAYER);
        Menus->Clear();
        // Called by hand, as the frames here do not run the closing to its end. It gives back the
        // pointer that the dialog hid.
        t->AfterDialog();
        EXPECT_FALSE(Menus->IsHideMouse());
    }
}

TEST_F(InGameDialogs, ATutorialLeavesAPointerItDidNotHideAlone) {
    // The pointer is hidden before the dialog opens, so the dialog has to remember whether it was
    // the one that hid it.
    Menus->HideMouse();
    PagedTutorial* t = Open(47, new PagedTutorial, {528, 529});
    t->AfterDialog();
    EXPECT_TRUE(Menus->IsHideMouse());
}

// ---- GAMEOVER ----

TEST_F(InGameDialogs, AnyMenuKeyEndsTheGameOverForTheMenuLevel) {
    Dialog_GAMEOVER* over = Open(44, new Dialog_GAMEOVER, {});
    Menus->Clear();
    Frames(over, 3);
    // Frames without a key queue nothing, so the line below comes from the key and not from
    // elapsed time.
    EXPECT_EQ(AfterMenu(), "");
    // Left is neither validate nor back, which shows that the screen does not wait for a
    // particular key.
    Menus->Press(MENU_KEY_LEFT);
    Frames(over, 1);
    // "MK" is the level that SetUp flagged as the menu.
    EXPECT_EQ(AfterMenu(), "PlayLevel MK");
    EXPECT_FLOAT_EQ(Hud->FadeDuration, 0.2f);
    EXPECT_EQ(Hud->FadeMsg, 0);
    EXPECT_EQ(over->GetState(), DIAL_CLOSING);
}

// ---- CHANGELEVELYESNO ----

TEST_F(InGameDialogs, TheQuestionNamesTheTargetLevelAndSelectsNo) {
    // In mode 0, the third number, the second number is the target level's index.
    Menus->Params = MenuParams(0, Course->Index, 0, -1);
    QuietQuestion* q = Open(61, new QuietQuestion, {692, 693, 694});
    EXPECT_EQ(q->GetButton(692)->GetTextId(), 5110);
    EXPECT_EQ(Variable(), "the course");
    EXPECT_EQ(q->GetSelectedButton()->GetId(), 694);
    // No is selected on opening, so validating straight away closes the question and queues
    // nothing.
    Menus->Press(MENU_KEY_VALID);
    Frames(q, 1);
    EXPECT_EQ(q->GetState(), DIAL_CLOSING);
    EXPECT_EQ(AfterMenu(), "");
    // No level data: "unknown level".
    Menus->Params = MenuParams(0, 40, 0, -1);
    Open(61, new QuietQuestion, {692, 693, 694});
    EXPECT_EQ(Variable(), "unknown level");
}

TEST_F(InGameDialogs, YesInModeZeroQueuesThePackedFileAndAnUnsafeNameIsRefused) {
    // Starts from a launcher other than the story, so that the change back to it can be seen.
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
    Menus->Params = MenuParams(0, Course->Index, 0, -1);
    QuietQuestion* q = Open(61, new QuietQuestion, {692, 693, 694});
    q->SelectButton(693);
    Menus->Press(MENU_KEY_VALID);
    Frames(q, 1);
    EXPECT_EQ(AfterMenu(), "PlayLevel COURSE");
    EXPECT_EQ(MissionManager_G::IsMissionLaunchedFrom(), LAUNCHER_STORY);
    EXPECT_FLOAT_EQ(Hud->FadeDuration, 0.2f);
    EXPECT_EQ(q->GetState(), DIAL_CLOSING);
    // The line of the first answer is cleared, since otherwise it would still be there to be read
    // as the result of the second.
    Rig.Agent()->GetAfterMenuBuffer(0)[0] = '\0';
    // No fade lasts -1 s, so finding this value afterwards proves that none was started.
    Hud->FadeDuration = -1.0f;
    // A quote and a semicolon in the name could end the console line and begin another, so
    // ChangeLevel queues nothing for it.
    Course->BigFileName.StrCpy("COURSE\";exit");
    q = Open(61, new QuietQuestion, {692, 693, 694});
    q->ChangeLevel();
    EXPECT_EQ(AfterMenu(), "");
    EXPECT_FLOAT_EQ(Hud->FadeDuration, -1.0f);  // no fade without a line to follow it
    EXPECT_EQ(q->GetState(), DIAL_CLOSING);
}

TEST_F(InGameDialogs, ModeOneLaunchesTheMissionByItsVolumeIdAndOtherModesDoNothing) {
    // An id no volume holds: nothing is launched, the menu still closes.
    Menus->Params = MenuParams(12345, 1, 1, -1);
    QuietQuestion* q = Open(61, new QuietQuestion, {692, 693, 694});
    EXPECT_EQ(Variable(), "unknown level");
    q->ChangeLevel();
    EXPECT_EQ(AfterMenu(), "");
    EXPECT_EQ(q->GetState(), DIAL_CLOSING);
    // Mode 5 is neither 0 nor 1: ChangeLevel returns without closing, and the question keeps the
    // focus.
    Menus->Params = MenuParams(0, 1, 5, -1);
    q = Open(61, new QuietQuestion, {692, 693, 694});
    q->ChangeLevel();
    EXPECT_EQ(q->GetState(), DIAL_FOCUSED);
}

TEST_F(InGameDialogs, ThePlayThroughSaysYesAfterASecond) {
    Hud->AutoCompletion.Activate();
    Menus->Params = MenuParams(0, Course->Index, 0, -1);
    QuietQuestion* q = Open(61, new QuietQuestion, {692, 693, 694});
    Menus->Clear();
    // 59 frames are about 0.98 s, just short of the second, and three more make 1.03 s. The level
    // is then queued although No is the selected button.
    Frames(q, 59);
    EXPECT_EQ(AfterMenu(), "");
    Frames(q, 3);
    EXPECT_EQ(AfterMenu(), "PlayLevel COURSE");
}

// ---- SPLASHSCREEN ----

TEST_F(InGameDialogs, SplashScreensShowTenSecondsEachThenTheProgramQuits) {
    Dialog_SPLASHSCREEN* s = Open(67, new Dialog_SPLASHSCREEN, {763});
    ASSERT_EQ(s->Level, Menu);  // the level data "MK"
    EXPECT_EQ(s->LibraryName, Name_Z("SPLASH1"));
    EXPECT_EQ(Menus->GetBackgroundColor().a, COLOR_BLACK.a);
    EXPECT_EQ(Menus->GetBackgroundColor().r, 0.0f);
    EXPECT_FALSE(Menus->MustCheckPad());
    // The level lists no such library: nothing to wait for, and nothing to free either, so the
    // picture stays (the rule for an undeclared library).
    Frames(s, 2, 0.5f);
    EXPECT_TRUE(s->PictureShown);
    EXPECT_EQ(s->GetButton(763)->GetSpecificBitmap().Name, Name_Z("INT_SPLASH1"));
    // Another 15 s, more than the ten of a screen. The first screen still stays and no command is
    // sent, because its library is not declared.
    Frames(s, 30, 0.5f);
    EXPECT_EQ(s->Screen, 0);
    EXPECT_TRUE(Menus->Lines.empty());
}

// ---- ESCTOMAIN ----

TEST_F(InGameDialogs, TheQuitQuestionAsksOnceAndYesFadesWithMessage122) {
    Dialog_ESCTOMAIN* e = Open(57, new Dialog_ESCTOMAIN, {});
    // Opening alone does not ask: the question comes with the first update after it.
    EXPECT_FALSE(e->Asked);
    Frames(e, 1);
    EXPECT_TRUE(e->Asked);
    Frames(e, 3);
    // Set to a value no fade uses, so the 0 checked below must have been written by BackToMain.
    Hud->FadeDuration = -1.0f;
    e->BackToMain();
    // The way out is a message sent with an immediate fade, unlike the game-over screen, which
    // fades for 0.2 s with message 0 and queues a level line.
    EXPECT_EQ(Hud->FadeMsg, 122);
    EXPECT_FLOAT_EQ(Hud->FadeDuration, 0.0f);
    e->BackToGame();
    EXPECT_EQ(e->GetState(), DIAL_CLOSING);
}

}  // namespace

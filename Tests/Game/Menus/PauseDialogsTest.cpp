// The pause menu's pages: the briefing released before leaving, the pads listened to, the main
// page's keys, progress texts, counters and quit question, the status page's availability, the
// objectives' sources, and the level chooser's layout and choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicLevel_G.h"
#include "Game/Menus/DialogsPause_G.h"
#include "Game/Menus/MenuTextFormat.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Mission_Colony.h"
#include "Tests/Game/Menus/DialogRig.h"

namespace {

struct PauseLibStub : BaseObject_Z {
    static BaseObject_Z* New() { return new PauseLibStub; }
};

// A page with the pads the test gives it and its sounds recorded.
template <class D>
struct PausePage : D {
    // Must be set before the page is activated, since activation already uses it to choose the
    // pads and the available buttons.
    s32 Pads = 1;
    std::vector<s32> Sounds;
    s32 PadsRequired() const override { return Pads; }
    void PlayMenuSound(s32 s) override { Sounds.push_back(s); }
};

// The active colony and collect missions the test gives.
struct PauseRigMissions : MissionManager_G {
    static BaseObject_Z* New() { return new PauseRigMissions; }
    // Both missions belong to the test and are not owned here. Null means that no mission of that
    // kind is active.
    MissionTemplate_G* Colony = nullptr;
    MissionTemplate_G* Collect = nullptr;
    // Writes the output even when nothing is active, so the caller gets null and not an old
    // pointer. Types other than colony and collect are reported as inactive.
    bool IsMissionActive(MISSION_TYPE type, MissionTemplate_G** out) override {
        MissionTemplate_G* m = type == MISSION_TYPE_COLONY ? Colony : type == MISSION_TYPE_COLLECT ? Collect : nullptr;
        if (out) *out = m;
        return m != nullptr;
    }
};

// The rig's menus, whose key history the test also fills (the debug sequences read it).
struct PauseRigMenus : RigMenus {
    static BaseObject_Z* New() { return new PauseRigMenus; }
    // Moves the history up from the oldest end, so no entry is overwritten before it is copied.
    // The newest key is at index 0: after 1, 4, 4 the history starts 4, 4, 1.
    void PressWithHistory(s32 key) {
        Press(key);
        for (s32 i = 7; i > 0; --i) KeyHistory[i] = KeyHistory[i - 1];
        KeyHistory[0] = key;
    }
};

class PausePages : public GameCommandTest {
protected:
    void SetUp() override {
        // The base has to come first, because the lines below use the class manager it sets up.
        GameCommandTest::SetUp();
        gData.ClassMgr->RegisterClass("PauseRigMenus", "InGameDatas", &PauseRigMenus::New);
        Menus = static_cast<PauseRigMenus*>(gData.ClassMgr->NewObject(Name_Z("PauseRigMenus")).GetPtr());
        ASSERT_NE(Menus, nullptr);
        // Language texts are static, so strings added by an earlier test are dropped before this
        // one starts.
        Language_Z::ResetForTests();
        Language_Z::LangLoaded = 0;
        // Registers the stub under the material class's name, which is the name BriefingArrives
        // creates it by.
        gData.ClassMgr->RegisterClass("MaterialObj_Z", "BaseObject_Z", &PauseLibStub::New);
        gData.ClassMgr->RegisterClass("PauseRigMissions", "BaseObject_Z", &PauseRigMissions::New);
        Menus->MenuType = MenuManager_G::MENU_PAUSE;
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        Hud = MakeHud();
    }
    void TearDown() override {
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        Language_Z::ResetForTests();
        // TearDown also runs when SetUp stopped at its assertion, hence the null check. The menus
        // are deleted before the base takes its own objects down.
        if (Menus) gData.ClassMgr->DeleteHandle(Menus->GetHandle());
        GameCommandTest::TearDown();
    }
    void Text(s32 id, const char* text) {
        // AddString is given writable characters, which a string literal cannot offer, so the text
        // goes through a local copy.
        std::string copy(text);
        AddString(id, copy.data());
    }
    // A page at its id with those buttons, activated and opened.
    template <class D>
    D* Open(s32 id, D* d, std::initializer_list<s32> buttons) {
        // The order matters: the page is put into the menus and gets its buttons before it is
        // initialised and activated, because activation sets their state and the selection. A
        // single update of the full transition time then completes the opening, so the page reacts
        // to the next key. Members such as Pads have to be set before this call.
        Menus->Put(id, d);
        for (s32 b : buttons) d->AddButton(b)->SetSelectable(true);
        d->InitDialog();
        d->MenuActivated();
        d->SetTransitionFlags(0);
        d->ChangeState(DIAL_OPENING);
        d->Update(DIAL_TRANSITION_TIME);
        return d;
    }
    // Gives the page one frame with the key down and then releases it, so a later update does not
    // see it again. The history keeps the key, which is how the debug sequences build up over
    // several presses.
    void Press(Dialog_G* d, s32 key) {
        Menus->PressWithHistory(key);
        d->Update(1.0f / 60.0f);
        Menus->ClearKeys();
    }
    // A current level whose briefing library is not in memory yet.
    LevelData_G* LevelWithBriefing() {
        BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("LevelData_G"));
        auto* level = static_cast<LevelData_G*>(h.GetPtr());
        LevelMatLib_G lib;
        lib.Name = Name_Z("BRIEF");
        // The same name as in BriefingArrives. The level finds its library by this name, so
        // changing one without the other would leave the briefing loading for good.
        lib.File.StrCpy("BRIEFLIB");
        level->MatLibs.Add(lib);
        scripts->SetCurrentLevelData(h);
        return level;
    }
    void BriefingArrives() { ASSERT_TRUE(gData.ClassMgr->NewObject(Name_Z("MaterialObj_Z"), Name_Z("BRIEFLIB")).IsValid()); }
    // A logic level that is opened (no opening mission), so it is the current one.
    LogicLevel_G* CurrentLogic() {
        auto* logic = static_cast<LogicLevel_G*>(scripts->AddLogicLevel().GetPtr());
        logic->LogicName = Name_Z("KD");
        return logic;
    }
    PauseRigMenus* Menus = nullptr;
    CommandHudRecorder* Hud = nullptr;
};

TEST_F(PausePages, LeavingWaitsForTheBriefingAndIsFreeWithoutLevelData) {
    auto* main = Open(36, new PausePage<Dialog_PAUSEMAIN>, {PAUSE_BACKGAME});
    // No level data: accepted.
    EXPECT_TRUE(main->FinishPauseDialog());
    LevelData_G* level = LevelWithBriefing();
    EXPECT_FALSE(level->IsMissionBriefingLoaded());
    // Still loading: back to the game, quitting, the objectives' return and a level choice refused.
    main->CallBack_BACKGAME();
    EXPECT_FALSE(Menus->IsFinishing());
    main->CallBack_BACKMAIN();
    // Leaving for the main menu would start a fade on the HUD, so an empty call list shows that it
    // was refused.
    EXPECT_TRUE(Hud->Calls.empty());
    auto* objectives = Open(43, new PausePage<Dialog_OBJECTIVES>, {});
    objectives->CallBack_BackGame();
    auto* chooser = Open(42, new PausePage<Dialog_CHANGELEVEL>, {});
    // An entry made by hand is enough, because the callback is handed the button directly.
    Button_G entry(1, chooser);
    entry.SetUserValue1(0);
    chooser->CallBack_ValidOn(&entry);
    // One check covers both the objectives' return and the level choice, since either would have
    // finished the menu.
    EXPECT_FALSE(Menus->IsFinishing());
    EXPECT_TRUE(Hud->Calls.empty());
    // Loaded: accepted (the briefing is freed) and the menu finishes with the validate sound.
    BriefingArrives();
    // Drops the sounds of opening and of the refused attempts, so the comparison below sees those
    // of the accepted return alone.
    main->Sounds.clear();
    main->CallBack_BACKGAME();
    EXPECT_TRUE(Menus->IsFinishing());
    EXPECT_EQ(main->Sounds, std::vector<s32>{MenuManager_G::GetSoundIDForKey(MENU_KEY_VALID)});
    // The briefing is released as part of leaving, not at some later time.
    EXPECT_FALSE(level->BriefingPending);
}

TEST_F(PausePages, ThePadsTheMenuListensTo) {
    struct PadCase {
        s32 Needed, Word3;
        bool Pad0, Pad1;
    };
    // The last parameter chooses the pad when the page needs two: 1 gives pad 1, while -1 and 0
    // give pad 0. A page that needs one pad stays on pad 0 even when the parameter is 1.
    const PadCase cases[] = {{2, 1, false, true}, {2, -1, true, false}, {2, 0, true, false}, {1, 1, true, false}};
    for (const PadCase& c : cases) {
        auto* page = new PausePage<Dialog_STATUSINFOS>;
        page->Pads = c.Needed;
        Menus->Params = MenuParams(0, -1, -1, c.Word3);
        // All four pads start switched on, so the page has to turn the others off itself.
        for (s32 s = 0; s < 4; ++s) Menus->SetPlayerPadUsed(s, true);
        Open(62, page, {});
        EXPECT_EQ(Menus->GetPlayerPadUsed(0), c.Pad0) << c.Needed << " " << c.Word3;
        EXPECT_EQ(Menus->GetPlayerPadUsed(1), c.Pad1) << c.Needed << " " << c.Word3;
        EXPECT_FALSE(Menus->GetPlayerPadUsed(2));
    }
}

TEST_F(PausePages, MainPageSelectsBackGameAndStartOrBackReturnsToTheGame) {
    auto* main = Open(36, new PausePage<Dialog_PAUSEMAIN>, {PAUSE_BACKGAME, PAUSE_STATUSINFOS, PAUSE_BACKMAIN});
    ASSERT_NE(main->GetSelectedButton(), nullptr);
    EXPECT_EQ(main->GetSelectedButton()->GetId(), PAUSE_BACKGAME);
    Press(main, PAUSE_KEY_START);
    EXPECT_TRUE(Menus->IsFinishing());
    // Outside the pause menu start does nothing.
    Menus->ActivateDatas(6);
    Menus->MenuType = MenuManager_G::MENU_MAIN;
    main = Open(36, new PausePage<Dialog_PAUSEMAIN>, {PAUSE_BACKGAME});
    Press(main, PAUSE_KEY_START);
    EXPECT_FALSE(Menus->IsFinishing());
    Menus->MenuType = MenuManager_G::MENU_PAUSE;
    // Back leaves through its own handler, without a start key.
    main->BackPressed();
    EXPECT_TRUE(Menus->IsFinishing());
}

TEST_F(PausePages, CompletionAndPlayTimeTexts) {
    struct CompletionCase {
        f32 Advancement;
        s32 Shown;
    };
    // The share is rounded to the nearest percent: 0.377 gives 37.7 and shows 38, 0.426 gives 42.6
    // and shows 43. A negative advancement shows 0.
    for (const CompletionCase& c : {CompletionCase{0.377f, 38}, {-1.0f, 0}, {0.426f, 43}, {1.0f, 100}, {0.0f, 0}})
        EXPECT_EQ(Dialog_PAUSEMAIN::CompletionPercent(c.Advancement), c.Shown) << c.Advancement;
    char out[16];
    // The first value is whole hours and the second the seconds within the hour: 754 s are 12 min
    // 34 s, so the text is 01:12. Left-over seconds are dropped, not rounded up, as 125 s also
    // show: 2 min 5 s give 02.
    Dialog_PAUSEMAIN::PlayTimeText(1.0f, 754.0f, out, sizeof out);
    EXPECT_STREQ(out, "01:12");
    Dialog_PAUSEMAIN::PlayTimeText(2.0f, 125.0f, out, sizeof out);
    EXPECT_STREQ(out, "02:02");
}

TEST_F(PausePages, TheProgressTextsAreLanguageFormatsFilledWithTypedValues) {
    CurrentLogic();
    Text(9101, "Completion %d");
    Text(9102, "Time %s");
    Text(9103, "Colony %d/%d");
    Text(9104, "Stars %d of %d");
    Text(9105, "Points %d");
    HVBGameMgr_G* game = scripts->GetHVBGameMgr();
    game->GetHeader().PlayHours = 1.0f;
    game->GetHeader().PlaySeconds = 754.0f;
    auto* main = new PausePage<Dialog_PAUSEMAIN>;
    Menus->Put(36, main);
    // The page looks its buttons up by id, so the whole run of progress ids is added before the
    // status is filled.
    for (s32 id = PAUSE_BACKGAME; id <= 450; ++id) main->AddButton(id);
    main->GetButton(PAUSE_COMPLETION)->SetTextId(9101, -1);
    main->GetButton(PAUSE_TIME)->SetTextId(9102, -1);
    main->GetButton(PAUSE_COLONY)->SetTextId(9103, -1);
    main->GetButton(PAUSE_STARS)->SetTextId(9104, -1);
    main->GetButton(PAUSE_POINTS)->SetTextId(9105, -1);
    // Called directly, without opening the page, since filling the texts needs just the buttons
    // and the current logic level.
    main->SetupLevelStatus();
    EXPECT_STREQ(main->GetButton(PAUSE_TIME)->GetAddText(), "Time 01:12");
    EXPECT_STREQ(main->GetButton(PAUSE_COLONY)->GetAddText(), "Colony 0/0");
    EXPECT_STREQ(main->GetButton(PAUSE_STARS)->GetAddText(), "Stars 0 of 0");
    const std::string completion = main->GetButton(PAUSE_COMPLETION)->GetAddText();
    // A result of 0 means that the text starts with the prefix. The number itself is left open.
    EXPECT_EQ(completion.rfind("Completion ", 0), 0u);
    // The language format holds no percent sign, so the page adds it after the number.
    EXPECT_EQ(completion.back(), '%');
    // Without the missions their counters are hidden.
    for (s32 id = PAUSE_RONDCOLONY; id <= PAUSE_STARSBITMAP; ++id) EXPECT_TRUE(main->GetButton(id)->IsHidden()) << id;
    // A language text that would read a text where an integer is given is shown as it is, once reported.
    Text(9105, "Points %s%n");
    // The report counter may already hold reports from earlier, so the test compares the
    // difference.
    const s32 before = FormatLanguageTextReports();
    main->SetupLevelStatus();
    // The second fill meets the same bad text and must not report it again.
    main->SetupLevelStatus();
    EXPECT_STREQ(main->GetButton(PAUSE_POINTS)->GetAddText(), "Points %s%n");
    EXPECT_EQ(FormatLanguageTextReports(), before + 1);
}

TEST_F(PausePages, ColonyAndCollectCountersShowWithTheirPagesPictures) {
    CurrentLogic();
    *scripts->GetMissionManager() = gData.ClassMgr->NewObject(Name_Z("PauseRigMissions"));
    auto* missions = static_cast<PauseRigMissions*>(scripts->GetMissionManager()->GetPtr());
    ASSERT_NE(missions, nullptr);
    Mission_Colony colony;
    colony.Collected = 3, colony.Total = 7;
    Mission_Collect collect;
    collect.Collected = 1, collect.Total = 5;
    // Only the colony mission is active at first. The page must then show 3/7 for it, and 0/0 with
    // hidden pictures for the stars.
    missions->Colony = &colony;
    Text(9103, "%d/%d");
    auto* main = new PausePage<Dialog_PAUSEMAIN>;
    Menus->Put(36, main);
    for (s32 id = PAUSE_BACKGAME; id <= 450; ++id) main->AddButton(id);
    main->GetButton(PAUSE_COLONY)->SetTextId(9103, -1);
    main->GetButton(PAUSE_STARS)->SetTextId(9103, -1);
    main->SetupLevelStatus();
    EXPECT_STREQ(main->GetButton(PAUSE_COLONY)->GetAddText(), "3/7");
    EXPECT_STREQ(main->GetButton(PAUSE_STARS)->GetAddText(), "0/0");
    // These loops rely on the button ids of each counter following one another.
    for (s32 id = PAUSE_RONDCOLONY; id <= PAUSE_COLONYBITMAP; ++id) EXPECT_FALSE(main->GetButton(id)->IsHidden()) << id;
    for (s32 id = PAUSE_RONDSTARS; id <= PAUSE_STARSBITMAP; ++id) EXPECT_TRUE(main->GetButton(id)->IsHidden()) << id;
    const s32 colonyStyle = main->GetButton(PAUSE_COLONYBITMAP)->GetBitmapStyle();
    // A negative style would mean that no picture was set, and it could not be used for the lookup
    // below.
    ASSERT_GE(colonyStyle, 0);
    EXPECT_EQ(Menus->GetStyleBitmapId(colonyStyle)->Name, Name_Z("colony"));
    missions->Collect = &collect;
    // The page is filled a second time without being reopened, so buttons hidden by the first pass
    // have to be shown again.
    main->SetupLevelStatus();
    EXPECT_STREQ(main->GetButton(PAUSE_STARS)->GetAddText(), "1/5");
    EXPECT_FALSE(main->GetButton(PAUSE_STARSBITMAP)->IsHidden());
    const s32 collectStyle = main->GetButton(PAUSE_STARSBITMAP)->GetBitmapStyle();
    ASSERT_GE(collectStyle, 0);
    EXPECT_EQ(Menus->GetStyleBitmapId(collectStyle)->Name, Name_Z("collect"));
    // The missions are locals of this test, so the pointers are cleared before they go out of
    // scope.
    missions->Colony = missions->Collect = nullptr;
}

TEST_F(PausePages, QuitAsksWithTheLaunchersTextAndYesLeavesThroughTheLogicAgent) {
    // The quit question appears in the shared message box, which the fixture does not provide, so
    // the test adds it with its own buttons.
    auto* box = new Dialog_MSGBOX;
    Menus->Put(DIALOG_ID_MSGBOX, box);
    box->InitDialog();
    for (s32 id = Dialog_MSGBOX::TEXT_BUTTON; id <= Dialog_MSGBOX::CONTINUE_BUTTON; ++id) box->AddButton(id);
    // Launcher 0 is the story and gets its own question text, launcher 1 gets the other one.
    for (s32 launcher : {0, 1}) {
        MissionManager_G::SetMissionLaunchedFrom(launcher);
        auto* main = Open(36, new PausePage<Dialog_PAUSEMAIN>, {PAUSE_BACKGAME, PAUSE_BACKMAIN});
        main->SelectButton(PAUSE_BACKMAIN);
        // Removes the sounds of opening and selecting, so what is left comes from the key press.
        main->Sounds.clear();
        Press(main, MENU_KEY_VALID);
        EXPECT_EQ(box->GetParam().MessageTextId, launcher ? PAUSE_QUIT_TEXT_OTHER : PAUSE_QUIT_TEXT_STORY);
        EXPECT_EQ(box->GetParam().Type, MSGBOX_YESNO);
        // The question starts on no, so a second press of the validate key does not quit by
        // accident.
        EXPECT_FALSE(box->GetParam().DefaultOnYes);
        EXPECT_TRUE(main->Sounds.empty() || main->Sounds == std::vector<s32>{MenuManager_G::GetSoundIDForKey(MENU_KEY_VALID)});
        // Closes the question so that the next round starts without an open box.
        box->StopMsgBox();
    }
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    // Yes: a fade to black of 0 s on the shared HUD.
    auto* main = Open(36, new PausePage<Dialog_PAUSEMAIN>, {PAUSE_BACKGAME, PAUSE_BACKMAIN});
    // Calls what a yes leads to. No level data is set, so no loading briefing can hold it up.
    main->CallBack_BACKMAIN();
    ASSERT_EQ(Hud->Calls.size(), 1u);
    // The number goes through the same conversion to text as in the recorded call, so the strings
    // can be compared exactly.
    EXPECT_EQ(Hud->Calls[0], "ToBlack " + std::to_string(0.0f));
}

TEST_F(PausePages, DebugSequencesAnswerOnlyWithTheDebugTools) {
    auto* main = Open(36, new PausePage<Dialog_PAUSEMAIN>, {PAUSE_BACKGAME});
    auto keys = [&](std::initializer_list<s32> ks) {
        for (s32 k : ks) Press(main, k);
    };
    // The same keys as further down, but with the debug tools off: no dialog is queued.
    keys({1, 4, 4});
    EXPECT_EQ(Menus->GetNextDialog(), -1);
    scripts->DebugTools = 1;
    // A new page is opened for each sequence, after the setting has changed.
    main = Open(36, new PausePage<Dialog_PAUSEMAIN>, {PAUSE_BACKGAME});
    keys({1, 4, 4});
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_CHANGELEVEL);
    main = Open(36, new PausePage<Dialog_PAUSEMAIN>, {PAUSE_BACKGAME});
    keys({0, 2, 1, 3});
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_UNLOCK);
    // Switches the tools off again so that the setting does not outlive the test.
    scripts->DebugTools = 0;
}

TEST_F(PausePages, MultiplayerPauseHidesTheProgressAndTheStatusNeedsOnePad) {
    // Launcher 1 is not the story, so the page has no story progress to show.
    MissionManager_G::SetMissionLaunchedFrom(1);
    for (s32 pads : {1, 2}) {
        auto* main = new PausePage<Dialog_PAUSEMAIN>;
        main->Pads = pads;
        Menus->Put(36, main);
        // Goes one id beyond the progress buttons. Button 451 is there to show that the hiding
        // stops at 450.
        for (s32 id = PAUSE_BACKGAME; id <= 451; ++id) main->AddButton(id);
        main->MenuActivated();
        main->SetTransitionFlags(0);
        main->ChangeState(DIAL_OPENING);
        for (s32 id = PAUSE_LEVELSTATUS; id <= 450; ++id) EXPECT_TRUE(main->GetButton(id)->IsHidden()) << id;
        EXPECT_FALSE(main->GetButton(PAUSE_BACKGAME)->IsHidden());
        EXPECT_FALSE(main->GetButton(451)->IsHidden());
        // With two pads the status page cannot be entered from here, while with one it can.
        EXPECT_EQ(main->GetButton(PAUSE_STATUSINFOS)->IsAvailable(), pads == 1);
    }
}

TEST_F(PausePages, StatusPageAvailabilityAndSelection) {
    struct StatusCase {
        s32 Launcher, Pads;
        bool Brief;
        bool Status, Objectives, Commands;
        s32 Selected;
    };
    // The level status needs launcher 0 or 3, the objectives also need a brief, and the commands
    // need a single pad. The selection falls on the first available button. With launcher 1 and
    // one pad that is the commands page, and with launcher 2 and two pads nothing is available, so
    // there is no selection.
    const StatusCase cases[] = {
        {0, 1, false, true, false, true, STATUS_LEVELSTATUS},
        {0, 1, true, true, true, true, STATUS_LEVELSTATUS},
        {0, 2, true, true, true, false, STATUS_LEVELSTATUS},
        {1, 1, true, false, false, true, STATUS_COMMANDS},
        {2, 2, true, false, false, false, -1},
        {3, 1, true, true, true, true, STATUS_LEVELSTATUS},
    };
    // A story not yet complete: one mission not won.
    MissionDef_G open;
    LogicMission entry;
    entry.Kind = 3;
    entry.Mission = &open;
    CurrentLogic()->Missions.Add(entry);
    for (const StatusCase& c : cases) {
        // Emptied for each case, so a brief from the case before cannot make the objectives
        // available.
        scripts->GetBriefData()->Briefs.Flush();
        if (c.Brief) scripts->GetBriefData()->AddBrief(Name_Z("B1"))->TextId = 77;
        MissionManager_G::SetMissionLaunchedFrom(c.Launcher);
        auto* page = new PausePage<Dialog_STATUSINFOS>;
        page->Pads = c.Pads;
        Open(62, page, {STATUS_LEVELSTATUS, STATUS_OBJECTIVES, STATUS_COMMANDS});
        EXPECT_EQ(page->GetButton(STATUS_LEVELSTATUS)->IsAvailable(), c.Status) << c.Launcher;
        EXPECT_EQ(page->GetButton(STATUS_OBJECTIVES)->IsAvailable(), c.Objectives) << c.Launcher;
        EXPECT_EQ(page->GetButton(STATUS_COMMANDS)->IsAvailable(), c.Commands) << c.Launcher;
        const Button_G* selected = page->GetSelectedButton();
        EXPECT_EQ(selected ? selected->GetId() : -1, c.Selected) << c.Launcher << " " << c.Pads;
    }
    // A complete story has no objectives to show.
    open.Won = 1;
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    auto* page = Open(62, new PausePage<Dialog_STATUSINFOS>, {STATUS_LEVELSTATUS, STATUS_OBJECTIVES, STATUS_COMMANDS});
    EXPECT_FALSE(page->GetButton(STATUS_OBJECTIVES)->IsAvailable());
    scripts->GetBriefData()->Briefs.Flush();
    // The logic level points to the local mission, so its list is emptied before that mission goes
    // out of scope.
    static_cast<LogicLevel_G*>(scripts->GetLogicLevel(0).GetPtr())->Missions.Flush();
}

TEST_F(PausePages, ObjectivesFillOnceAfterTheBriefingFromTheFirstValidBrief) {
    LevelWithBriefing();
    // The brief is there from the start, so what the page waits for is the library.
    BriefInfo* brief = scripts->GetBriefData()->AddBrief(Name_Z("B1"));
    brief->TextId = 321;
    brief->Picture = Name_Z("OBJPIC");
    auto* page = Open(43, new PausePage<Dialog_OBJECTIVES>, {OBJECTIVES_BITMAP, OBJECTIVES_TEXT});
    page->Update(1.0f / 60.0f);
    // The text button is untouched while the briefing loads, although a valid brief exists.
    EXPECT_EQ(page->GetButton(OBJECTIVES_TEXT)->GetTextId(), 0);
    EXPECT_FALSE(page->IsObjectiveShown());
    BriefingArrives();
    page->Update(1.0f / 60.0f);
    EXPECT_TRUE(page->IsObjectiveShown());
    EXPECT_EQ(page->GetButton(OBJECTIVES_TEXT)->GetTextId(), 321);
    EXPECT_EQ(page->GetButton(OBJECTIVES_TEXT)->GetTextAlign(), 1);
    // The picture goes into state 5 of the button's own bitmap, under the name given by the brief.
    EXPECT_EQ(page->GetButton(OBJECTIVES_BITMAP)->GetSpecificBitmap().States[5].Name, Name_Z("OBJPIC"));
    // Filled once: a later brief does not replace it until the page is activated again.
    brief->TextId = 654;
    page->Update(1.0f / 60.0f);
    EXPECT_EQ(page->GetButton(OBJECTIVES_TEXT)->GetTextId(), 321);
    // Activation clears the filled mark, so the next update reads the brief again and shows 654.
    page->MenuActivated();
    page->Update(1.0f / 60.0f);
    EXPECT_EQ(page->GetButton(OBJECTIVES_TEXT)->GetTextId(), 654);
    // In the objectives menu select closes the menu.
    Menus->MenuType = MenuManager_G::MENU_OBJECTIVES;
    Press(page, PAUSE_KEY_SELECT);
    EXPECT_TRUE(Menus->IsFinishing());
    scripts->GetBriefData()->Briefs.Flush();
}

TEST_F(PausePages, CommandsAndStatusGoBackToTheDialogBefore) {
    auto* commands = Open(66, new PausePage<Dialog_COMMANDS>, {});
    // Normally set by the dialog that leads here. Back uses it to choose where to return.
    commands->SetPreviousDialog(62);
    Press(commands, PAUSE_KEY_START);
    EXPECT_TRUE(Menus->IsFinishing());
    commands->BackPressed();
    EXPECT_EQ(Menus->GetNextDialog(), 62);
}

TEST_F(PausePages, ChooserLaysEntriesInRowsAfterTheScriptsButtonsAndAChoiceQueuesItsLine) {
    DeclareLevels();
    // Each command line adds one entry to the chooser's list, so this has to happen before the
    // page is initialised.
    for (s32 i = 0; i < 6; ++i) ASSERT_TRUE(Run("AddLevelMenu E" + std::to_string(i) + " DOCK HERO"));
    auto* chooser = new PausePage<Dialog_CHANGELEVEL>;
    Menus->Put(42, chooser);
    // These two stand for the script's own buttons. InitDialog appends the six entries after them,
    // which makes eight, with E0 at index 2 and E5 at index 7.
    chooser->AddButton(510);
    chooser->AddButton(511);
    chooser->InitDialog();
    ASSERT_EQ(chooser->GetNbButtons(), 8);
    // Rows of 1, 4 and 1.
    std::vector<f32> rows;
    for (s32 i = 2; i < 8; ++i) rows.push_back(chooser->GetButtonAt(i)->GetYPos());
    // Rows are 0.07 apart: the first entry is at 0.05, the next four at 0.12 and the last at 0.19.
    EXPECT_NEAR(rows[0], 0.05f, 1e-5f);
    for (s32 i = 1; i <= 4; ++i) EXPECT_NEAR(rows[i], 0.12f, 1e-5f) << i;
    EXPECT_NEAR(rows[5], 0.19f, 1e-5f);
    // Index 5 is the third button in the row of four, which covers indexes 3 to 6.
    EXPECT_NEAR(chooser->GetButtonAt(5)->GetXPos(), 0.5f, 1e-5f);
    EXPECT_STREQ(chooser->GetButtonAt(3)->GetAddText(), "E1");
    chooser->MenuActivated();
    // The selection skips the script's buttons and starts on the first level entry.
    EXPECT_EQ(chooser->GetSelectedButton(), chooser->GetButtonAt(2));
    // A choice: its play line after the menu, a 0.2 s fade, the story launcher, the menu finishes.
    MissionManager_G::SetMissionLaunchedFrom(1);
    chooser->CallBack_ValidOn(chooser->GetButtonAt(3));
    ASSERT_EQ(Hud->Calls.size(), 1u);
    EXPECT_EQ(Hud->Calls[0], "ToBlack " + std::to_string(0.2f));
    EXPECT_EQ(MissionManager_G::IsMissionLaunchedFrom(), LAUNCHER_STORY);
    EXPECT_TRUE(Menus->IsFinishing());
}

}  // namespace

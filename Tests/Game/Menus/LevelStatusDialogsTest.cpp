// The arrow sets (number, text, level), the level status (columns, first rows, the tutorial level,
// the arrows' rebuild, the way on after a level) and the unlock page (one button per target, boxes,
// forcing, paging, teleport), and the level chooser's queued line, over a script manager with its
// level agent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicLevel_G.h"
#include "Game/Menus/DialogsLevelStatus_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Tests/Game/Menus/DialogRig.h"
#include "Tests/Support/SaveGameRig.h"

namespace {

// A dialog that records its sounds with the arrow value at that moment.
struct ArrowRigDialog : Dialog_G {
    void DispatchMessages() override {}
    // Stores the sound together with the watched value as it stands at that moment, so a test can
    // tell whether the sound came before or after the step. With nothing watched the second half
    // is -99, a number outside the value ranges used here.
    void PlayMenuSound(s32 s) override { Sounds.push_back({s, Watched ? *Watched : -99}); }
    std::vector<std::pair<s32, s32>> Sounds;
    // Not owned: points at a local of the running test. Null until a test sets it.
    const s32* Watched = nullptr;
};

// Wraps a page class so that its sounds end up in a list and one pad is enough. Being a template,
// it serves both the level status and the level chooser.
template <class D>
struct StatusPage : D {
    std::vector<s32> Sounds;
    s32 PadsRequired() const override { return 1; }
    void PlayMenuSound(s32 s) override { Sounds.push_back(s); }
};
struct UnlockPage : Dialog_UNLOCK {
    void PlayMenuSound(s32) override {}
};

// The script manager, its level agent and the class registry come from Rig. The menu manager is
// made through that registry, and a page is put into it under an id, so the pages run against real
// levels, missions and rules. Tests fill the levels before opening a page, since the lists are
// built from them at that point.
class LevelStatusPages : public ::testing::Test {
protected:
    void SetUp() override {
        Language_Z::ResetForTests();
        Language_Z::LangLoaded = 0;
        // The class has to be registered before NewObject can make one by that name.
        Rig.Reg().RegisterClass("StatusRigMenus", "BaseObject_Z", &RigMenus::New);
        Menus = static_cast<RigMenus*>(Rig.Reg().NewObject(Name_Z("StatusRigMenus")).GetPtr());
        ASSERT_NE(Menus, nullptr);
        Menus->MenuType = MenuManager_G::MENU_PAUSE;
        // The launcher is static and outlives the fixture, hence the same call again in TearDown.
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        Rig.Scripts->DebugTools = 0;
        // The styles are named before any page opens; the pause menu test later looks up "isOk" by
        // name to check the won mark.
        SurroundingBitmapsStyle* ok = Menus->GetNextEmptySurroundingBitmapsStyle();
        ASSERT_NE(ok, nullptr);
        ok->Name = Name_Z("isOk");
        for (const char* box : {"box_unlock_open", "box_unlock_closed", "box_unlock_won"})
            if (styleBox* b = Menus->GetNextEmptyStyleBox()) b->Name = Name_Z(box);
    }
    void TearDown() override {
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        Language_Z::ResetForTests();
    }
    void Text(s32 id, const char* text) {
        // AddString is given a writable buffer, which a literal is not. The copy dies when this
        // helper returns.
        std::string copy(text);
        AddString(id, copy.data());
    }
    // A logic level over a level of its own, with missions of those kinds (name text 9000 + i).
    LogicLevel_G* AddLogic(const char* name, std::initializer_list<s32> kinds, bool opened = true) {
        LevelData_G* level = Rig.AddLevel(name, true);
        auto* logic = static_cast<LogicLevel_G*>(Rig.Scripts->AddLogicLevel().GetPtr());
        logic->LogicName = Name_Z(name);
        logic->Levels.Add(LevelData_GHdl(level->GetHandle()));
        // Numbers the missions within the level: kinds {3, 3, 2} give missions 0, 1, 2 with name
        // texts 9000, 9001, 9002. The increment comes after AddMission has used n, so both stay in
        // step.
        s32 n = 0;
        for (s32 kind : kinds) {
            LogicMission m;
            m.Kind = kind;
            m.Mission = level->GetAdvancement()->AddMission(MISSION_TYPE_COLLECT, n, true);
            m.Number = 9000 + n++;
            logic->Missions.Add(m);
        }
        // A closed level is one whose opening mission is not won. Number 30 keeps that mission
        // apart from the listed ones, which count up from 0.
        if (!opened) {
            logic->OpeningMission = level->GetAdvancement()->AddMission(MISSION_TYPE_COLLECT, 30, true);
            logic->OpeningMission->Won = 0;
        }
        return logic;
    }
    // Brings a page to its fully open state. The buttons go in before InitDialog so that they
    // count as the script's, which is what Generated relies on to tell them from the page's own.
    // The single update lasts the whole transition time, so the opening is over when the page is
    // returned.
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
    // Holds the key for one frame of the page. Without the clearing, the next Update would see the
    // same key again and act twice.
    void Press(Dialog_G* d, s32 key) {
        Menus->Press(key);
        d->Update(1.0f / 60.0f);
        Menus->ClearKeys();
    }
    // The generated buttons (after the script's) as (x, y) pairs.
    static std::vector<std::pair<f32, f32>> Generated(Dialog_LEVELSTATUS* d) {
        std::vector<std::pair<f32, f32>> out;
        // Buttons built by the page follow the script's, so with 8 script buttons the list starts
        // at index 8 and keeps the order of creation.
        for (s32 i = d->GetScriptButtonCount(); i < d->GetNbButtons(); ++i)
            out.push_back({d->GetButtonAt(i)->GetXPos(), d->GetButtonAt(i)->GetYPos()});
        return out;
    }
    // Gives the agent's queued line i, or an empty string when there is no agent, so a comparison
    // fails instead of crashing.
    std::string AfterMenu(s32 i) { return Rig.Agent() ? std::string(Rig.Agent()->GetAfterMenuBuffer(i)) : std::string(); }

    SaveGameRig Rig;
    RigMenus* Menus = nullptr;
};

// The array behind a namespace-level initializer_list lives as long as the list itself, so tests
// can pass it around freely.
const std::initializer_list<s32> kStatusButtons = {LEVELSTATUS_TMENU, LEVELSTATUS_CHANGELEVEL, LEVELSTATUS_SUCCEEDED,
                                                   LEVELSTATUS_LEFTARROW, LEVELSTATUS_RIGHTARROW, LEVELSTATUS_BONUS,
                                                   LEVELSTATUS_VALIDOK, LEVELSTATUS_BACK};

TEST_F(LevelStatusPages, ANumberSetStartsInItsBoundsAndTheRightKeyRaisesTheSelectedValue) {
    auto* d = new ArrowRigDialog;
    Menus->Put(63, d);
    for (s32 id : {1, 2, 3}) d->AddButton(id);
    s32 value = 0;
    ArrowButtonsSet set;
    // Dialog 63, bounds 2 to 5, then the ids of the value button, the lower arrow and the higher
    // arrow. The value 0 lies below the bounds and is brought up to 2.
    set.Init(Menus, 63, &value, 2, 5, 1, 2, 3);
    EXPECT_EQ(value, 2);
    EXPECT_STREQ(d->GetButton(1)->GetAddText(), "2");
    EXPECT_TRUE(d->GetButton(1)->IsSelectableWithPad());
    EXPECT_TRUE(d->GetButton(2)->IsSelectableWithMouse());
    // Selects the value button, without which the key control below would do nothing.
    set.BeforeDialog();
    EXPECT_TRUE(d->GetButton(1)->IsSelected());
    Menus->Press(MENU_KEY_RIGHT);
    set.AllowKeyControl();
    EXPECT_EQ(value, 3);
    EXPECT_STREQ(d->GetButton(1)->GetAddText(), "3");
    // The right key is still held from before: at the upper bound the value stays 5 and does not
    // wrap to 2.
    value = 5;
    set.AllowKeyControl();
    EXPECT_EQ(value, 5);
    // Not selected: the key does nothing.
    d->SelectButton(2);
    Menus->Press(MENU_KEY_LEFT);
    set.AllowKeyControl();
    EXPECT_EQ(value, 5);
    // A click on an arrow: the validate sound, then the step.
    d->Watched = &value;
    d->SelectButton(2);
    Menus->Press(MENU_KEY_VALID);
    set.AllowButtonControl();
    EXPECT_EQ(value, 4);
    ASSERT_FALSE(d->Sounds.empty());
    EXPECT_EQ(d->Sounds.back().first, MenuManager_G::GetSoundIDForKey(MENU_KEY_VALID));
    // The value seen by the sound is still 5 while the value itself is now 4, which proves the
    // order.
    EXPECT_EQ(d->Sounds.back().second, 5);
    Menus->ClearKeys();
}

TEST_F(LevelStatusPages, ATextSetShowsItsTextsWithoutWrapping) {
    for (s32 i = 0; i < 4; ++i) Text(9500 + i, ("T" + std::to_string(i)).c_str());
    auto* d = new ArrowRigDialog;
    Menus->Put(63, d);
    for (s32 id : {1, 2, 3}) d->AddButton(id);
    s32 value = 7;
    ArrowButtonsSetWithText set;
    set.Init(Menus, 63, &value, 1, 2, 3);  // an empty list sets nothing
    EXPECT_EQ(value, 7);
    for (s32 i = 0; i < 4; ++i) set.AddText(9500 + i);
    // With four texts the range is 0 to 3. The 7 left over from the empty Init falls outside it
    // and becomes 0, not the nearest bound 3.
    set.Init(Menus, 63, &value, 1, 2, 3);
    EXPECT_EQ(value, 0);
    EXPECT_STREQ(d->GetButton(1)->GetAddText(), "T0");
    // Six steps where three are possible: the value stops at the last text. The same goes for the
    // way down.
    for (s32 i = 0; i < 6; ++i) set.Higher();
    EXPECT_EQ(value, 3);
    EXPECT_STREQ(d->GetButton(1)->GetAddText(), "T3");
    for (s32 i = 0; i < 6; ++i) set.Lower();
    EXPECT_EQ(value, 0);
    set.Remove();
    EXPECT_EQ(set.GetNbTexts(), 0);
}

TEST_F(LevelStatusPages, TheLevelSetSkipsLevelsThatCannotBeChosenAndHidesDeadArrows) {
    AddLogic("L0", {3});
    AddLogic("L1", {});
    AddLogic("L2", {3}, false);
    AddLogic("L3", {2});
    auto* d = new ArrowRigDialog;
    Menus->Put(63, d);
    for (s32 id : {1, 2, 3, 4}) d->AddButton(id);
    s32 value = 0;
    LevelStatusArrowButtonsSet set;
    // One entry for each of the four logic levels, so that indices 0 to 3 exist. The checks
    // concern the index and the arrows, not the texts.
    for (s32 i = 0; i < 4; ++i) set.AddText(0);
    // Bounds 0 to 3, then the ids: 1 the value, 2 the pad button, 3 lower, 4 higher.
    set.Init(Menus, 63, &value, 0, 3, 1, 2, 3, 4);
    EXPECT_TRUE(d->GetButton(3)->IsHidden());   // lower: nothing below
    EXPECT_FALSE(d->GetButton(4)->IsHidden());  // higher
    EXPECT_FALSE(d->GetButton(2)->IsHidden());  // the pad button
    // A refused step leaves the value alone but still plays one sound, a different one from a step
    // that moves.
    set.Lower();
    EXPECT_EQ(value, 0);
    ASSERT_EQ(d->Sounds.size(), 1u);
    EXPECT_EQ(d->Sounds[0].first, ARROW_SOUND_REFUSED);
    set.Higher();
    EXPECT_EQ(value, 3);  // L1 (no missions) and L2 (not opened) skipped
    EXPECT_EQ(d->Sounds.back().first, ARROW_SOUND_MOVED);
    EXPECT_TRUE(d->GetButton(4)->IsHidden());
    EXPECT_FALSE(d->GetButton(3)->IsHidden());
    set.Higher();
    EXPECT_EQ(d->Sounds.back().first, ARROW_SOUND_REFUSED);
    // With L3 gone too, only L0 can be chosen: both arrows and the pad button hidden.
    static_cast<LogicLevel_G*>(Rig.Scripts->GetLogicLevel(3).GetPtr())->Missions.Flush();
    // Written behind the set's back, so UpdateButton is needed to work out the arrows afresh.
    value = 0;
    set.UpdateButton();
    EXPECT_TRUE(d->GetButton(3)->IsHidden());
    EXPECT_TRUE(d->GetButton(4)->IsHidden());
    EXPECT_TRUE(d->GetButton(2)->IsHidden());
    set.Higher();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(d->Sounds.back().first, ARROW_SOUND_REFUSED);
}

TEST_F(LevelStatusPages, PauseMenuListsTheKindsInTwoColumnsWithTheWonMarked) {
    LogicLevel_G* logic = AddLogic("KD", {3, 3, 3, 4, 4, 6, 2});
    // Missions[1] is the second of kind 3. The kind 6 mission is listed first, at 8, and the
    // heists follow at 9, 10 and 11, so the mark is expected at 8 + 2.
    logic->Missions[1].Mission->Won = 1;
    auto* d = Open(63, new StatusPage<Dialog_LEVELSTATUS>, kStatusButtons);
    EXPECT_FALSE(d->HasNoLevel());
    EXPECT_EQ(d->GetScriptButtonCount(), 8);
    const auto at = Generated(d);
    ASSERT_EQ(at.size(), 7u);
    // Left: PREHEIST, then the three HEIST, then the two CHASE, 0.1 apart from 0.27.
    const f32 leftY[] = {0.27f, 0.37f, 0.47f, 0.57f, 0.67f, 0.77f};
    for (s32 i = 0; i < 6; ++i) {
        EXPECT_NEAR(at[i].first, 0.03f, 1e-5f) << i;
        EXPECT_NEAR(at[i].second, leftY[i], 1e-4f) << i;
    }
    // Right: the COOKING one from the first y again.
    EXPECT_NEAR(at[6].first, 0.53f, 1e-5f);
    EXPECT_NEAR(at[6].second, 0.27f, 1e-5f);
    // The won heist (the second heist: button 3 of the list) carries "isOk".
    const s32 ok = Menus->GetSurroundingBitmapsStyleIdByName(Name_Z("isOk"));
    EXPECT_EQ(d->GetButtonAt(8 + 2)->GetSurroundingBitmapsStyle(), ok);
    EXPECT_EQ(d->GetButtonAt(8 + 1)->GetSurroundingBitmapsStyle(), -1);
    EXPECT_EQ(d->GetButtonAt(8)->GetTextAlign(), 1);
    // In the pause menu the bonus button shows and the validate button is hidden; the after-level
    // case below swaps other buttons by the same menu type.
    EXPECT_FALSE(d->GetButton(LEVELSTATUS_BONUS)->IsHidden());
    EXPECT_TRUE(d->GetButton(LEVELSTATUS_VALIDOK)->IsHidden());
    EXPECT_EQ(d->GetSelectedButton()->GetId(), LEVELSTATUS_CHANGELEVEL);
    // Opening again rebuilds the list rather than adding to it.
    d->ChangeState(DIAL_OPENING);
    // Still 7 and not 14: the earlier generated buttons are removed before the new ones are added.
    EXPECT_EQ(Generated(d).size(), 7u);
}

TEST_F(LevelStatusPages, AfterALevelTheListStartsHigherAndValidateLeadsToTheLifeUpgrade) {
    LogicLevel_G* logic = AddLogic("KD", {3});
    Menus->MenuType = MenuManager_G::MENU_LEVELSUCCESS;
    // The first parameter is the registry id of the mission just played. It is set before the page
    // opens, together with the menu type.
    Menus->Params = MenuParams(MissionRegistry_G::Register(logic->Missions[0].Mission), -1, -1, -1);
    auto* d = Open(63, new StatusPage<Dialog_LEVELSTATUS>, kStatusButtons);
    const auto at = Generated(d);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0].second, 0.22f, 1e-5f);
    EXPECT_TRUE(d->GetButton(LEVELSTATUS_TMENU)->IsHidden());
    EXPECT_FALSE(d->GetButton(LEVELSTATUS_SUCCEEDED)->IsHidden());
    Press(d, MENU_KEY_VALID);
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_LIFEUPGRADE);
    // Leaving the page drops the generated buttons, so just the script's remain.
    EXPECT_EQ(d->GetNbButtons(), d->GetScriptButtonCount());
}

TEST_F(LevelStatusPages, TheTutorialLevelPutsSixMissionsLeftAndTheRestRight) {
    AddLogic("VQ", {1, 1, 1, 1, 1, 1, 1});
    auto* d = Open(63, new StatusPage<Dialog_LEVELSTATUS>, kStatusButtons);
    const auto at = Generated(d);
    ASSERT_EQ(at.size(), 7u);
    EXPECT_NEAR(at[0].second, 0.25f, 1e-5f);
    // Six missions from 0.25 in steps of 0.1: the last is at 0.25 + 5 * 0.1 = 0.75. The seventh
    // starts the right column, higher up at 0.15.
    EXPECT_NEAR(at[5].second, 0.75f, 1e-4f);
    EXPECT_NEAR(at[5].first, 0.03f, 1e-5f);
    EXPECT_NEAR(at[6].first, 0.53f, 1e-5f);
    EXPECT_NEAR(at[6].second, 0.15f, 1e-5f);
    EXPECT_TRUE(d->GetButton(LEVELSTATUS_BONUS)->IsHidden());
}

TEST_F(LevelStatusPages, MovingTheArrowsReopensTheListOnTheOtherLevel) {
    AddLogic("L0", {3});
    AddLogic("L1", {3, 3});
    // The current logic level is the last opened one: L1.
    auto* d = Open(63, new StatusPage<Dialog_LEVELSTATUS>, kStatusButtons);
    EXPECT_EQ(d->GetLevelIndex(), 1);
    EXPECT_EQ(Generated(d).size(), 2u);
    d->SelectButton(LEVELSTATUS_LEFTARROW);
    Press(d, MENU_KEY_VALID);
    EXPECT_EQ(d->GetLevelIndex(), 0);
    // The press changes the index; the request to reopen the same page is checked after one more
    // frame. The list itself changes at the next opening, played by hand below.
    d->Update(1.0f / 60.0f);
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_LEVELSTATUS);
    d->ChangeState(DIAL_OPENING);
    EXPECT_EQ(Generated(d).size(), 1u);
    // Back goes to the status page.
    d->BackPressed();
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_STATUSINFOS);
}

TEST_F(LevelStatusPages, UnlockListsATargetOnceInThreeColumnsAndForcingMarksItsRules) {
    LevelData_G* a = Rig.AddLevel("KD", true);
    LevelData_G* b = Rig.AddLevel("MK", true);
    MissionDef_G* m1 = a->GetAdvancement()->AddMission(Name_Z("MISSION_COLLECT1"));
    MissionDef_G* m2 = a->GetAdvancement()->AddMission(Name_Z("MISSION_COLLECT2"));
    // The same mission name in a second level: a target is told apart by its level as well as its
    // name.
    b->GetAdvancement()->AddMission(Name_Z("MISSION_COLLECT1"));
    m1->Value1 = 0, m2->Value1 = 0;
    UnLockEvents_G& rules = Rig.Scripts->GetUnLockEvents();
    const char* const r1[] = {"MISSION", "KD", "MISSION_COLLECT1", "ALWAYS"};
    const char* const r2[] = {"MISSION", "KD", "MISSION_COLLECT1", "ALWAYS"};
    const char* const r3[] = {"MISSION", "KD", "MISSION_COLLECT2", "ALWAYS"};
    const char* const r4[] = {"MISSION", "MK", "MISSION_COLLECT1", "ALWAYS"};
    rules.AddUnlockEvent(r1, 4);
    rules.AddUnlockEvent(r2, 4);
    rules.AddUnlockEvent(r3, 4);
    rules.AddUnlockEvent(r4, 4);
    // The rule table keeps the duplicate; it is the page that folds r1 and r2 into one button.
    ASSERT_EQ(rules.GetNbEvents(), 4);
    Rig.Scripts->SetCurrentLevelData(LevelData_GHdl(a->GetHandle()));
    auto* d = Open(45, new UnlockPage, {UNLOCK_LEVEL});
    EXPECT_EQ(d->GetLevelIndex(), a->Index);
    ASSERT_EQ(d->GetNbButtons(), 3);  // LEVEL and one button per target
    // The second target sits in the second of three columns, at 1/3, still on the first row.
    EXPECT_NEAR(d->GetButtonAt(2)->GetXPos(), 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(d->GetButtonAt(2)->GetYPos(), 0.15f, 1e-5f);
    // The user value is the index of the target's first rule: 0 for COLLECT1, whose second rule is
    // 1, and therefore 2 for COLLECT2.
    EXPECT_EQ(d->GetButtonAt(1)->GetUserValue1(), 0);
    EXPECT_EQ(d->GetButtonAt(2)->GetUserValue1(), 2);
    // Forcing the first target forces both its rules.
    d->CallBack_ValidOn(d->GetButtonAt(1));
    // Two rules were forced, yet the mission counts as played once.
    EXPECT_EQ(m1->GetNbTimesPlayed(), 1u);
    EXPECT_TRUE(m1->IsOpened(false));
    // Paging: to MK and round again.
    d->CallBack_LevelUp();
    EXPECT_EQ(d->GetLevelIndex(), b->Index);
    // LEVEL plus the single target of MK: the buttons of the previous level are gone.
    EXPECT_EQ(d->GetNbButtons(), 2);
    d->CallBack_LevelUp();
    EXPECT_EQ(d->GetLevelIndex(), a->Index);
    // The teleport on the current level queues the record's registry id.
    d->SelectButton(d->GetButtonAt(2));
    d->CallBack_TeleportTo();
    // Registering m2 again must give the id the page used, otherwise the two strings would differ.
    EXPECT_EQ(AfterMenu(0), "TeleportToMission " + std::to_string(MissionRegistry_G::Register(m2)));
    // On another level: the level first, then the teleport.
    d->CallBack_LevelUp();
    d->SelectButton(d->GetButtonAt(1));
    d->CallBack_TeleportTo();
    EXPECT_EQ(AfterMenu(0), "PlayLevel MK");
    // rfind from position 0 is a test for the prefix; the id after it is left open.
    EXPECT_EQ(AfterMenu(1).rfind("TeleportToMission ", 0), 0u);
}

TEST_F(LevelStatusPages, TheChooserQueuesTheEntrysPlayLine) {
    // Zeroed first, so the character slots not filled below are empty and add nothing to the play
    // line.
    LevelMenu_G entry = {};
    std::snprintf(entry.Label, sizeof entry.Label, "DOCK");
    std::snprintf(entry.Level, sizeof entry.Level, "DOCK");
    std::snprintf(entry.Characters[0], sizeof entry.Characters[0], "HERO");
    Rig.Scripts->MenuLevels.Add(entry);
    auto* chooser = new StatusPage<Dialog_CHANGELEVEL>;
    Menus->Put(42, chooser);
    // InitDialog alone builds the chooser's buttons, one per entry, so the entry must already be
    // in MenuLevels and no opening is needed.
    chooser->InitDialog();
    ASSERT_EQ(chooser->GetNbButtons(), 1);
    chooser->CallBack_ValidOn(chooser->GetButtonAt(0));
    EXPECT_EQ(AfterMenu(0), "PlayLevel DOCK HERO");
    EXPECT_TRUE(Menus->IsFinishing());
}

}  // namespace

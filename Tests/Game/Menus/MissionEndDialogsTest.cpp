// The end-of-mission dialogs over the fixture storage: the reward counted into the money, the save
// button, continuing (straight on, by autosave, or through the question 457), the continuation
// command, the level and collect titles, the life upgrade and the failure dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicLevel_G.h"
#include "Game/Menus/DialogsMissionEnd_G.h"
#include "Game/Menus/MenuParamsRead.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Tests/Game/Menus/SaveDialogRig.h"

namespace {

// Checks what the end-of-mission dialogs do to the money, the save storage and the command run
// after the menu. The fixture registers one collect mission worth 300 and gives the player 1000,
// so a fully paid first win ends at 1300. A test opens a dialog, advances it with Frames or calls
// its continue callback, then reads the money, the button texts and the agent's after-menu buffer.
// The saved flag and the mission launcher are static, so they are put back around each test. This
// dialog type records its menu sounds.
struct RecordingSuccess : Dialog_MISSIONSUCCESS {
    void PlayMenuSound(s32 s) override { Sounds.push_back(s); }
    std::vector<s32> Sounds;
};

// The buttons must exist before the dialog is activated, because the tests then read texts,
// visibility and selection from them by id. They are made selectable so that the dialog can place
// its initial selection.
template <class D>
void AddEndButtons(D* d, std::initializer_list<s32> ids) {
    for (s32 id : ids) d->AddButton(id)->SetSelectable(true);
}

class MissionEndDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static and would carry over from an earlier test, where it could make a
        // dialog continue without asking.
        Dialog_MC_Base::Saved = 0;
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        LevelData_G* level = rig.Rig.AddLevel("KD", true);
        Mission = level->GetAdvancement()->AddMission(MISSION_TYPE_COLLECT, 0, true);
        // This value is the reward: it is what button 473 shows and what ends up in the money.
        Mission->Value2 = 300;
        LogicLevel_G* logic = static_cast<LogicLevel_G*>(rig.Rig.Scripts->AddLogicLevel().GetPtr());
        logic->LogicName = Name_Z("KD");
        logic->Levels.Add(LevelData_GHdl(level->GetHandle()));
        // The first menu parameter carries the mission's registry number. The dialogs find the
        // mission through it, so it has to be set before one is opened.
        rig.Menus->Params = MenuParams(MissionRegistry_G::Register(Mission), -1, -1, -1);
        // AfterMenu reads the continuation from this agent. A fatal failure here keeps the test
        // body from running.
        ASSERT_NE(rig.Rig.Agent(), nullptr);
        rig.Menus->MenuType = MenuManager_G::MENU_MISSIONSUCCESS;
        rig.Rig.Game().GetShop().SetMoney(1000);
    }
    void TearDown() override {
        Dialog_MC_Base::Saved = 0;
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    }
    // Makes a new dialog on each call, and Success then points to the latest one. Opening also
    // records the win for a story launch, so a second call in the same test sees a mission already
    // won unless NbTimesWon is put back to 0.
    RecordingSuccess* OpenSuccess() {
        Success = new RecordingSuccess;
        AddEndButtons(Success, {467, 468, 469, 470, 471, 472, 473, 474, 476});
        Success->MenuActivated();
        return rig.Open(38, Success);
    }
    // Without an agent the result is an empty string, so a comparison with Expected fails instead
    // of reading through a null pointer.
    std::string AfterMenu() {
        const LevelAgent_G* agent = rig.Rig.Agent();
        return agent ? std::string(const_cast<LevelAgent_G*>(agent)->GetAfterMenuBuffer(0)) : std::string();
    }
    // Registers the mission a second time and relies on getting the same number as in SetUp.
    std::string Expected() { return "ContinueAfterMission " + std::to_string(MissionRegistry_G::Register(Mission)); }
    // Frames of dt, the storage, the box and the dialog.
    void Frames(s32 n, f32 dt, Dialog_G* d) {
        // The dialog comes last, so within one frame it sees what the storage has finished and
        // what the box has answered.
        for (s32 i = 0; i < n; ++i) {
            rig.Cards->Update(dt);
            rig.Box->Update(dt);
            d->Update(dt);
        }
    }
    SaveDialogRig rig;
    MissionDef_G* Mission = nullptr;
    RecordingSuccess* Success = nullptr;
};

TEST_F(MissionEndDialogs, RewardCountsIntoTheMoneyAndContinuingMovesTheRest) {
    OpenSuccess();
    EXPECT_EQ(Mission->GetNbTimesWon(), 1u);
    ASSERT_FALSE(Success->Sounds.empty());
    EXPECT_EQ(Success->Sounds.back(), MENU_SOUND_REWARD);
    EXPECT_STREQ(Success->GetButton(473)->GetAddText(), "300");
    EXPECT_EQ(Success->GetSelectedButton()->GetId(), 469);
    // At 1.0 s, 60 of the 300 have moved: 240 are left and the money is 1060. The two always add
    // up to 1300 while the count runs.
    Frames(5, 0.25f, Success);  // the fifth frame shows the count at 1.0 s
    EXPECT_STREQ(Success->GetButton(473)->GetAddText(), "240");
    EXPECT_EQ(rig.Rig.Game().GetMoney(), 1060);
    EXPECT_STREQ(Success->GetButton(474)->GetAddText(), "1060");
    // How far the count has come by now is left open, since continuing has to pay out the rest in
    // any case.
    Frames(8, 0.25f, Success);
    rig.Rig.Game().AutoSave = true;
    // Stands for a save already made, so continuing goes straight on although autosave is on.
    Dialog_MC_Base::Saved = 1;
    Success->CallBack_Continue();
    EXPECT_EQ(rig.Rig.Game().GetMoney(), 1300);
    EXPECT_TRUE(Success->IsRewardDone() || Success->GetRemainingReward() == 0);
    EXPECT_EQ(AfterMenu(), Expected());
    EXPECT_TRUE(rig.Menus->IsFinishing());
}

TEST_F(MissionEndDialogs, NoRewardWhenZeroWonBeforeOrFromTheMenu) {
    // Must be set before opening, as the dialog decides then whether there is a reward to count.
    Mission->Value2 = 0;
    OpenSuccess();
    EXPECT_TRUE(Success->GetButton(473)->IsHidden());
    EXPECT_TRUE(Success->IsRewardDone());
    // Won before: only the money, no count.
    Mission->Value2 = 300;
    OpenSuccess();
    EXPECT_FALSE(Success->GetButton(474)->IsHidden());
    EXPECT_STREQ(Success->GetButton(473)->GetAddText(), "0");
    EXPECT_STREQ(Success->GetButton(474)->GetAddText(), "1000");
    // 30 frames of 0.25 s are 7.5 s, enough for a running count to show up in the money.
    Frames(30, 0.25f, Success);
    EXPECT_EQ(rig.Rig.Game().GetMoney(), 1000);
    // From the extras menu: no reward, the save button unavailable.
    Mission->NbTimesWon = 0;
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
    OpenSuccess();
    EXPECT_TRUE(Success->GetButton(473)->IsHidden());
    EXPECT_FALSE(Success->GetButton(470)->IsAvailable());
    // A launch from this menu does not record the win either.
    EXPECT_EQ(Mission->GetNbTimesWon(), 0u);
    // Autosave on hides the save button.
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    rig.Rig.Game().AutoSave = true;
    OpenSuccess();
    EXPECT_TRUE(Success->GetButton(470)->IsHidden());
    // Hidden and available are separate states: autosave hides the button but leaves it available,
    // while the extras menu makes it unavailable.
    EXPECT_TRUE(Success->GetButton(470)->IsAvailable());
}

TEST_F(MissionEndDialogs, ContinueWithAutosaveOffAsks457) {
    OpenSuccess();
    Success->CallBack_Continue();
    EXPECT_EQ(rig.BoxText(), 457);
    // The rest of the reward is paid before the question is answered, so answering no does not
    // hold it back.
    EXPECT_EQ(rig.Rig.Game().GetMoney(), 1300);
    rig.No();
    EXPECT_TRUE(AfterMenu().empty());
    EXPECT_FALSE(rig.Menus->IsFinishing());
    // After a no the dialog has the focus again, so continuing can be tried a second time.
    EXPECT_EQ(Success->GetState(), DIAL_FOCUSED);
    Success->CallBack_Continue();
    rig.Yes();
    EXPECT_TRUE(rig.Rig.Game().IsLastSavedValid());
    // Yes means going on without saving: the last save counts as valid, yet nothing was written to
    // slot 0.
    EXPECT_TRUE(rig.HostFile(0).empty());
    EXPECT_EQ(AfterMenu(), Expected());
    EXPECT_TRUE(rig.Menus->IsFinishing());
}

TEST_F(MissionEndDialogs, ContinueWithAutosaveOnSavesTheProfileSlot) {
    rig.Rig.Game().AutoSave = true;
    // Slot 1 instead of 0 shows that the save goes to the profile's own slot.
    rig.Rig.Game().SetFileIdToLoad(1);
    OpenSuccess();
    Success->CallBack_Continue();
    EXPECT_EQ(rig.BoxText(), 311);
    // 150 frames of 1/60 s give the storage 2.5 s to finish the write and the dialog time to go
    // on.
    Frames(150, 1.0f / 60.0f, Success);
    EXPECT_EQ(Dialog_MC_Base::Saved, 1);
    ASSERT_EQ(rig.HostFile(1).size(), SAVE_FILE_SIZE);
    // Forces the directory to be read again, so the money below comes from the written file. The
    // 1300 shows that the reward was paid in full before the save.
    rig.Cards->ForceInfoDirectory();
    rig.Cards->GetInfoDirectory();
    EXPECT_EQ(rig.Cards->GetSlotInfo(1).Money, 1300);
    EXPECT_EQ(AfterMenu(), Expected());
}

TEST_F(MissionEndDialogs, TutorialReplayContinuesStraightOn) {
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_TUTORIAL_REPLAY);
    OpenSuccess();
    // Autosave is off and nothing was saved, which would raise question 457 after a story launch.
    Success->CallBack_Continue();
    EXPECT_FALSE(rig.BoxUp());
    EXPECT_EQ(AfterMenu(), Expected());
}

TEST_F(MissionEndDialogs, WithoutARecordOnlyTheMenuFinishes) {
    // Empty parameters name no mission, so there is no continuation to queue.
    rig.Menus->Params = MenuParams();
    OpenSuccess();
    Dialog_MC_Base::Saved = 1;
    Success->CallBack_Continue();
    EXPECT_TRUE(AfterMenu().empty());
    EXPECT_TRUE(rig.Menus->IsFinishing());
}

TEST_F(MissionEndDialogs, LevelSuccessTitleAndCollectResult) {
    auto* level = new Dialog_LEVELSUCCESS;
    AddEndButtons(level, {713, 714, 715, 716, 717, 718, 719, 720, 721});
    rig.Open(64, level);
    EXPECT_STREQ(level->GetButton(714)->GetAddText(), "KD");
    EXPECT_EQ(level->GetSaveKind(), MC_KIND_INGAME);
    auto* collect = new Dialog_MISSIONCOLLECT;
    AddEndButtons(collect, {477, 478, 479, 480, 481, 482, 483, 485});
    // Any id other than -1 will do here: it shows that opening the dialog clears the title's text
    // id.
    collect->GetButton(477)->SetTextId(5, -1);
    // Makes the collect dialog see a first win, so that it pays the reward.
    Mission->NbTimesWon = 0;
    rig.Rig.Scripts->SetCurrentLevelData(rig.Rig.Scripts->GetLevelData(0));
    rig.Open(39, collect);
    EXPECT_EQ(collect->GetButton(477)->GetTextId(), -1);
    // One second leaves part of the reward uncounted, and continuing has to add it to reach 1300.
    Frames(4, 0.25f, collect);
    collect->CallBack_Continue();
    EXPECT_EQ(rig.Rig.Game().GetMoney(), 1300);
    EXPECT_EQ(AfterMenu(), Expected());
    // This dialog continued with no save made and no question answered, and it wrote no file.
    EXPECT_TRUE(rig.HostFile(0).empty());
}

TEST_F(MissionEndDialogs, LifeUpgradeRaisesHealthAndOneLifeOnce) {
    EXPECT_STREQ(Dialog_LIFEUPGRADE::PictureForLevel(Name_Z("KD").GetID()), "INT_LIFEUP03");
    EXPECT_STREQ(Dialog_LIFEUPGRADE::PictureForLevel(Name_Z("MB").GetID()), "INT_LIFEUP01");
    EXPECT_EQ(Dialog_LIFEUPGRADE::PictureForLevel(Name_Z("XX").GetID()), nullptr);
    PlayerSaveStruct_G& player = rig.Rig.Scripts->GetPlayerSave();
    // One below the maximum of 8, with health partly lost: the upgrade must raise the maximum from
    // 7 to 8, refill health from 2 to 8 and add one life.
    player.HealthMax = 7, player.Health = 2, player.Lives = 5;
    auto* life = new Dialog_LIFEUPGRADE;
    life->AddButton(Dialog_LIFEUPGRADE::PICTURE_BUTTON);
    rig.Open(65, life);
    EXPECT_EQ(player.HealthMax, 8);
    EXPECT_EQ(player.Health, 8);
    EXPECT_EQ(player.Lives, 6);
    Frames(10, 1.0f / 60.0f, life);  // focused frames add nothing more
    EXPECT_EQ(player.Lives, 6);
    // Opening the same dialog again must not repeat the upgrade, so the lives stay at 6.
    life->ChangeState(DIAL_OPENING);
    life->Update(DIAL_TRANSITION_TIME);
    EXPECT_EQ(player.HealthMax, 8);  // at most 8, once
    EXPECT_EQ(player.Lives, 6);
}

TEST_F(MissionEndDialogs, FailureDialogContinuesOrOnlyFinishes) {
    auto* failed = new Dialog_MISSIONFAILED;
    failed->AddButton(Dialog_MISSIONFAILED::CONTINUE_BUTTON)->SetSelectable(true);
    rig.Open(41, failed);
    EXPECT_TRUE(failed->GetButton(507)->IsAvailable());
    EXPECT_EQ(failed->GetSelectedButton()->GetId(), 507);
    // Unlike the success dialog with autosave off, this one continues without a question.
    failed->CallBack_Continue();
    EXPECT_EQ(AfterMenu(), Expected());
    EXPECT_TRUE(rig.Menus->IsFinishing());
}

TEST_F(MissionEndDialogs, PlayThroughContinuesWithoutInput) {
    // Set before opening, so the dialog runs by itself from its first frame. That single frame
    // pays the whole 300 and queues the continuation.
    rig.AutoPlay(true);
    OpenSuccess();
    Frames(1, 1.0f / 60.0f, Success);
    EXPECT_EQ(rig.Rig.Game().GetMoney(), 1300);
    EXPECT_EQ(AfterMenu(), Expected());
    EXPECT_TRUE(rig.HostFile(0).empty());
}

}  // namespace

// The save-slot dialog base over a fixture storage: the slot display, the status line, the medium
// checks and their boxes, and every chain of boxes with its progress box and result.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Tests/Game/Menus/SaveDialogRig.h"

namespace {

// Drives one save-slot dialog through its chains of boxes and checks the text id, type and
// callbacks of the box that is up after each step. The fixture opens a recording dialog on the
// rig, and tests force the medium's status, fit result or free space, or write slot files by hand.
// Forced values reach the dialog through the slot manager, so it must be updated, or its directory
// forced and read again, before the dialog is asked. Operations finish through polled progress
// boxes, so tests run frames to get from progress to result. Text ids are compared as numbers,
// without reading the texts.
class SaveDialogBase : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved is a static counter shared by all dialogs of this base, so it is cleared before
        // and after each test.
        Dialog_MC_Base::Saved = 0;
        Dialog = new SaveRigDialog;
        for (s32 id = 10; id <= 13; ++id) Dialog->AddButton(id)->SetSelectable(true);
        for (s32 id = 20; id <= 30; ++id) Dialog->AddButton(id);
        // The buttons are added before this call, because opening already works on them.
        rig.Open(MC_DIALOG_SAVE, Dialog);
        // Three buttons for each detail. The first of each group carries the text: 22 the time, 25
        // the money, 28 the completion.
        const s32 time[3] = {22, 23, 24}, money[3] = {25, 26, 27}, completion[3] = {28, 29, 30};
        Dialog->SetButtonsIds(21, time, money, completion);
        Dialog->SetSaveKind(MC_KIND_SAVE);
    }
    void TearDown() override { Dialog_MC_Base::Saved = 0; }
    Button_G* B(s32 id) { return Dialog->GetButton(id); }
    SaveDialogRig rig;
    SaveRigDialog* Dialog = nullptr;
};

TEST_F(SaveDialogBase, SlotButtonsShowEachSlotsState) {
    std::strcpy(rig.Rig.Game().GetHeader().ProfileName.Text, "ABCDEFGHIJKLMNOPQR");  // 18 characters
    rig.SaveSlot(1);
    rig.WriteHostFile(2, std::vector<u8>(100, 7));                  // damaged: wrong size
    // Same size as a valid file but all zeros, so that it is told from the damaged slot by content
    // and not by size.
    rig.WriteHostFile(3, std::vector<u8>(rig.HostFile(1).size(), 0));  // all zeros
    Dialog->UpdateButtons();
    // Four slots, four states: no file gives 748, a valid save shows its own text, a wrong size
    // gives 766 and an all-zero file 754. The shown number is the slot plus one, so slot 1 reads
    // "2 - ".
    EXPECT_EQ(B(10)->GetTextId(), 748);
    EXPECT_EQ(B(11)->GetTextId(), -1);
    EXPECT_STREQ(B(11)->GetAddText(), "2 - ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(B(12)->GetTextId(), 766);
    EXPECT_EQ(B(13)->GetTextId(), 754);
    // Without slot buttons nothing of the display is touched; the checks still run.
    Dialog->HasSlots = false;
    // 5 is a marker that the display wouldn't set by itself; finding it again proves the button
    // was left alone.
    B(10)->SetTextId(5, -1);
    Dialog->UpdateButtons();
    Dialog->UpdateDescription();
    EXPECT_EQ(B(10)->GetTextId(), 5);
    EXPECT_TRUE(Dialog->UpdateAccording2MCStatus());
}

TEST_F(SaveDialogBase, StatusLineFollowsItsOrder) {
    struct Case {
        s32 Status, Fit, Free;
        bool Unusable;
        s32 Text;
    } cases[] = {
        {3, -1, -1, false, 334}, {22, -1, -1, false, 446}, {23, -1, -1, false, 302},
        {0, -1, -1, false, 748},  // readable directory, slot without a file
        {1, -1, -1, false, 333},
    };
    Dialog->SelectButton(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        rig.Storage.Status = c.Status, rig.Storage.Fit = c.Fit, rig.Storage.Free = c.Free;
        // The update passes the forced status on to the slot manager, and the forced directory
        // read then replaces what was cached for the case before.
        rig.Cards->Update(1.0f);
        rig.Cards->ForceInfoDirectory();
        rig.Cards->GetInfoDirectory();
        Dialog->UpdateDescription();
        EXPECT_EQ(B(20)->GetTextId(), c.Text);
        // None of these cases has a save to describe, so the details stay hidden.
        EXPECT_TRUE(B(22)->IsHidden());
    }
    // A listing that could not be read: the fit result decides.
    struct FitCase {
        s32 Fit, Free, Kind, Text;
    } fits[] = {{24, -1, 0, 319}, {25, -1, 0, 318}, {26, -1, 0, 320}, {0, 100, 0, 318}, {0, 100, 7, 334},
                {0, 0x20000, 0, 334}, {9, -1, 0, 308}};
    // Status 0 with a failing listing leaves MediumRead false, which is what brings the fit result
    // into play.
    rig.Storage.Status = 0, rig.Storage.Listing = 4;
    rig.Cards->Update(1.0f);
    for (const FitCase& f : fits) {
        SCOPED_TRACE(f.Text);
        // A fit result of 0 isn't the end of it: with 100 free the line still reports 318 for kind
        // 0, while 0x20000 is enough and gives 334. Kind 7 gets 334 even with 100 free.
        rig.Storage.Fit = f.Fit, rig.Storage.Free = f.Free;
        Dialog->SetSaveKind(f.Kind);
        rig.Cards->ForceInfoDirectory();
        rig.Cards->GetInfoDirectory();
        ASSERT_FALSE(rig.Cards->MediumRead);
        Dialog->UpdateDescription();
        EXPECT_EQ(B(20)->GetTextId(), f.Text);
    }
    // An unusable directory: 336.
    rig.Cards->ScanFlag = true;
    Dialog->UpdateDescription();
    // The storage still holds the last fit result, 9, which gave 308 a moment ago, so the
    // directory flag is looked at before the fit.
    EXPECT_EQ(B(20)->GetTextId(), 336);
}

TEST_F(SaveDialogBase, SelectedSlotDetails) {
    HVBGameMgr_G& game = rig.Rig.Game();
    // Advancement is a fraction and is shown as a rounded percentage: 0.456 gives 46%. The seconds
    // count within the hour and are cut to whole minutes: 125 / 60 = 2, hence "03:02".
    game.GetHeader().PlayHours = 3.0f, game.GetHeader().PlaySeconds = 125.0f, game.GetHeader().Advancement = 0.456f;
    game.GetShop().SetMoney(1234);
    rig.SaveSlot(0);
    // The summary as a scan gave it.
    rig.Cards->Slots[0].Advancement = 0.456f, rig.Cards->Slots[0].PlayHours = 3.0f, rig.Cards->Slots[0].PlaySeconds = 125.0f;
    B(25)->SetTextId(1, -1);  // the money button's own text is its format
    Dialog->SelectButton(10);
    Dialog->UpdateDescription();
    EXPECT_STREQ(B(28)->GetAddText(), "46%");
    EXPECT_STREQ(B(22)->GetAddText(), "03:02");
    // The money text depends on a format taken from the button, so the test asks just that there
    // is one and that it is visible.
    ASSERT_NE(B(25)->GetAddText(), nullptr);
    EXPECT_FALSE(B(25)->IsHidden());
    EXPECT_FALSE(B(28)->IsHidden());
    // Level 1 of the saved profile is not declared here: 335.
    EXPECT_EQ(B(21)->GetTextId(), 335);
}

TEST_F(SaveDialogBase, MediumChecksOpenTheirBoxes) {
    struct Case {
        s32 Status, Kind, Text, Type;
        bool Yes, No, Update;
    } cases[] = {
        {1, 0, 312, MSGBOX_YESNO, true, true, true},   {1, 7, -1, 0, false, false, false},
        {21, 0, 308, MSGBOX_CONTINUE, true, false, false}, {21, 9, 455, MSGBOX_CONTINUE, true, false, false},
        {21, 8, -1, 0, false, false, false},           {22, 0, 446, MSGBOX_YESNO, true, true, true},
        {23, 0, 302, MSGBOX_YESNO, true, true, false}, {3, 0, 314, MSGBOX_YESNO, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Status * 100 + c.Kind);
        rig.Box->ChangeState(DIAL_HIDDEN);
        rig.Storage.Status = c.Status;
        rig.Cards->Update(1.0f);
        Dialog->SetSaveKind(c.Kind);
        // Ends whatever the previous case started, so that each check begins from the idle state.
        Dialog->GoIdle();
        // Go by the result, not the name: false means the check did not pass, even where no box
        // opens, as for status 1 with kind 7. A passed check gives true, as further down.
        EXPECT_FALSE(Dialog->SomethingIsWrong());
        EXPECT_EQ(rig.BoxText(), c.Text);
        // Type and callbacks are read from the box's parameters even when it is down, so without a
        // box they would be those of an earlier case.
        if (c.Text < 0) continue;
        EXPECT_EQ(rig.BoxType(), c.Type);
        EXPECT_EQ(rig.Box->GetParam().Yes != nullptr, c.Yes);
        EXPECT_EQ(rig.Box->GetParam().No != nullptr, c.No);
        EXPECT_EQ(rig.Box->GetParam().Update != nullptr, c.Update);
    }
    // Fit results with no file on the medium: the room question 322.
    rig.Box->ChangeState(DIAL_HIDDEN);
    // Status 0 passes the status checks, so the fit result 25 is what stops this one.
    rig.Storage.Status = 0, rig.Storage.Fit = 25;
    rig.Cards->Update(1.0f);
    Dialog->GoIdle();
    EXPECT_FALSE(Dialog->SomethingIsWrong());
    EXPECT_EQ(rig.BoxText(), 322);
    // A passed check is not repeated for an unchanged status.
    rig.Storage.Fit = -1;
    rig.Box->ChangeState(DIAL_HIDDEN);
    EXPECT_TRUE(Dialog->SomethingIsWrong());
    // The fit is bad again but the status is still 0, the value that has just passed, so
    // UpdateAccording2MCStatus returns true and opens nothing.
    rig.Storage.Fit = 25;
    EXPECT_TRUE(Dialog->UpdateAccording2MCStatus());
    EXPECT_FALSE(rig.BoxUp());
}

TEST_F(SaveDialogBase, StartUpCheckByFitResult) {
    struct Case {
        s32 Fit, Text;
    } cases[] = {{25, 318}, {24, 319}, {26, 320}, {30, 308}};
    for (const Case& c : cases) {
        rig.Box->ChangeState(DIAL_HIDDEN);
        rig.Storage.Fit = c.Fit;
        // Makes the check read the directory again; otherwise it could answer from the case
        // before.
        rig.Cards->ForceInfoDirectory();
        EXPECT_FALSE(Dialog->CheckMCAtBoot());
        EXPECT_EQ(rig.BoxText(), c.Text);
        EXPECT_EQ(rig.BoxType(), MSGBOX_YESNO_4);
    }
    rig.Box->ChangeState(DIAL_HIDDEN);
    rig.Storage.Fit = -1;
    // With room available the start-up check still returns false for this kind, because there is
    // no data yet and box 317 asks about it.
    Dialog->SetSaveKind(MC_KIND_CREATE);
    rig.Cards->ForceInfoDirectory();
    EXPECT_FALSE(Dialog->CheckMCAtBoot());
    EXPECT_EQ(rig.BoxText(), 317);
}

TEST_F(SaveDialogBase, MediumChangeDuringAQuestionGoesIdleAndShows328) {
    rig.SaveSlot(0);
    Dialog->SetSelectedSlot(0);
    Dialog->CallBack_SaveGame();
    ASSERT_EQ(rig.BoxText(), 313);
    // Frames with an unchanged status come first, to show that the question stays up until the
    // medium changes.
    rig.Run(0.3f, Dialog);
    rig.Storage.Status = 1;
    // The question box has an update callback, so a few frames are enough for the dialog to notice
    // the new status, drop the operation and replace the question.
    rig.Run(0.1f, Dialog);
    EXPECT_EQ(Dialog->GetOperation(), MC_OP_IDLE);
    EXPECT_EQ(rig.BoxText(), 328);
}

TEST_F(SaveDialogBase, SaveOntoAnEmptySlotAsksNothingAndPollsAfterTwoSeconds) {
    Dialog->SetSelectedSlot(2);
    Dialog->CallBack_SaveGame();
    EXPECT_EQ(rig.BoxText(), 311);
    EXPECT_EQ(rig.BoxType(), MSGBOX_WAIT);
    // The file is complete at once, yet the operation counts as unfinished until the progress box
    // has polled the result.
    EXPECT_FALSE(rig.Menus->IsMemoryOperationFinished());
    EXPECT_EQ(rig.HostFile(2).size(), SAVE_FILE_SIZE);  // the storage ended at once
    // 1.9 s stays just under the two seconds; the 0.5 s that follow bring the total to 2.4 s and
    // with it the result box 307.
    rig.Run(1.9f, Dialog);
    EXPECT_EQ(rig.BoxText(), 311);
    EXPECT_EQ(Dialog_MC_Base::Saved, 0);
    rig.Run(0.5f, Dialog);
    EXPECT_EQ(rig.BoxText(), 307);
    EXPECT_EQ(Dialog_MC_Base::Saved, 1);
    EXPECT_TRUE(rig.Menus->IsMemoryOperationFinished());
    // Slot 2 shows as number 3. Nothing follows the dash because this test sets no profile name.
    EXPECT_STREQ(Dialog->GetButton(12)->GetAddText(), "3 - ");
    // Yes: autosave was off and the medium ready, so it is switched on (459).
    rig.Yes();
    EXPECT_EQ(rig.BoxText(), 459);
    EXPECT_TRUE(rig.Rig.Game().AutoSave);
}

TEST_F(SaveDialogBase, SaveOntoAnAllZeroFileAsksNothing) {
    rig.SaveSlot(0);
    // The slot 0 save is there just to give the right file size; the zeros count as an empty slot,
    // so the progress box comes up with no question.
    rig.WriteHostFile(1, std::vector<u8>(rig.HostFile(0).size(), 0));
    Dialog->SetSelectedSlot(1);
    Dialog->CallBack_SaveGame();
    EXPECT_EQ(rig.BoxText(), 311);
}

TEST_F(SaveDialogBase, SaveOntoAValidOrDamagedFileAsksToOverwrite) {
    rig.SaveSlot(0);
    Dialog->SetSelectedSlot(0);
    Dialog->CallBack_SaveGame();
    EXPECT_EQ(rig.BoxText(), 313);
    // The question needs its update callback to notice a medium change while it waits for an
    // answer.
    EXPECT_EQ(rig.Box->GetParam().Update != nullptr, true);
    rig.No();
    EXPECT_EQ(Dialog->GetOperation(), MC_OP_IDLE);
    // A damaged file of the right size.
    std::vector<u8> bytes = rig.HostFile(0);
    // One changed byte keeps the size but spoils the content. Unlike the all-zero file, this one
    // still gets the overwrite question.
    bytes[100] ^= 0xFF;
    rig.WriteHostFile(1, bytes);
    Dialog->SetSelectedSlot(1);
    Dialog->CallBack_SaveGame();
    EXPECT_EQ(rig.BoxText(), 313);
    // A slot without a file and no room: the storage-full box, its text by the fit result.
    struct Case {
        s32 Fit, Text;
    } cases[] = {{25, 318}, {24, 319}, {26, 320}, {40, 308}};
    for (const Case& c : cases) {
        rig.Storage.Fit = c.Fit;
        rig.Cards->ForceInfoDirectory();
        rig.Cards->GetInfoDirectory();
        Dialog->SetSelectedSlot(3);
        // True here means that Overwrite has put up a box and the save must not go on.
        EXPECT_TRUE(Dialog->Overwrite());
        EXPECT_EQ(rig.BoxText(), c.Text);
        EXPECT_EQ(rig.BoxType(), MSGBOX_YESNO_4);
    }
}

TEST_F(SaveDialogBase, ConfirmOverwriteBySaveKindWritesWithoutDeleting) {
    // Scores, extras and shop share text 438 and differ in their progress callback alone. Options
    // has its own text but uses the shop's callback, and the in-game save matches the plain save
    // in both. Comparing text and callback together tells most rows apart.
    struct Case {
        s32 Kind, Text;
        DialogUpdateCallback Progress;
    } cases[] = {
        {MC_KIND_SAVE, 311, McUpdate(&Dialog_MC_Base::CallBack_SaveInProgress)},
        {MC_KIND_CREATE, 435, McUpdate(&Dialog_MC_Base::CallBack_CreationInProgress)},
        {MC_KIND_SCORES, 438, McUpdate(&Dialog_MC_Base::CallBack_UpdateScoresInProgress)},
        {MC_KIND_EXTRAS, 438, McUpdate(&Dialog_MC_Base::CallBack_UpdateExtrasInProgress)},
        {MC_KIND_SHOP, 438, McUpdate(&Dialog_MC_Base::CallBack_UpdateShopInProgress)},
        {MC_KIND_OPTIONS, 464, McUpdate(&Dialog_MC_Base::CallBack_UpdateShopInProgress)},
        {MC_KIND_INGAME, 311, McUpdate(&Dialog_MC_Base::CallBack_SaveInProgress)},
    };
    rig.SaveSlot(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        Dialog->SetSaveKind(c.Kind);
        Dialog->SetSelectedSlot(0);
        // A delete would fail: nothing deletes on the way.
        NANDHostFailNext(NANDHostOp::Delete, 100, -1);
        Dialog->CallBack_ConfirmOverwrite();
        EXPECT_EQ(rig.BoxText(), c.Text);
        EXPECT_TRUE(rig.Box->GetParam().Update == c.Progress);
        // Lets the storage finish, so that the file checked next is the overwritten one.
        rig.Cards->Update(0.0f);
        EXPECT_EQ(rig.HostFile(0).size(), SAVE_FILE_SIZE);
        NANDHostReset();
    }
}

TEST_F(SaveDialogBase, AFailedOverwriteLeavesTheOldFileByteForByte) {
    rig.Rig.Game().GetShop().SetMoney(77);
    rig.SaveSlot(0);
    const std::vector<u8> before = rig.HostFile(0);
    // The state must differ from the saved one: with the same money a write that went through
    // might leave equal bytes and the comparison would prove nothing.
    rig.Rig.Game().GetShop().SetMoney(999);
    Dialog->SetSelectedSlot(0);
    Dialog->CallBack_SaveGame();
    ASSERT_EQ(rig.BoxText(), 313);
    NANDHostFailNext(NANDHostOp::Write, 100, -1);
    rig.Yes();
    // A failed write is reported like a good one, after the progress box has run its two seconds,
    // so the test has to wait for 308.
    rig.Run(2.5f, Dialog);
    EXPECT_EQ(rig.BoxText(), 308);
    EXPECT_EQ(Dialog_MC_Base::Saved, 0);
    EXPECT_EQ(rig.HostFile(0), before);
}

TEST_F(SaveDialogBase, LoadDeleteAndStartUpLoad) {
    rig.Rig.Game().GetShop().SetMoney(300);
    rig.SaveSlot(1);
    // Moves the money away from the saved 300, so that finding 300 again can come from the load
    // alone.
    rig.Rig.Game().GetShop().SetMoney(5);
    Dialog->SetSaveKind(MC_KIND_LOAD);
    Dialog->SetSelectedSlot(1);
    Dialog->CallBack_LoadGame();
    EXPECT_EQ(rig.BoxType(), MSGBOX_WAIT);
    EXPECT_EQ(Dialog->Sounds.back(), 1);
    rig.Run(2.5f, Dialog);
    EXPECT_EQ(rig.BoxText(), 305);
    EXPECT_EQ(rig.Rig.Game().GetMoney(), 300);
    EXPECT_EQ(rig.Rig.Game().GetFileIdToLoad(), 1);
    // An empty slot: sound 2 and idle.
    rig.Box->ChangeState(DIAL_HIDDEN);
    Dialog->SetSelectedSlot(3);
    Dialog->CallBack_LoadGame();
    EXPECT_EQ(Dialog->Sounds.back(), 2);
    EXPECT_EQ(Dialog->GetOperation(), MC_OP_IDLE);
    // Start-up load of a damaged file: the retry box (type 4) whose Yes tries again.
    std::vector<u8> bytes = rig.HostFile(1);
    // Changes the content and keeps the size, so the file is found and its load has to fail on the
    // data itself.
    bytes[50] ^= 0x55;
    rig.WriteHostFile(1, bytes);
    Dialog->SetSelectedSlot(1);
    Dialog->CallBack_DataRetrieval();
    rig.Run(2.5f, Dialog);
    EXPECT_EQ(rig.BoxText(), 306);
    EXPECT_EQ(rig.BoxType(), MSGBOX_YESNO_3);
    EXPECT_TRUE(rig.Box->GetParam().Yes == McCallback(&Dialog_MC_Base::CallBack_DataRetrieval));
    // With no callback for No, the test pins that the box offers a retry as its one action.
    EXPECT_EQ(rig.Box->GetParam().No, nullptr);
    // Delete: the question, the progress, the result 431 whose Yes goes idle.
    Dialog->CallBack_OKDelete();
    EXPECT_EQ(rig.BoxText(), 436);
    // Slot 1 is still selected, so this deletes the damaged file; a damaged save can be deleted
    // like a valid one.
    rig.Yes();
    EXPECT_EQ(rig.BoxText(), 430);
    rig.Run(2.5f, Dialog);
    EXPECT_EQ(rig.BoxText(), 431);
    EXPECT_TRUE(rig.HostFile(1).empty());
    Dialog->CallBack_CancelDelete();
    EXPECT_EQ(rig.BoxText(), 437);
}

TEST_F(SaveDialogBase, LastSavedSlotTakesTheStrictlyLatestDate) {
    // -1 stands for no saved slot, which the lists need to tell from slot 0.
    EXPECT_EQ(Dialog->LastSavedSlot(), -1);
    rig.SaveSlot(1);
    rig.SaveSlot(3);
    // Equal dates: the lower slot stays.
    EXPECT_EQ(Dialog->LastSavedSlot(), 1);
    // Marks the summaries as current so that LastSavedSlot takes the dates set by hand instead of
    // reading the files over them.
    rig.Cards->InfoValid = true;
    rig.Cards->Slots[3].Date.Year = 1;
    // A later date in a later slot replaces it (no rescan: the summaries stay as set).
    EXPECT_EQ(Dialog->LastSavedSlot(), 3);
    // Both years are now 1, so the remaining date fields decide and slot 1 wins by its first
    // field.
    rig.Cards->Slots[1].Date.Year = 1, rig.Cards->Slots[1].Date.Fields[0] = 2;
    EXPECT_EQ(Dialog->LastSavedSlot(), 1);
}

TEST_F(SaveDialogBase, FormatSuccessWaitsOneSecondThenCreatesTheData) {
    Dialog->CallBack_OKFormat();
    EXPECT_EQ(rig.BoxText(), 316);
    rig.Run(2.5f, Dialog);
    EXPECT_EQ(rig.BoxText(), 301);
    rig.Run(0.9f, Dialog);
    EXPECT_EQ(rig.BoxText(), 301);
    // The frame on which the box changes isn't fixed here, so the loop steps one frame at a time.
    // The limit of 120, two seconds, turns a box that stays up into a failed check instead of an
    // endless loop.
    s32 frames = 0;
    while (rig.BoxText() == 301 && frames < 120) rig.Run(1.0f / 60.0f, Dialog), ++frames;
    EXPECT_EQ(rig.BoxText(), 428);
    EXPECT_EQ(Dialog->GetOperation(), MC_OP_CREATEDATA);
    // Its third frame resumes the save of this dialog's kind.
    rig.Run(0.3f, Dialog);
    EXPECT_EQ(rig.BoxText(), 311);
}

TEST_F(SaveDialogBase, DataCreationResumesByKindOnItsThirdFrame) {
    struct Case {
        s32 Kind, Text;
    } cases[] = {{MC_KIND_SAVE, 311}, {MC_KIND_CREATE, 435}, {MC_KIND_OPTIONS, 464}, {MC_KIND_SCORES, 438},
                 {MC_KIND_LOAD, 344}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        Dialog->SetSaveKind(c.Kind);
        Dialog->SetSelectedSlot(2);
        // Selected slot and file id name the same slot, so whichever a kind goes by, the file
        // removed at the end of the round is the one it wrote.
        rig.Rig.Game().SetFileIdToLoad(2);
        Dialog->CallBack_ConfirmDatasCreation();
        EXPECT_EQ(rig.BoxText(), 428);
        // Zero time passes in these calls, so it is their number that counts: two leave 428 up and
        // the third resumes the operation.
        Dialog->CallBack_CreateDatasInProgress(0.0f);
        Dialog->CallBack_CreateDatasInProgress(0.0f);
        EXPECT_EQ(rig.BoxText(), 428);
        Dialog->CallBack_CreateDatasInProgress(0.0f);
        EXPECT_EQ(rig.BoxText(), c.Text);
        rig.Box->ChangeState(DIAL_HIDDEN);
        rig.Cards->Update(0.0f);
        // Slot 2 is the file "Save Game 3". Left in place, it would make the next kind find an
        // occupied slot and ask to overwrite.
        std::filesystem::remove(NANDHostCurrentPath() + "/Save Game 3");
        // The file was removed behind the slot manager's back, so its directory has to be read
        // again.
        rig.Cards->ForceInfoDirectory();
    }
}

TEST_F(SaveDialogBase, StorageFullLeadsToTheConsoleMenu) {
    Dialog->CallBack_ConfirmReset();
    EXPECT_EQ(rig.BoxText(), 461);
    rig.Yes();
    EXPECT_EQ(rig.Storage.Resets, 1);
    // A global flag, which the rig's destructor clears so that it doesn't reach the next test.
    EXPECT_TRUE(WiiReturnMenuPressed.load());
}

TEST_F(SaveDialogBase, AutosaveSwitchAndContinuationsBySaveKind) {
    HVBGameMgr_G& game = rig.Rig.Game();
    game.AutoSave = true;
    Dialog->CallBack_DisableAutosave();
    EXPECT_EQ(rig.BoxText(), 455);
    EXPECT_FALSE(game.AutoSave);
    // Hides the box of the first call, so that a box found after the second could come from that
    // call alone.
    rig.Box->ChangeState(DIAL_HIDDEN);
    Dialog->CallBack_DisableAutosave();  // already off: nothing
    EXPECT_FALSE(rig.BoxUp());
    // Kind 1 goes on through the creation continuation; 3, 5, 6 and 9 through the save one; 0, 2,
    // 4 and 8 call neither. A new kind needs its row here.
    struct Case {
        s32 Kind, AfterSaves, AfterCreations;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}, {6, 1, 0}, {8, 0, 0}, {9, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        // The dialog counts across calls, so both counters start again for each kind.
        Dialog->AfterSaves = Dialog->AfterCreations = 0;
        Dialog->SetSaveKind(c.Kind);
        Dialog->CallBack_ContinueAfter();
        EXPECT_EQ(Dialog->AfterSaves, c.AfterSaves);
        EXPECT_EQ(Dialog->AfterCreations, c.AfterCreations);
    }
    // The success box's Yes: autosave on already, so straight on.
    game.AutoSave = true;
    rig.Box->ChangeState(DIAL_HIDDEN);
    Dialog->SetSaveKind(MC_KIND_SAVE);
    Dialog->CallBack_ConfirmAutosave();
    EXPECT_FALSE(rig.BoxUp());
}

TEST_F(SaveDialogBase, ContinuingWithoutSavingBuildsTheImageOnly) {
    HVBGameMgr_G& game = rig.Rig.Game();
    game.AutoSave = true;
    Dialog->SetSaveKind(MC_KIND_INGAME);
    Dialog->CallBack_ContinueWithoutSaving();
    EXPECT_TRUE(game.PlayWithoutSaving);
    EXPECT_FALSE(game.AutoSave);
    // The save image is built in memory and marked valid although no file is written, as the last
    // check on slot 0 shows.
    EXPECT_TRUE(game.IsLastSavedValid());
    EXPECT_EQ(Dialog->AfterSaves, 1);
    EXPECT_TRUE(rig.HostFile(0).empty());
}

TEST_F(SaveDialogBase, PlayThroughTakesEachDefaultWithoutInput) {
    rig.AutoPlay(true);
    // Puts a valid file in slot 0, so that there is an overwrite question to be answered
    // automatically.
    rig.SaveSlot(0);
    // Overwrite question: confirmed at once; the save then runs and its success box goes on.
    Dialog->SetSelectedSlot(0);
    Dialog->CallBack_SaveGame();
    EXPECT_EQ(rig.BoxText(), 311);
    rig.Run(2.5f, Dialog);
    EXPECT_EQ(Dialog_MC_Base::Saved, 1);
    EXPECT_TRUE(rig.Rig.Game().AutoSave);  // 307, then 459 taken at once
    EXPECT_FALSE(rig.BoxUp());
    // Delete question: at once.
    Dialog->CallBack_OKDelete();
    EXPECT_EQ(rig.BoxText(), 430);
    rig.Run(2.5f, Dialog);
    EXPECT_FALSE(rig.BoxUp());
    EXPECT_EQ(Dialog->GetOperation(), MC_OP_IDLE);
    // Storage full: to the console menu at once.
    rig.Storage.Fit = 25;
    // Forces and reads the directory so that the new fit result is known before Overwrite asks for
    // it.
    rig.Cards->ForceInfoDirectory();
    rig.Cards->GetInfoDirectory();
    Dialog->SetSelectedSlot(3);
    EXPECT_TRUE(Dialog->Overwrite());
    EXPECT_EQ(rig.Storage.Resets, 1);
    // A corrupted slot to load: continue without saving.
    rig.Storage.Fit = -1;
    // 100 bytes is a wrong size, which makes slot 2 damaged.
    rig.WriteHostFile(2, std::vector<u8>(100, 1));
    rig.Cards->GetInfoDirectory();
    Dialog->SetSelectedSlot(2);
    // Earlier steps may have counted continuations, so the count starts from 0 for this load.
    Dialog->AfterSaves = 0;
    Dialog->CallBack_LoadGame();
    EXPECT_EQ(Dialog->AfterSaves, 1);
    EXPECT_TRUE(rig.Rig.Game().PlayWithoutSaving);
}

}  // namespace

namespace {
// Launching the profile's game: a saved game marks the level agent first (the level coming up is a
// loaded one); a new game does not.
TEST_F(SaveDialogBase, LaunchingASavedGameSetsTheLevelAgentsLaunchFlag) {
    LevelAgent_G* level = rig.Rig.Agent();
    // Stops the test here if the rig has no level agent, since the pointer is used right below.
    ASSERT_NE(level, nullptr);
    HVBGameMgr_G& game = rig.Rig.Game();
    // The level data id tells the two apart: 0 is a new game and leaves the flag at 0, while 2
    // stands for a saved one and sets it to 1.
    game.GetHeader().LevelDataId = 0;
    level->LaunchFlag = 0;
    Dialog->CallBack_LaunchGame();
    EXPECT_EQ(level->LaunchFlag, 0);
    game.GetHeader().LevelDataId = 2;
    Dialog->CallBack_LaunchGame();
    EXPECT_EQ(level->LaunchFlag, 1);
}
}  // namespace

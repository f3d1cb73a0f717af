// The profile menu, the name entry and the slot lists over a fixture storage: ids, opening
// selection, validation, returns and continuations, the in-game save.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/DialogsProfiles_G.h"
#include "Game/Menus/FrontEndServices_G.h"
#include "Tests/Game/Menus/SaveDialogRig.h"

namespace {

// Runs the profile menu, the name entry and the slot lists through a real menu manager and checks
// which button, kind, operation or next dialog comes out. The fixture puts its own manager and
// message box in place of the rig's, so that dialogs, box and the rig's box helpers meet in one
// place. A test builds a dialog with its buttons, brings it to the focused state with Focus, then
// calls the handlers directly instead of sending keys. Saves go through the rig's slot manager to
// files in a temporary root, which is why some tests run frames before looking at the result.
struct PfRigMenus : SaveRigMenus {
    static BaseObject_Z* New() { return new PfRigMenus; }
    void SetMenu(s32 type) { MenuType = type; }
};

// A name entry whose keyboard text the test gives.
struct PfRigName : Dialog_ENTERPROFILENAME {
    // 26 keys at 9 a line make three lines of 9, 9 and 8; the layout figures in the name entry
    // test rest on this length.
    const char* GetKeyboardText(s32) override { return "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; }
};

// Owns the rig and a menu manager of a derived type, which lets a test set the menu type before a
// dialog reads it. Dialogs handed to the manager belong to it: putting another under the same id
// deletes the earlier one, so old pointers must not be used after that.
class ProfileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The language is global state, so the value found here is kept for TearDown to put back.
        Language = GetLanguage(false);
        SetLanguage(1, 1, 1, 1);  // not Japanese: the Latin keyboard
        rig.Rig.Reg().RegisterClass("PfRigMenus", "BaseObject_Z", &PfRigMenus::New);
        Menus = static_cast<PfRigMenus*>(rig.Rig.Reg().NewObject(Name_Z("PfRigMenus")).GetPtr());
        // The assignment inside the call redirects rig.Box to the new box. Without it BoxText,
        // BoxUp and Run would go on reading the box held by the rig's first manager, which these
        // dialogs don't open.
        Menus->Put(DIALOG_ID_MSGBOX, rig.Box = new Dialog_MSGBOX);
        rig.Box->InitDialog();
        for (s32 id = Dialog_MSGBOX::TEXT_BUTTON; id <= Dialog_MSGBOX::CONTINUE_BUTTON; ++id)
            rig.Box->AddButton(id)->SetSelectable(true);
    }
    // A slot list with its script's 19 buttons from TMENU (first slot - 2).
    template <class D>
    D* List(s32 id, s32 firstSlot) {
        // Ownership passes to the manager in Put, which also gives the dialog its manager and id
        // before InitDialog runs.
        D* d = new D;
        Menus->Put(id, d);
        // For first slot 597 this adds buttons 595 to 613 and makes 597 to 600 selectable, one for
        // each of the four slots. Status, title and the detail buttons exist but can't take the
        // selection.
        for (s32 b = firstSlot - 2; b <= firstSlot + 16; ++b) d->AddButton(b)->SetSelectable(b >= firstSlot && b < firstSlot + 4);
        d->InitDialog();
        d->SetTransitionFlags(0);
        return d;
    }
    // Opening chooses the selected button, so the dialog must pass through DIAL_OPENING. One
    // update of the whole transition time completes the opening without running frames, and the
    // last call sets the focused state explicitly.
    void Focus(Dialog_G* d) {
        d->ChangeState(DIAL_OPENING);
        d->Update(DIAL_TRANSITION_TIME);
        d->ChangeState(DIAL_FOCUSED);
    }
    void TearDown() override { SetLanguage(Language, Language, Language, Language); }
    int Language = 1;
    // Gives -1 when nothing is selected, so that a failed opening shows up as a wrong id and not
    // as a null access.
    s32 Selected(Dialog_G* d) { return d->GetSelectedButton() ? d->GetSelectedButton()->GetId() : -1; }
    SaveDialogRig rig;
    PfRigMenus* Menus = nullptr;
};

TEST_F(ProfileDialogs, EachListHandsTheBaseItsIdTable) {
    // Status to completion sit at fixed distances from the first slot: for load, 597 + 4 = 601, +
    // 5 = 602, + 12 = 609, + 13 = 610 and + 14 = 611. The other four rows keep the same distances.
    struct Case {
        const SlotListIds_G& Ids;
        s32 First, Status, Title, Time0, Points0, Completion0;
    } cases[] = {
        {kSlotListLoad, 597, 601, 602, 610, 611, 609},   {kSlotListSave, 616, 620, 621, 629, 630, 628},
        {kSlotListDelete, 635, 639, 640, 648, 649, 647}, {kSlotListCreate, 654, 658, 659, 667, 668, 666},
        {kSlotListEnableAutosave, 673, 677, 678, 686, 687, 685},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Ids.FirstSlot, c.First);
        EXPECT_EQ(c.Ids.Status, c.Status);
        EXPECT_EQ(c.Ids.Title, c.Title);
        EXPECT_EQ(c.Ids.Time[0], c.Time0);
        EXPECT_EQ(c.Ids.Points[0], c.Points0);
        EXPECT_EQ(c.Ids.Completion[0], c.Completion0);
        // text, bitmap, background: 3 apart each
        EXPECT_EQ(c.Ids.Time[0] - c.Ids.Time[1], 3);
        EXPECT_EQ(c.Ids.Time[1] - c.Ids.Time[2], 3);
    }
    // The table alone proves nothing about the dialogs, so each one is built too and asked for its
    // kind or for ids it should have taken from its own table.
    auto* load = List<Dialog_LOAD>(DIALOG_ID_LOAD, 597);
    EXPECT_EQ(load->GetSaveKind(), MC_KIND_LOAD);
    EXPECT_EQ(load->GetTitleButtonId(), 602);
    EXPECT_EQ(load->GetTimeButtons()[0], 610);
    EXPECT_EQ(List<Dialog_SAVE>(DIALOG_ID_SAVE, 616)->GetSaveKind(), MC_KIND_SAVE);
    EXPECT_EQ(List<Dialog_DELETE>(DIALOG_ID_DELETE, 635)->GetSaveKind(), MC_KIND_DELETE);
    EXPECT_EQ(List<Dialog_CREATE>(DIALOG_ID_CREATE, 654)->GetSaveKind(), MC_KIND_CREATE);
    EXPECT_EQ(List<Dialog_ENABLEAUTOSAVE>(DIALOG_ID_ENABLEAUTOSAVE, 673)->GetIdFirstSlot(), 673);
}

TEST_F(ProfileDialogs, ListsOpenOnTheFileIdElseTheLatestSaveElseSlotZero) {
    auto* load = List<Dialog_LOAD>(DIALOG_ID_LOAD, 597);
    // With no file id and no saved file neither source gives a slot, so the list falls back to
    // slot 0, button 597.
    rig.Rig.Game().SetFileIdToLoad(-1);
    Focus(load);
    EXPECT_EQ(Selected(load), 597);
    rig.SaveSlot(2);
    // The dialog is hidden first so that the next Focus opens it anew and chooses again: the save
    // in slot 2 now gives 597 + 2 = 599.
    load->ChangeState(DIAL_HIDDEN);
    Focus(load);
    EXPECT_EQ(Selected(load), 599);
    // Slot 2 still holds the latest save, but the file id comes first: 616 + 3 = 619.
    rig.Rig.Game().SetFileIdToLoad(3);
    auto* save = List<Dialog_SAVE>(DIALOG_ID_SAVE, 616);
    Focus(save);
    EXPECT_EQ(Selected(save), 619);
    EXPECT_EQ(save->GetSelectedSlot(), 3);
}

TEST_F(ProfileDialogs, ButtonsOutsideTheSlotsDoNothing) {
    auto* load = List<Dialog_LOAD>(DIALOG_ID_LOAD, 597);
    Focus(load);
    load->CallBack_ValidOn(load->GetButton(601));  // the status
    // A null button must be accepted as well, with no operation started.
    load->CallBack_ValidOn(nullptr);
    EXPECT_EQ(load->GetOperation(), MC_OP_IDLE);
    EXPECT_FALSE(rig.BoxUp());
}

TEST_F(ProfileDialogs, SaveWritesTheWholeGameOnlyAfterALevel) {
    struct Case {
        s32 Menu;
        bool Whole;
    } cases[] = {{MenuManager_G::MENU_MISSIONSUCCESS, true}, {MenuManager_G::MENU_SAVE, true},
                 {MenuManager_G::MENU_LEVELSUCCESS, true},   {MenuManager_G::MENU_GAMEWON, true},
                 {MenuManager_G::MENU_MAIN, false},          {MenuManager_G::MENU_BOOT, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Menu);
        EXPECT_EQ(Dialog_SAVE::IsWholeSaveMenu(c.Menu), c.Whole);
        Menus->SetMenu(c.Menu);
        // Each round builds a new save list after the menu type is set; Put deletes the one of the
        // round before.
        auto* save = List<Dialog_SAVE>(DIALOG_ID_SAVE, 616);
        Focus(save);
        save->CallBack_ValidOn(save->GetButton(617));
        EXPECT_EQ(rig.Rig.Game().GetFileIdToLoad(), 1);
        // Button 617 is slot 1 in each round and the operation is MC_OP_SAVE either way. What the
        // menu decides is the kind, the whole game or the extras.
        EXPECT_EQ(save->GetSaveKind(), c.Whole ? MC_KIND_SAVE : MC_KIND_EXTRAS);
        EXPECT_EQ(save->GetOperation(), MC_OP_SAVE);
        // The box is shared by the rounds, so it is stopped and hidden before the next dialog
        // opens its own.
        rig.Box->StopMsgBox();
        rig.Box->ChangeState(DIAL_HIDDEN);
    }
}

TEST_F(ProfileDialogs, SaveInTheSaveMenuClosesTheMenuOnBack) {
    Menus->SetMenu(MenuManager_G::MENU_SAVE);
    auto* save = List<Dialog_SAVE>(DIALOG_ID_SAVE, 616);
    Focus(save);
    save->BackPressed();
    // Either outcome counts as closing: the manager finishing or the dialog already on its way
    // out.
    EXPECT_TRUE(Menus->IsFinishing() || save->GetState() == DIAL_CLOSING);
    Menus->SetMenu(MenuManager_G::MENU_MAIN);
    auto* other = List<Dialog_SAVE>(DIALOG_ID_SAVE, 616);
    // Outside the save menu Back returns to the dialog recorded here.
    other->SetPreviousDialog(DIALOG_ID_PROFILES);
    Focus(other);
    other->BackPressed();
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_PROFILES);
}

TEST_F(ProfileDialogs, TheInGameSaveSavesOncePerOpeningAndOncePerRetry) {
    rig.Rig.Game().SetFileIdToLoad(1);
    auto* d = new Dialog_SAVEINGAME;
    Menus->Put(DIALOG_ID_SAVEINGAME, d);
    d->InitDialog();
    EXPECT_EQ(d->GetSaveKind(), MC_KIND_INGAME);
    d->SetTransitionFlags(0);
    Focus(d);
    EXPECT_FALSE(d->IsStarted());
    // Opening and focusing start nothing; the first dispatch starts the save, in the slot of the
    // game's file id.
    d->DispatchMessages();
    EXPECT_TRUE(d->IsStarted());
    EXPECT_EQ(d->GetSelectedSlot(), 1);
    EXPECT_EQ(rig.BoxText(), 311);
    const s32 op = d->GetOperation();
    EXPECT_EQ(op, MC_OP_SAVE);
    // Three seconds outlast the two seconds the progress box stays up, so the operation is over by
    // the next check.
    rig.Run(3.0f, d);
    // The save ended; a second dispatch of the same opening saves nothing more.
    EXPECT_EQ(d->GetOperation(), MC_OP_IDLE);
    d->DispatchMessages();
    EXPECT_EQ(d->GetOperation(), MC_OP_IDLE);
    // A retry after a memory change starts one save again.
    d->CallBack_RetryAfterMCChanged();
    EXPECT_EQ(d->GetOperation(), MC_OP_SAVE);
    EXPECT_TRUE(d->IsStarted());
}

TEST_F(ProfileDialogs, AMemoryChangeWhileLoadIsOpenRereadsTheDirectory) {
    auto* load = List<Dialog_LOAD>(DIALOG_ID_LOAD, 597);
    Focus(load);
    const s32 seen = load->GetSeenStatus();
    // Forces the status the storage reports. The slot manager has to be updated before the
    // dispatch, since the dialog compares its seen status with the manager's.
    rig.Storage.Status = 1;  // the memory taken out
    rig.Cards->Update(0.0f);
    load->DispatchMessages();
    EXPECT_NE(load->GetSeenStatus(), seen);
    EXPECT_EQ(load->GetSeenStatus(), rig.Cards->GetMemoryCardStatus());
}

TEST_F(ProfileDialogs, TheNameEntryRefusesAnEmptyNameAndCopiesABoundedOne) {
    auto* d = new PfRigName;
    Menus->Put(DIALOG_ID_ENTERPROFILENAME, d);
    for (s32 id : {9, 11, 12, 13, 14, 16}) d->AddButton(id);
    d->InitDialog();
    EXPECT_EQ(d->GetSaveKind(), MC_KIND_CREATE);
    EXPECT_EQ(d->GetKeyPerLine(), 9);
    EXPECT_EQ(d->GetNbSlots(), 3);
    EXPECT_EQ(d->GetEnterButton(), 14);
    EXPECT_EQ(d->GetEraseButton(), 16);
    EXPECT_EQ(d->GetCaptionButton(), 9);
    EXPECT_EQ(d->GetCaptionText(), TEXT_NAME_INSTRUCTION);
    EXPECT_NEAR(d->GetDimension(0), 0.13f, 1e-6f);
    // 26 letters, 9 a line: the last line of 8 shifted by half a pitch.
    Button_G* last = d->GetButton(d->GetLastKeyId());
    // The last letter is the eighth of its line, so seven pitches from its start: 0.13 + 0.0275 +
    // 0.385 = 0.5425.
    EXPECT_NEAR(last->GetXPos(), 0.13f + 0.5f * 0.055f + 7 * 0.055f, 1e-5f);
    d->SetTransitionFlags(0);
    d->SetPreviousDialog(DIALOG_ID_PRESSSTART);
    Focus(d);
    // No text has been set yet. The refusal shows in the caption button and the next dialog stays
    // at -1.
    d->CallBack_Enter();
    EXPECT_EQ(d->GetButton(9)->GetTextId(), TEXT_NAME_EMPTY);
    EXPECT_EQ(Menus->GetNextDialog(), -1);
    // Seven kana of three bytes each, one more than the profile name can hold.
    d->SetText("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A\xE3\x81\x8B\xE3\x81\x8D");  // 21 bytes
    d->CallBack_Enter();
    // The profile's 18 bytes hold six whole kana.
    EXPECT_EQ(std::strlen(rig.Rig.Game().GetHeader().ProfileName.Text), 18u);
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_CREATE);
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_OPENING);
}

TEST_F(ProfileDialogs, PlayingWithoutSavingGoesStraightToTheMainMenu) {
    // Set before Enter, this makes the name entry skip the slot choice; the name still reaches the
    // header, but no file appears in slot 0.
    rig.Rig.Game().PlayWithoutSaving = true;
    auto* d = new PfRigName;
    Menus->Put(DIALOG_ID_ENTERPROFILENAME, d);
    for (s32 id : {9, 11, 12, 13, 14, 16}) d->AddButton(id);
    d->InitDialog();
    d->SetTransitionFlags(0);
    d->SetPreviousDialog(DIALOG_ID_PRESSSTART);
    Focus(d);
    d->SetText("BOB");
    d->CallBack_Enter();
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_MAINMENUFIRST);
    EXPECT_STREQ(rig.Rig.Game().GetHeader().ProfileName.Text, "BOB");
    EXPECT_TRUE(rig.HostFile(0).empty());
    // The play-through enters "ZUT".
    rig.Rig.Game().PlayWithoutSaving = false;
    rig.AutoPlay(true);
    // The same empty text that is refused in normal play is replaced by a default name here.
    d->SetText("");
    d->CallBack_Enter();
    EXPECT_STREQ(rig.Rig.Game().GetHeader().ProfileName.Text, "ZUT");
    rig.AutoPlay(false);
}

TEST_F(ProfileDialogs, CreatingInSlotZeroEndsInTheMainMenuWithASave) {
    std::strcpy(rig.Rig.Game().GetHeader().ProfileName.Text, "KIM");
    auto* create = List<Dialog_CREATE>(DIALOG_ID_CREATE, 654);
    Focus(create);
    EXPECT_EQ(Selected(create), 654);
    // The name is already in the header, as the name entry would have left it, so pressing the
    // slot starts the creation at once.
    create->CallBack_ValidOn(create->GetButton(654));
    EXPECT_EQ(create->GetOperation(), MC_OP_CREATEPROFILE);
    EXPECT_EQ(rig.BoxText(), 435);
    rig.Run(3.0f, create);
    EXPECT_EQ(rig.Rig.Game().GetFileIdToLoad(), 0);
    // Drops the cached directory and reads it again, so that LastSavedSlot judges the file really
    // written.
    rig.Cards->ForceInfoDirectory();
    rig.Cards->GetInfoDirectory();
    EXPECT_EQ(create->LastSavedSlot(), 0);
}

TEST_F(ProfileDialogs, TheProfileMenuHidesSaveFromTheTitleAndBacksToIt) {
    auto* d = new Dialog_PROFILES;
    Menus->Put(DIALOG_ID_PROFILES, d);
    for (s32 id : {1, 2, 3, 4}) d->AddButton(id)->SetSelectable(true);
    d->InitDialog();
    d->SetTransitionFlags(0);
    Focus(d);
    EXPECT_EQ(d->GetSaveKind(), MC_KIND_AUTOSAVE);
    EXPECT_EQ(Selected(d), 2);
    // Button 3 was added selectable like the others, so it is the dialog that hides it.
    EXPECT_TRUE(d->GetButton(3)->IsHidden());
    d->BackPressed();
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_PRESSSTART);
    d->CallBack_Load();
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_LOAD);
    d->CallBack_Delete();
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_DELETE);
}

}  // namespace

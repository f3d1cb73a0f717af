// Pages of art and videos: the small pictures' library loaded first, viewing an owned item.
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/Shop.h"
#include "Game/Menus/MenuManager_G.h"

// Shows pages of pictures and videos whose buttons need a material library that loads over several
// frames. BeforeDialog asks for the library and leaves the dialog hidden; Update polls it and
// calls Appear once it is there. Viewing a picture goes the other way: FinishDialog must first
// report true, so a choice made too early is kept in WaitingToView and repeated by Update.
bool Dialog_Media::IsMoviePlaying() { return gData.MovieMgr && gData.MovieMgr->IsPlaying(); }

void Dialog_Media::BeforeDialog() {
    LoadBeforeDialog();
    ResetButtonArray();
    UpdateAccount();
    CountPages();
    // Fewer items than when the page was left: back one page.
    if (FirstIndex >= NbItems && CurrentPage > 1) {
        --CurrentPage;
        FirstIndex -= ItemsPerPage;
        SelectedOffset = 0;
    }
    Appeared = false;
    ChangeState(DIAL_HIDDEN);
}

void Dialog_Media::Appear() {
    // The buttons are made first, so that the loop below prepares the new ones too.
    SetupButtonsWithText();
    // The opening transition without its BeforeDialog (which would wait for the library again).
    State = DIAL_OPENING;
    StateTimer = 0.0f;
    SelectionBlocked = 0;
    Opacity = 0.0f;
    if (Manager) Manager->ResetVoiceDTime();
    for (s32 i = 0; i < Buttons.GetSize(); ++i) Buttons[i].BeforeDialog();
    Dialog_Purchase::BeforeDialog();
    UpdateDescription();
    UpdatePictureDescription();
    Appeared = true;
}

void Dialog_Media::Update(f32 dt) {
    if (IsMoviePlaying()) return;
    Dialog_Multipage::Update(dt);
    if (!Appeared && IsLibraryLoaded()) Appear();
    if (WaitingToView && FinishDialog()) {
        // The flag is cleared before the repeated call, which may set it again.
        WaitingToView = false;
        if (Button_G* b = GetButton(SelectedButtonId)) CallBack_ValidOn(b);
    }
}

void Dialog_Media::CallBack_ValidOn(Button_G* button) {
    if (!button) return;
    if (button->GetId() == NextPageButtonId || button->GetId() == LastPageButtonId) {
        Dialog_Multipage::CallBack_ValidOn(button);
        return;
    }
    Purchase* item = GetPurchase(button->GetUserValue1());
    // Items not owned get the base dialog's answer, so the code below deals with owned ones only.
    if (!item || !item->GetOwned()) {
        Dialog_Multipage::CallBack_ValidOn(button);
        return;
    }
    // Update finds the button again by this id when the choice has to be repeated.
    SelectedButtonId = button->GetId();
    SelectedPurchase = item;
    if (item->GetType() == PURCHASE_VIDEO) {
        StopCurrentSound();
        static_cast<VideoPurchase*>(item)->Play();
        return;
    }
    if (item->GetType() != PURCHASE_IMAGE && item->GetType() != PURCHASE_ROUGH) return;
    // The small pictures' library is freed before the full-size one loads.
    if (!FinishDialog()) {
        WaitingToView = true;
        return;
    }
    auto* viewer = Manager ? dynamic_cast<Dialog_IMAGEVISUALISATION*>(Manager->GetDialog(DIALOG_ID_IMAGEVISUALISATION))
                           : nullptr;
    if (!viewer) return;
    // The viewer gets its library and picture name before it becomes the current dialog.
    viewer->Init(HiResLibrary, static_cast<MediaPurchase*>(item)->GetHiRes().Name);
    Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_IMAGEVISUALISATION, false);
}

void Dialog_Media::BackPressed() {
    if (!FinishDialog()) return;
    // Leaving by Back forgets the page; going to the viewer does not, so the player returns to the
    // same page.
    PageChange = false;
    CurrentPage = 1;
    FirstIndex = 0;
    SelectedOffset = 0;
    Dialog_Purchase::BackPressed();
}

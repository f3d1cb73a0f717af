// Dialog_LIFEUPGRADE: the maximum health raised after a level's mission, with the level's picture.
#include "Game/Menus/DialogsMissionEnd_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/MissionDef_G.h"

// Looks the level up by name id, so "CT" gives INT_LIFEUP02. A level outside the table gives null,
// and BeforeDialog then leaves Picture and Style as they were.
const char* Dialog_LIFEUPGRADE::PictureForLevel(u32 logicNameId) {
    static const struct {
        Name_Z Level;
        const char* Picture;
    } kPictures[] = {{Name_Z("MB"), "INT_LIFEUP01"}, {Name_Z("CT"), "INT_LIFEUP02"}, {Name_Z("KD"), "INT_LIFEUP03"},
                     {Name_Z("MK"), "INT_LIFEUP04"}, {Name_Z("KN"), "INT_LIFEUP05"}};
    for (const auto& p : kPictures)
        if (p.Level.GetID() == logicNameId) return p.Picture;
    return nullptr;
}

void Dialog_LIFEUPGRADE::BeforeDialog() {
    Dialog_G::BeforeDialog();
    Elapsed = 0.0f;
    if (const char* name = PictureForLevel(MissionEndServices::CurrentLogicLevelId())) {
        Picture.Set(Name_Z(name), 0.0f, 0.0f, 1.0f, 1.0f);
        Picture.SetMaterial();
        Style.SetAll(Name_Z(name), 0.0f, 0.0f, 1.0f, 1.0f);
        Style.SetMaterials();
    }
    const MissionDef_G* mission = MissionEndServices::MissionOfMenu(this);
    // The upgrade is paid once: the maximum health and one life, when the record has no win yet.
    if (mission && mission->GetNbTimesWon() == 0 && !Raised) {
        // The life is added only when the maximum health was really raised. Raised is set in
        // either case, and BeforeDialog never clears it, so coming back to this dialog with
        // BackPressed from the next one does not pay again.
        if (MissionEndServices::RaiseHealthMax()) MissionEndServices::AddLife(1);
        Raised = true;
    }
    // Comes after Style has its materials, because the button is given the style as it stands
    // here.
    if (Button_G* b = GetButton(PICTURE_BUTTON)) b->SetSpecificBitmap(Style);
}

void Dialog_LIFEUPGRADE::UpdateFocusedDialog(f32 dt) {
    Dialog_G::UpdateFocusedDialog(dt);
    Elapsed += dt;
    Picture.UpdateAnim(dt);
}

void Dialog_LIFEUPGRADE::DispatchMessages() {
    if (Dialog_MC_Base::IsAutoCompletion()) {
        // The play-through confirms on its first dispatch, without a wait; the return keeps a key
        // pressed in the same frame from requesting the change twice.
        CallBack_Ok();
        return;
    }
    if (GetKey(MENU_KEY_VALID, false)) CallBack_Ok();
}

void Dialog_LIFEUPGRADE::CallBack_Ok() {
    if (Manager) Manager->ChangeDialog(this, 64, false);
}

void Dialog_LIFEUPGRADE::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}

// The secrets menu, the shop pages' ids and libraries, the cheat page and the picture viewer.
#include <cstdio>

#include "Game/Extras/ExtrasDialogs.h"
#include "Game/Extras/Shop.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Platform/OS/OS.h"

// ---- the secrets menu
void Dialog_SECRETS::InitDialog() {
    Dialog_MC_Base::InitDialog();
    // Set after the base's own setup, so that the shop's save kind is the one left standing.
    SetSaveKind(MC_KIND_SHOP);
}

void Dialog_SECRETS::BeforeDialog() {
    // Named before the base runs, so that its preparation already finds the default button.
    SetDefaultButtonId(GAMEMODES);
    Dialog_MC_Base::BeforeDialog();
}

void Dialog_SECRETS::DispatchMessages() {
    Button_G* clicked = GetButtonClicked();
    if (!clicked || !Manager) return;
    // -1 stands for a click on a button that opens no page here: the test below then returns
    // without a sound or a change of dialog.
    s32 to = -1;
    switch (clicked->GetId()) {
    case GAMEMODES: to = DIALOG_ID_GAMEMODEPURCHASE; break;
    case MINIGAMES: to = DIALOG_ID_LEVELSPURCHASE; break;
    case IMAGES: to = DIALOG_ID_IMAGE; break;
    case VIDEOS: to = DIALOG_ID_VIDEO; break;
    case ROUGHS: to = DIALOG_ID_ROUGH; break;
    case CHEATS: to = DIALOG_ID_CHEATPURCHASE; break;
    default: break;
    }
    if (to < 0) return;
    SoundKey(MENU_KEY_VALID);
    // The last argument is false on the way into a page and true in Leave(), on the way back.
    Manager->ChangeDialog(this, to, false);
}

// Without a manager this answers false, which sends BackPressed() down the fake save's path.
bool Dialog_SECRETS::IsAutoSaveOn() { return Manager && Manager->IsAutoSaveOn(); }

void Dialog_SECRETS::SaveShop() {
    Rescan();
    CallBack_UpdateShop();
}

void Dialog_SECRETS::FakeSaveShop() { CallBack_FakeSave(); }

void Dialog_SECRETS::Leave() {
    GoIdle();
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}

void Dialog_SECRETS::CallBack_ContinueAfterSave() { Leave(); }

void Dialog_SECRETS::CallBack_CancelOverwrite() { Leave(); }

// There are three ways out. With no shop or nothing to save, the menu is left at once. With
// autosave on, the save is started and the menu stays up until a callback calls Leave(). With
// autosave off, the fake save runs and the menu is left straight after it.
void Dialog_SECRETS::BackPressed() {
    const Shop* shop = ExtrasShop();
    if (!shop || !shop->NeedToBeSaved()) {
        Leave();
        return;
    }
    if (IsAutoSaveOn()) {
        // The save's end (or its cancelling) returns.
        SaveShop();
        return;
    }
    FakeSaveShop();
    Leave();
}

// ---- the pages
namespace {
// The ids are plain numbers of one type, so swapped arguments still compile. The previous page's
// id comes before the next page's and is the higher of the two in the calls below, as in 287 and
// 286. A page without a picture description button passes -1.
void SetPageIds(Dialog_Multipage& d, s32 kind, s32 previous, s32 next, s32 account, s32 desc, s32 pict) {
    d.SetType(kind);
    d.SetLastPageButtonId(previous);
    d.SetNextPageButtonId(next);
    d.SetAccountButtonId(account);
    d.SetDescriptionButtonId(desc);
    d.SetPictureDescriptionButtonId(pict);
}
}  // namespace

void Dialog_GAMEMODEPURCHASE::InitDialog() {
    Dialog_Multipage::InitDialog();
    SetPageIds(*this, PURCHASE_GAMEMODE, 287, 286, 292, 291, -1);
}

void Dialog_CHEATPURCHASE::InitDialog() {
    Dialog_Multipage::InitDialog();
    SetPageIds(*this, PURCHASE_CHEAT, 297, 296, 302, 301, -1);
}

void Dialog_LEVELSPURCHASE::InitDialog() {
    Dialog_Multipage::InitDialog();
    SetPageIds(*this, PURCHASE_MINIGAME, 335, 334, 341, 339, 340);
}

// Languages 1 to 4 and 10 have a library of their own, and the rest share number 01: 4 gives
// HRHR_04, 10 gives HRHR_10 and 5 gives HRHR_01. The capacity counts the terminator and must not
// be negative, since the cast would turn it into a huge size.
void Dialog_IMAGE::HiResLibraryFor(s32 language, char* out, s32 capacity) {
    if (language == 1 || language == 2 || language == 3 || language == 4 || language == 10)
        std::snprintf(out, static_cast<size_t>(capacity), "HRHR_%02d", static_cast<int>(language));
    else
        std::snprintf(out, static_cast<size_t>(capacity), "HRHR_01");
}

void Dialog_IMAGE::InitDialog() {
    Dialog_Multipage::InitDialog();
    SetPageIds(*this, PURCHASE_IMAGE, 347, 346, 353, 351, 352);
    SetLibraryName(Name_Z("LRHR"));
    char name[16];
    // The language is read once, at initialisation. Sixteen characters are enough for the seven of
    // the name and its terminator.
    HiResLibraryFor(ExtrasLanguage(), name, sizeof name);
    SetHiResLibraryName(Name_Z(name));
}

void Dialog_VIDEO::InitDialog() {
    Dialog_Multipage::InitDialog();
    SetPageIds(*this, PURCHASE_VIDEO, 364, 363, 370, 368, 369);
    SetLibraryName(Name_Z("LRVD"));
}

void Dialog_ROUGH::InitDialog() {
    Dialog_Multipage::InitDialog();
    SetPageIds(*this, PURCHASE_ROUGH, 378, 375, 382, 380, 381);
    SetLibraryName(Name_Z("LRRG"));
    SetHiResLibraryName(Name_Z("HRRG"));
}

// ---- the cheat page
void Dialog_CHEATPURCHASE::ToggleActivated(CheatPurchase* cheat) {
    if (!cheat) return;
    cheat->SetActivated(!cheat->IsActivated());
    OSReport("Cheat %d switched %s\n", static_cast<int>(cheat->GetId()), cheat->IsActivated() ? "on" : "off");
    // Refreshed after the flag has changed, so that the buttons are updated from the new state.
    UpdateButtons();
}

// Sorts the click by what the button stands for. Paging and unowned cheats with a price go to the
// base page, an owned cheat is switched on or off here, and an unowned cheat without a price leads
// to the code entry dialog.
void Dialog_CHEATPURCHASE::CallBack_ValidOn(Button_G* button) {
    if (!button) return;
    // Tested first, because from here on the button's user value is taken as the key of a
    // purchase.
    if (button->GetId() == NextPageButtonId || button->GetId() == LastPageButtonId) {
        Dialog_Multipage::CallBack_ValidOn(button);
        return;
    }
    // The cast is unchecked and relies on this page holding cheats, which is the kind InitDialog()
    // gives it.
    auto* cheat = static_cast<CheatPurchase*>(GetPurchase(button->GetUserValue1()));
    if (!cheat) return;
    if (cheat->GetOwned()) {
        // The button ids run in steps of two per entry, and the halving turns them into a position
        // on the page. With a first id of 100, ids 104 and 105 both give 2. A negative first id
        // gives 0.
        SelectedOffset = FirstPageButtonId >= 0 ? (button->GetId() - FirstPageButtonId) / 2 : 0;
        ToggleActivated(cheat);
        return;
    }
    if (cheat->GetPrice() > 0) {
        Dialog_Multipage::CallBack_ValidOn(button);
        return;
    }
    const s32 to = ExtrasLanguage() == EXTRAS_LANGUAGE_JAPANESE ? DIALOG_ID_ENTERCHEATCODEJPN : DIALOG_ID_ENTERCHEATCODE;
    // A missing manager, a missing dialog or one of another type all end as null, and the click is
    // dropped before the selection is touched.
    auto* entry = Manager ? dynamic_cast<Dialog_ENTERCHEATCODE*>(Manager->GetDialog(to)) : nullptr;
    if (!entry) return;
    SelectedOffset = FirstPageButtonId >= 0 ? (button->GetId() - FirstPageButtonId) / 2 : 0;
    // The entry dialog must know which cheat the code is for before it comes up.
    entry->SetPurchase(cheat);
    Manager->ChangeDialogWithoutTransition(this, to, false);
}

// ---- the picture viewer
void Dialog_IMAGEVISUALISATION::Init(const Name_Z& library, const Name_Z& material) {
    SetLibraryName(library);
    // Kept as a name here; UpdateFocusedDialog() resolves it once the library has loaded.
    Material = material;
    if (Button_G* wait = GetButton(WAIT)) wait->SetHidden(false);
}

void Dialog_IMAGEVISUALISATION::BeforeDialog() {
    LoadBeforeDialog();
    // Cleared at each opening. Left true from an earlier picture, it would make
    // UpdateFocusedDialog() return early and the new picture would stay hidden behind the wait
    // buttons.
    Shown = false;
    if (Manager) Manager->HideMouse();
    for (s32 id : {PICTURE, INFO_A, INFO_B})
        if (Button_G* b = GetButton(id)) b->SetHidden(true);
    for (s32 id : {WAIT, WAIT_2})
        if (Button_G* b = GetButton(id)) b->SetHidden(false);
    Dialog_LoadMaterialLib::BeforeDialog();
}

// Polls for the library while the dialog has the focus. On the first update that finds it loaded,
// the picture is set and the wait buttons give way to it; Shown keeps later updates from doing
// this again.
void Dialog_IMAGEVISUALISATION::UpdateFocusedDialog(f32 dt) {
    Dialog_LoadMaterialLib::UpdateFocusedDialog(dt);
    if (Shown || !IsLibraryLoaded()) return;
    Shown = true;
    if (Button_G* picture = GetButton(PICTURE)) {
        styleBitmap bitmap;
        bitmap.SetAll(Material, 0.0f, 0.0f, 1.0f, 1.0f);
        // Resolved now that its library is in memory: a name without its material draws nothing.
        bitmap.SetMaterials();
        picture->SetSpecificBitmap(bitmap);
    }
    for (s32 id : {INFO_B, PICTURE, INFO_A})
        if (Button_G* b = GetButton(id)) b->SetHidden(false);
    for (s32 id : {WAIT, WAIT_2})
        if (Button_G* b = GetButton(id)) b->SetHidden(true);
}

void Dialog_IMAGEVISUALISATION::BackPressed() {
    // While FinishDialog() answers false the viewer stays open, and a later press asks again.
    if (!FinishDialog()) return;
    if (Manager) Manager->ChangeDialogWithoutTransition(this, PreviousDialog, true);
}

void Dialog_IMAGEVISUALISATION::AfterDialog() {
    // Pairs with the HideMouse() in BeforeDialog(), so that the next dialog has its pointer back.
    if (Manager) Manager->UnHideMouse();
}

// ---- the menu manager's table
namespace {
// Each instantiation is a separate function with the same signature, so plain function pointers
// can fill the table. T has to derive from Dialog_G and be constructible without arguments, or the
// line does not compile.
template <class T>
Dialog_G* MakeExtrasDialog() {
    return NEW_Z("Dialog_G") T;
}
}  // namespace

// Hands over the creators' addresses and constructs no dialog itself. The compiler does not check
// that an id and its type belong together, so a new line needs both to be right.
void InstallExtrasDialogs() {
    SetMenuDialogCreator(DIALOG_ID_EXTRAS, &MakeExtrasDialog<Dialog_EXTRAS>);
    SetMenuDialogCreator(DIALOG_ID_MINIGAMESOLOMENU, &MakeExtrasDialog<Dialog_MINIGAMESOLOMENU>);
    SetMenuDialogCreator(DIALOG_ID_DREAM, &MakeExtrasDialog<Dialog_DREAM>);
    SetMenuDialogCreator(DIALOG_ID_COOKINGSESSION, &MakeExtrasDialog<Dialog_COOKINGSESSION>);
    SetMenuDialogCreator(DIALOG_ID_SLIDE, &MakeExtrasDialog<Dialog_SLIDE>);
    SetMenuDialogCreator(DIALOG_ID_CHAMPIONSHIP, &MakeExtrasDialog<Dialog_CHAMPIONSHIP>);
    SetMenuDialogCreator(DIALOG_ID_SETUPCHAMPIONSHIP1, &MakeExtrasDialog<Dialog_SETUPCHAMPIONSHIP1>);
    SetMenuDialogCreator(DIALOG_ID_SETUPCHAMPIONSHIP2, &MakeExtrasDialog<Dialog_SETUPCHAMPIONSHIP2>);
    SetMenuDialogCreator(DIALOG_ID_MINIGAMEMULTI, &MakeExtrasDialog<Dialog_MINIGAMEMULTI>);
    SetMenuDialogCreator(DIALOG_ID_SETUPMULTIGAME, &MakeExtrasDialog<Dialog_SETUPMULTIGAME>);
    SetMenuDialogCreator(DIALOG_ID_ENTERYOURNAME, &MakeExtrasDialog<Dialog_ENTERYOURNAME>);
    SetMenuDialogCreator(DIALOG_ID_ENTERYOURNAMEJPN, &MakeExtrasDialog<Dialog_ENTERYOURNAMEJPN>);
    SetMenuDialogCreator(DIALOG_ID_SECRETS, &MakeExtrasDialog<Dialog_SECRETS>);
    SetMenuDialogCreator(DIALOG_ID_GAMEMODEPURCHASE, &MakeExtrasDialog<Dialog_GAMEMODEPURCHASE>);
    SetMenuDialogCreator(DIALOG_ID_CHEATPURCHASE, &MakeExtrasDialog<Dialog_CHEATPURCHASE>);
    SetMenuDialogCreator(DIALOG_ID_ENTERCHEATCODE, &MakeExtrasDialog<Dialog_ENTERCHEATCODE>);
    // The cheat page casts the dialog it gets for this id to Dialog_ENTERCHEATCODE, so the type
    // given here must derive from that class or the click there does nothing.
    SetMenuDialogCreator(DIALOG_ID_ENTERCHEATCODEJPN, &MakeExtrasDialog<Dialog_ENTERCHEATCODEJPN>);
    SetMenuDialogCreator(DIALOG_ID_LEVELSPURCHASE, &MakeExtrasDialog<Dialog_LEVELSPURCHASE>);
    SetMenuDialogCreator(DIALOG_ID_IMAGE, &MakeExtrasDialog<Dialog_IMAGE>);
    SetMenuDialogCreator(DIALOG_ID_IMAGEVISUALISATION, &MakeExtrasDialog<Dialog_IMAGEVISUALISATION>);
    SetMenuDialogCreator(DIALOG_ID_VIDEO, &MakeExtrasDialog<Dialog_VIDEO>);
    SetMenuDialogCreator(DIALOG_ID_ROUGH, &MakeExtrasDialog<Dialog_ROUGH>);
}

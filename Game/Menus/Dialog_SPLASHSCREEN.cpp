// The closing splash screens: each picture shows for 10 s once its library is loaded, screen 0
// reopens the dialog as screen 1, and screen 1 (or 2) quits the program.
#include <cstdio>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Menus/DialogsInGame_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
// Indexed by the screen number; a number outside 0 to 2 falls back to the first style.
const char* const kSplashStyles[] = {"INT_SPLASH1", "INT_SPLASH2", "INT_SPLASH3"};
}  // namespace

// The level may not be found, so the methods below test the pointer before using it.
void Dialog_SPLASHSCREEN::InitDialog() { Level = InGameDialogServices::LevelDataNamed("MK"); }

void Dialog_SPLASHSCREEN::BeforeDialog() {
    Dialog_G::BeforeDialog();
    StopAlert();
    if (Manager) {
        Manager->SetMustCkeckPad(false);
        Manager->SetBackgroundColor(COLOR_BLACK);
    }
    // Reset on every opening, since the same dialog object opens again for the second screen.
    Timer = 0.0f;
    PictureShown = 0;
    if (!Level) return;
    char name[16];
    if (Screen == 0) std::snprintf(name, sizeof name, "SPLASH1");
    else if (Screen == 1) std::snprintf(name, sizeof name, "SPLASH2");
    else std::snprintf(name, sizeof name, "SPLASH%02d", static_cast<int>(InGameDialogServices::CurrentLanguage()));
    LibraryName = Name_Z(name);
    // The test reads LibraryName, so the name must be set first.
    if (!IsMaterialLibLoaded()) Level->LoadMaterialLib(LibraryName);
}

bool Dialog_SPLASHSCREEN::IsMaterialLibLoaded() {
    const LevelMatLib_G* lib = Level ? Level->GetMaterialLib(LibraryName) : nullptr;
    // A library the level does not list (or lists without a file) has nothing to wait for.
    if (!lib || !lib->File.Get()[0]) return true;
    const ClassManager_Z* classes = gData.ClassMgr;
    // While a big file is open the answer is no, so the caller asks again on a later frame.
    if (!classes || classes->IsBigFileOpened()) return false;
    const bool found = LevelData_G::IsMaterialLibLoaded(lib);
    Level->MaterialLibMissing = !found;
    return found;
}

// Answers true only when a loaded library was really released, and callers move on only then.
bool Dialog_SPLASHSCREEN::FreeLibrary() {
    const LevelMatLib_G* lib = Level ? Level->GetMaterialLib(LibraryName) : nullptr;
    if (!lib || !LevelData_G::IsMaterialLibLoaded(lib)) return false;
    Level->FreeMaterialLib(LibraryName, true);
    return true;
}

void Dialog_SPLASHSCREEN::UpdateFocusedDialog(f32 dt) {
    Dialog_G::UpdateFocusedDialog(dt);
    // The display time starts counting after the load, so a slow disc does not shorten the
    // picture.
    if (!IsMaterialLibLoaded()) return;
    if (!PictureShown) {
        if (Button_G* image = GetButton(IMAGE_BUTTON)) {
            if (Manager) image->SetBitmapColorStyle(Manager->GetStyleBitmapColorIdByName(Name_Z("bitmap_normal")));
            styleBitmap style;
            style.SetAll(Name_Z(kSplashStyles[Screen >= 0 && Screen <= 2 ? Screen : 0]), 0.0f, 0.0f, 1.0f, 1.0f);
            style.SetMaterials();
            image->SetSpecificBitmap(style);
        }
        PictureShown = 1;
    }
    Timer += dt;
    // The time is tested first because FreeLibrary has an effect: called earlier, it would release
    // the picture still on show.
    if (Timer < SPLASH_PICTURE_TIME || !FreeLibrary()) return;
    if (Screen == 0) {
        // Changed before reopening, because BeforeDialog picks the library from it.
        Screen = 1;
        if (Manager) Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_SPLASHSCREEN, false);
        return;
    }
    if (Manager) Manager->RunLine("exit", false);
}

void Dialog_SPLASHSCREEN::DispatchMessages() {
    if (!ClickedOn(END_BUTTON)) return;
    SoundKey(MENU_KEY_VALID);
    EndDialog();
}

void Dialog_SPLASHSCREEN::EndDialog() {
    // A click ends the program from whichever screen is showing, skipping those left; before the
    // library has loaded it does nothing.
    if (FreeLibrary() && Manager) Manager->RunLine("exit", false);
}

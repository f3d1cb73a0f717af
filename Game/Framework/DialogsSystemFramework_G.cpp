// The library-loading dialogs' members that reach the current level data of the script manager.
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/DialogsSystem_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
LevelData_G* DialogLevelData() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<LevelData_G*>(scripts->GetCurrentLevelData().GetPtr()) : nullptr;
}

// A library the level lists with a packed file to load it from.
const LevelMatLib_G* KnownLibrary(LevelData_G* level, const Name_Z& name) {
    const LevelMatLib_G* lib = level ? level->GetMaterialLib(name) : nullptr;
    return lib && lib->File.Get()[0] ? lib : nullptr;
}
}  // namespace

void Dialog_LoadMaterialLib::LoadBeforeDialog() {
    Loaded = false;
    if ((LibraryName.GetID() == 0)) return;
    LevelData_G* level = DialogLevelData();
    if (level && !level->IsMaterialLibLoaded(LibraryName)) level->LoadMaterialLib(LibraryName);
}

bool Dialog_LoadMaterialLib::IsLibraryLoaded() {
    if (Loaded) return true;
    LevelData_G* level = DialogLevelData();
    // Nothing to wait for: no library, no level data, or one the level does not list. It counts as
    // loaded, so that FinishDialog lets the dialog go.
    if ((LibraryName.GetID() == 0) || !level || !KnownLibrary(level, LibraryName)) {
        Loaded = true;
        return true;
    }
    const ClassManager_Z* classes = gData.ClassMgr;
    if (!classes || classes->IsBigFileOpened()) return false;
    const LevelMatLib_G* lib = KnownLibrary(level, LibraryName);
    const bool found = classes->GetObjectByName(Name_Z(lib->File.Get()), Name_Z("MaterialObj_Z")).IsValid();
    level->MaterialLibMissing = !found;
    Loaded = found;
    return found;
}

bool Dialog_LoadMaterialLib::FinishDialog() {
    if ((LibraryName.GetID() == 0)) return true;
    if (!Loaded) return false;
    LevelData_G* level = DialogLevelData();
    if (!level) return true;
    // A library the level does not list: nothing was loaded, nothing to free.
    if (!KnownLibrary(level, LibraryName)) return true;
    // Once this dialog saw the library in memory it is freed and the dialog may go, even when the
    // file's own object has gone since: that object is held by no one, so a collection (every movie
    // start runs one) takes it while the library itself stays loaded. Waiting for it then would keep
    // the page open for ever.
    level->FreeMaterialLib(LibraryName, true);
    return true;
}

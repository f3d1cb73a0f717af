// SystemDatas_Z: registering and removing libraries and cutscenes, and the lookups by name.
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Scene/GameObj_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Scene/MaterialObj_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {

// The loaded resource of that path when it is a T, else null.
template <class T> BaseObject_ZHdl LoadedResource(const char* path) {
    // Looks the path up among the class manager's resources. A null object fails the dynamic_cast
    // just as one of another type does, so both give an empty handle.
    if (!gGlobals.ClassMgr || !path) return BaseObject_ZHdl();
    const BaseObject_ZHdl h = gGlobals.ClassMgr->GetResourceObject(path);
    return dynamic_cast<T*>(h.GetPtr()) ? h : BaseObject_ZHdl();
}

// The resource name a "DB:" path has once loaded.
Name_Z ResourceName(const char* path) {
    // Going to the system form and back brings the path to the spelling that handle names are
    // compared with; a null path is treated as an empty one.
    char sys[512], db[512];
    PathKDBToSys(path ? path : "", sys);
    PathSysToDB(sys, db);
    return Name_Z(db);
}

// Takes the first entry whose handle name is that of the path; false when there is none.
template <class Array> bool RemoveByPath(Array& list, const char* path) {
    if (!gGlobals.ClassMgr) return false;
    const Name_Z name = ResourceName(path);
    for (int i = 0; i < list.GetSize(); ++i)
        if (gGlobals.ClassMgr->GetHandleName(list[i]) == name) {
            // Returning at once means the loop never goes on over a list it has just changed, and
            // a second entry of the same name would stay.
            list.Remove(i);
            return true;
        }
    return false;
}

// Index of the first entry whose resource name is `name`; -1 when none.
template <class Array> int FindByName(const Array& list, const Name_Z& name) {
    if (!gGlobals.ClassMgr) return -1;
    // Empty handles are skipped before their name is asked for.
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].IsValid() && gGlobals.ClassMgr->GetHandleName(list[i]) == name) return i;
    return -1;
}

}  // namespace

bool SystemDatas_Z::LoadObjects(const char* path) {
    const GameObj_ZHdl lib = LoadedResource<GameObj_Z>(path);
    if (!lib.IsValid()) return false;
    // Contains answers an index, negative when absent. A library already listed is not added
    // twice, yet the call still succeeds.
    if (GameObjs.Contains(lib) < 0) GameObjs.Add(lib);
    return true;
}

bool SystemDatas_Z::LoadMaterialLib(const char* path) {
    const MaterialObj_ZHdl lib = LoadedResource<MaterialObj_Z>(path);
    if (!lib.IsValid()) return false;
    if (MaterialObjs.Contains(lib) < 0) MaterialObjs.Add(lib);
    // Runs on each successful call, even for a library already listed. The lookup goes through the
    // whole list in order, so the material taken need not come from the library just given.
    if (MaterialAnim_Z* shadow = GetMaterialByName(Name_Z("SHADOW"))) ShadowMaterial = *shadow->GetMaterial();
    return true;
}

bool SystemDatas_Z::LoadSysRtc(const char* path) {
    const Rtc_ZHdl rtc = LoadedResource<Rtc_Z>(path);
    // Unlike the other loads, a cutscene that is already listed answers false.
    if (!rtc.IsValid() || SysRtcs.Contains(rtc) >= 0) return false;
    SysRtcs.Add(rtc);
    return true;
}

bool SystemDatas_Z::LoadFont(const char* path) {
    const Fonts_ZHdl font = LoadedResource<Fonts_Z>(path);
    if (!font.IsValid()) return false;
    if (Fonts.Contains(font) < 0) Fonts.Add(font);
    return true;
}

bool SystemDatas_Z::RemoveObjects(const char* path) { return RemoveByPath(GameObjs, path); }
bool SystemDatas_Z::RemoveMaterialLib(const char* path) { return RemoveByPath(MaterialObjs, path); }
bool SystemDatas_Z::RemoveSysRtc(const char* path) { return RemoveByPath(SysRtcs, path); }
bool SystemDatas_Z::RemoveFont(const char* path) { return RemoveByPath(Fonts, path); }

// Adds without looking for a duplicate, so a library added twice needs two calls of
// RemoveExtGameObj to be gone.
void SystemDatas_Z::AddExtGameObj(const GameObj_ZHdl& lib) { ExtGameObjs.Add(lib); }

void SystemDatas_Z::RemoveExtGameObj(const GameObj_ZHdl& lib) {
    const int i = ExtGameObjs.Contains(lib);
    if (i >= 0) ExtGameObjs.Remove(i);
}

// The first library in list order that has the name wins; the material manager is asked when none
// does. Without a manager the handle returned is empty.
MaterialAnim_ZHdl SystemDatas_Z::GetMaterialByName(const Name_Z& name) const {
    for (int i = 0; i < MaterialObjs.GetSize(); ++i)
        if (const MaterialObj_Z* lib = MaterialObjs[i]) {
            const MaterialAnim_ZHdl found = lib->GetMaterialByName(name);
            if (found.IsValid()) return found;
        }
    MaterialAnim_ZHdl found;
    if (gGlobals.MaterialMgr) gGlobals.MaterialMgr->GetMaterialByName(name, found);
    return found;
}

// Answers the library that holds the object, not the object itself. GameObjs is searched before
// ExtGameObjs, so a registered library hides an external one with the same object name and type.
GameObj_ZHdl SystemDatas_Z::GetGameObjectByObjectName(const Name_Z& name, s16 type) const {
    for (const auto* list : {&GameObjs, &ExtGameObjs})
        for (int i = 0; i < list->GetSize(); ++i)
            if (const GameObj_Z* lib = (*list)[i])
                if (lib->GetObjectByName(name, type).IsValid()) return (*list)[i];
    return GameObj_ZHdl();
}

// Finds the library first and then asks it again for the object, which keeps the search order of
// GetGameObjectByObjectName.
Node_ZHdl SystemDatas_Z::GetObjectByName(const Name_Z& name, s16 type) {
    if (const GameObj_Z* lib = GetGameObjectByObjectName(name, type)) return lib->GetObjectByName(name, type);
    return Node_ZHdl();
}

Rtc_ZHdl SystemDatas_Z::GetSysRtcByObjectName(const Name_Z& name) const {
    const int i = FindByName(SysRtcs, name);
    return i >= 0 ? SysRtcs[i] : Rtc_ZHdl();
}

// The id is the font's position in Fonts, or -1 when none matches. Removing a font can change the
// positions of others, so an id kept across RemoveFont may no longer fit.
s32 SystemDatas_Z::GetFontId(const Name_Z& name) const { return FindByName(Fonts, name); }

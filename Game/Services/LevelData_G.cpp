// The level records: advancement, level and character records.
#include "Game/Services/LevelData_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

#include <cstdio>

LevelData_G::LevelData_G() {
    // Every level has its 24 check missions, opened.
    if (LevelAdvancement_G* adv = GetAdvancement())
        for (s32 n = 0; n < 24; ++n) adv->AddMission(MISSION_TYPE_CHECK, n, true);
}

LevelData_G::~LevelData_G() {
    // The advancement belongs to its level.
    if (Advancement.IsValid() && gGlobals.ClassMgr) gGlobals.ClassMgr->DeleteHandle(Advancement);
}

bool LevelData_G::MarkHandles() {
    // When the base answers false, the advancement is not marked either.
    if (!BaseObject_Z::MarkHandles()) return false;
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->MarkHandles(Advancement);
    return true;
}

LevelAdvancement_G* LevelData_G::GetAdvancement() {
    if (!Advancement.IsValid() && gGlobals.ClassMgr) {
        // A failed creation and an object of another class both fail the cast. The second is
        // deleted here, since nothing else would hold it, and Advancement stays invalid, so the
        // next call tries again.
        BaseObject_ZHdl made = gGlobals.ClassMgr->NewObject("LevelAdvancement_G");
        if (dynamic_cast<LevelAdvancement_G*>(made.GetPtr())) Advancement = made;
        else if (made.IsValid()) gGlobals.ClassMgr->DeleteHandle(made);
    }
    return Advancement;
}

void LevelData_G::ResetAdvancement() {
    // Reads the handle directly instead of calling GetAdvancement, so a reset never creates a
    // record.
    if (LevelAdvancement_G* adv = Advancement) adv->ResetAdvancement();
}

// Compares the File text, whereas GetRTCIndex compares the Name key.
LevelRtc_G* LevelData_G::GetRtc(const char* name) {
    if (!name) return nullptr;
    for (s32 i = 0; i < Rtcs.GetSize(); ++i)
        if (!stricmp(Rtcs[i].File, name)) return &Rtcs[i];
    return nullptr;
}

// Does not look for an existing entry: after a duplicate, GetRtc and GetRTCIndex still find the
// earlier one. A null name is stored as an empty one.
LevelRtc_G* LevelData_G::AddRtc(const char* name) {
    const s32 i = Rtcs.Add();
    if (i < 0) return nullptr;
    Rtcs[i].Name = Name_Z(name ? name : "");
    StrCopyBounded_Z(Rtcs[i].File, sizeof(Rtcs[i].File), name ? name : "");
    return &Rtcs[i];
}

MissionDef_G* LevelData_G::GetMission(MISSION_TYPE type, s32 number) {
    // Only reads the handle, so a level without a valid advancement answers null and none is made.
    const LevelAdvancement_G* adv = Advancement;
    return adv ? adv->GetMission(type, number) : nullptr;
}

s32 LevelData_G::GetRTCIndex(const Name_Z& name) const {
    for (s32 i = 0; i < Rtcs.GetSize(); ++i)
        if (Rtcs[i].Name == name) return i;
    return -1;
}


// The level records: advancement, level and character records.
#include "Game/Services/LevelData_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

#include <cstdio>

LevelAdvancement_G::~LevelAdvancement_G() {
    for (s32 i = 0; i < Missions.GetSize(); ++i) delete Missions[i];
    Missions.Flush();
}

MissionDef_G* LevelAdvancement_G::AddMission(const Name_Z& name) {
    MissionDef_G* mission = NEW_Z("MissionDef_G") MissionDef_G;
    if (!mission) return nullptr;
    mission->Name = name;
    GetMissionType(name, mission->Type, mission->Number);
    if (Missions.Add(mission) < 0) {
        delete mission;
        return nullptr;
    }
    return mission;
}

namespace {
const char* const kMissionNames[37] = {
    "GLOBAL",      "TUTORIAL",    "MINIGAME",     "CHECK",           "COLONY",          "COLLECT",
    "COLLECTTRIGGER", "GOTO",     "CHASE",        "TIMECOUNT",       "SWITCH",          "CONTAINER",
    "RAFT",        "DREAM",       "GLISSADE",     "MULTI_RACE",      "MULTI_COLLECT",   "MULTI_BALL",
    "MULTI_ROPE",  "WII_FISH",    "WII_WASH",     "WII_CREPE",       "HEIST",           "COOKINGCAKE",
    "COOKINGSOUP", "COOKINGSOUPYESNO", "PUSHLIFT", "PUSHBUTTON",     "SEMAPHORE",       "SHOOTTARGET",
    "CONTROLPANEL", "WIRECONNECT", "CUTTINGPOTATOES", "COOKINGFENWORTH", "FENWORTHMAKING", "PREFENWORTHMAKING",
    "COOKINGPLATE"};
}  // namespace

const char* LevelAdvancement_G::GetMissionTypeName(s32 t) { return t >= 0 && t < 37 ? kMissionNames[t] : nullptr; }

void LevelAdvancement_G::GetMissionType(const Name_Z& name, s32& type, s32& number) {
    type = 38;
    number = 0;
    for (s32 t = 0; t < 37; ++t)
        for (s32 n = 1; n <= 24; ++n) {
            char text[48];
            std::snprintf(text, sizeof text, "MISSION_%s%d", kMissionNames[t], static_cast<int>(n));
            if (Name_Z(text) == name) {
                type = t;
                number = n - 1;
                return;
            }
        }
}

MissionDef_G* LevelAdvancement_G::GetMission(const Name_Z& name) const {
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i]->Name == name) return Missions[i];
    return nullptr;
}

bool LevelAdvancement_G::HoldsMission(const MissionDef_G* mission) const {
    if (!mission) return false;
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i] == mission) return true;
    return false;
}

void LevelAdvancement_G::ResetAdvancement() {
    LevelUnlocked = 0;
    Bits = 0;
    for (s32 i = 0; i < Missions.GetSize(); ++i) {
        Missions[i]->SetOpened(false);
        Missions[i]->SetWon(false, false);
        Missions[i]->Third = 0;
    }
}

LevelData_G::~LevelData_G() {
    // The advancement belongs to its level.
    if (Advancement.IsValid() && gGlobals.ClassMgr) gGlobals.ClassMgr->DeleteHandle(Advancement);
}

bool LevelData_G::MarkHandles() {
    if (!BaseObject_Z::MarkHandles()) return false;
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->MarkHandles(Advancement);
    return true;
}

LevelAdvancement_G* LevelData_G::GetAdvancement() {
    if (!Advancement.IsValid() && gGlobals.ClassMgr) {
        BaseObject_ZHdl made = gGlobals.ClassMgr->NewObject("LevelAdvancement_G");
        if (dynamic_cast<LevelAdvancement_G*>(made.GetPtr())) Advancement = made;
        else if (made.IsValid()) gGlobals.ClassMgr->DeleteHandle(made);
    }
    return Advancement;
}

void LevelData_G::ResetAdvancement() {
    if (LevelAdvancement_G* adv = Advancement) adv->ResetAdvancement();
}

LevelRtc_G* LevelData_G::GetRtc(const char* name) {
    if (!name) return nullptr;
    for (s32 i = 0; i < Rtcs.GetSize(); ++i)
        if (!stricmp(Rtcs[i].File, name)) return &Rtcs[i];
    return nullptr;
}

LevelRtc_G* LevelData_G::AddRtc(const char* name) {
    const s32 i = Rtcs.Add();
    if (i < 0) return nullptr;
    Rtcs[i].Name = Name_Z(name ? name : "");
    StrCopyBounded_Z(Rtcs[i].File, sizeof(Rtcs[i].File), name ? name : "");
    return &Rtcs[i];
}

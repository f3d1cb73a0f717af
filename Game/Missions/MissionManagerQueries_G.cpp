// MissionManager_G: the queries over the running list and the debug win and loss.
#include "Game/Missions/MissionManager_G.h"

#include "Game/Services/MissionDef_G.h"

// Answers which listed mission matches a record, a kind, a volume or a priority, by scanning
// Missions from index 0 and passing over null entries. Where several missions match, the first one
// decides, except in HighestOf, where the last of equals does. The scans themselves change
// nothing; WinMission and LoseMission use them to pick a mission, then call its own success or
// failure method.
s32 MissionManager_G::GetIdMission(const MissionDef_G* def) const {
    if (!def) return -1;
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i] && Missions[i]->MissionDef == def) return i;
    return -1;
}

// An unknown or null record gives index -1, which GetMission's range check turns into null.
MissionTemplate_G* MissionManager_G::GetMissionTemplate(const MissionDef_G* def) const { return GetMission(GetIdMission(def)); }

bool MissionManager_G::IsMissionActive(MISSION_TYPE type, MissionTemplate_G** out) {
    // Cleared before the scan, so a false answer leaves no old pointer with the caller.
    if (out) *out = nullptr;
    for (s32 i = 0; i < Missions.GetSize(); ++i) {
        MissionTemplate_G* m = Missions[i];
        if (!m || m->Type != type || !m->Running) continue;
        if (out) *out = m;
        return true;
    }
    return false;
}

bool MissionManager_G::IsMissionActive(const MissionVolumeAgent_G* volume) const {
    if (!volume) return false;
    // The first mission bound to the volume settles the answer: if it is not running, later
    // entries are not looked at.
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i] && Missions[i]->GetMissionVolume() == volume) return Missions[i]->Running != 0;
    return false;
}

bool MissionManager_G::IsMissionInProgress() const {
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i] && Missions[i]->Running && Missions[i]->Type != MISSION_TYPE_GLOBAL) return true;
    return false;
}

namespace {
// The last listed mission of the highest priority (0 at least); kind 0 skipped when asked.
template <class List> MissionTemplate_G* HighestOf(const List& missions, s32 count, bool skipGlobal) {
    MissionTemplate_G* best = nullptr;
    s32 bestPriority = 0;
    for (s32 i = 0; i < count; ++i) {
        MissionTemplate_G* m = missions(i);
        if (!m || (skipGlobal && m->Type == MISSION_TYPE_GLOBAL)) continue;
        const s32 priority = MissionManager_G::MissionInfoOf(m->Type).Priority;
        // With >= a mission of priority 0 can still be chosen and a later equal replaces an
        // earlier one: priorities 1, 2, 2, 0 give the third entry. Running is not tested, so a
        // listed mission that has not started can be chosen too.
        if (priority >= bestPriority) best = m, bestPriority = priority;
    }
    return best;
}
}  // namespace

MissionTemplate_G* MissionManager_G::GetHighestPriorityMission() const {
    return HighestOf([this](s32 i) { return Missions[i]; }, Missions.GetSize(), true);
}

MissionTemplate_G* MissionManager_G::GetMissionWithObjectif() const {
    for (s32 i = 0; i < Missions.GetSize(); ++i) {
        const MissionVolumeAgent_G* volume = Missions[i] ? Missions[i]->GetMissionVolume() : nullptr;
        if (volume && volume->ObjectiveText >= 0) return Missions[i];
    }
    return nullptr;
}

bool MissionManager_G::WinMission(MissionDef_G* def) {
    if (!def) {
        // Only the record is kept from the best mission and looked up again below, so a best
        // mission without a record ends in false.
        const MissionTemplate_G* best = GetHighestPriorityMission();
        def = best ? best->MissionDef : nullptr;
        if (!def) return false;
    }
    MissionTemplate_G* m = GetMissionTemplate(def);
    if (!m) return false;
    m->MissionSuccess();
    return true;
}

bool MissionManager_G::LoseMission() {
    MissionTemplate_G* m = HighestOf([this](s32 i) { return Missions[i]; }, Missions.GetSize(), false);
    if (!m) return false;
    m->MissionFailure(true);
    return true;
}

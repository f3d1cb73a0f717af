// The id registry of mission records and mission volumes.
#include "Game/Missions/MissionRegistry_G.h"

#include "Engine/Includes/DynArray_Z.h"
#include "Game/Missions/Volumes/ChangeLevelVolumeAgent_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {
// Gives records, mission objects and volumes number ids and finds them again from a console word.
// Three separate lists hold the pairs, but all draw from the one counter gNextId, so an id issued
// for one list matches nothing in the others. A producer registers its object and prints the id;
// the handler passes the word through ParseId and a lookup. 0 stands for "none" all along that
// path. Records and mission objects are kept as plain pointers, so their entries must go before
// the objects do; volumes are kept as handles.
struct MissionEntry {
    s32 Id;
    MissionDef_G* Mission;
};
struct MissionObjectEntry {
    s32 Id;
    MissionTemplate_G* Mission;
};
struct VolumeEntry {
    s32 Id;
    BaseObject_ZHdl Volume;
};

// Built on the first call, so code running during static initialisation also finds a constructed
// list.
DynArray_Z<MissionEntry, 16, 0, 0, 4>& Missions() {
    static DynArray_Z<MissionEntry, 16, 0, 0, 4> list;
    return list;
}
DynArray_Z<VolumeEntry, 16, 0, 0, 4>& Volumes() {
    static DynArray_Z<VolumeEntry, 16, 0, 0, 4> list;
    return list;
}
DynArray_Z<MissionObjectEntry, 16, 0, 0, 4>& MissionObjects() {
    static DynArray_Z<MissionObjectEntry, 16, 0, 0, 4> list;
    return list;
}
s32 gNextId = 1;

s32 NewId() {
    // After 2^31 - 1 ids the registry gives no more rather than reuse one.
    if (gNextId <= 0) return 0;
    // The last id, 2147483647, is still handed out, but the counter goes to -1 instead of
    // overflowing; the next call then sees a value below 1 and returns 0.
    return gNextId == 0x7fffffff ? (gNextId = -1, 0x7fffffff) : gNextId++;
}
}  // namespace

namespace MissionRegistry_G {
s32 Register(MissionDef_G* mission) {
    if (!mission) return 0;
    // Looking first keeps one entry per record, which is why Unregister can stop at its first
    // match.
    if (const s32 id = GetMissionId(mission)) return id;
    // A record that goes is forgotten with it.
    MissionDef_G::Gone = &Unregister;
    const s32 id = NewId();
    // If Add fails, the id just drawn is spent: the numbering gets a gap, but no id can be
    // repeated.
    if (!id || Missions().Add(MissionEntry{id, mission}) < 0) return 0;
    return id;
}

// Compares addresses only and never reads through the pointer, so it can be called while the
// record is being destroyed.
void Unregister(const MissionDef_G* mission) {
    auto& list = Missions();
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i].Mission == mission) {
            list.Remove(i);
            // The last one gives the storage back: the list outlives the heap it came from.
            if (!list.GetSize()) list.Minimize();
            return;
        }
}

MissionDef_G* FindMission(s32 id) {
    if (id == 0) return nullptr;
    const auto& list = Missions();
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i].Id == id) return list[i].Mission;
    return nullptr;
}

s32 GetMissionId(const MissionDef_G* mission) {
    if (!mission) return 0;
    const auto& list = Missions();
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i].Mission == mission) return list[i].Id;
    return 0;
}

s32 RegisterVolume(const BaseObject_ZHdl& volume) {
    if (!volume.IsValid()) return 0;
    auto& list = Volumes();
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i].Volume == volume) return list[i].Id;
    const s32 id = NewId();
    if (!id || list.Add(VolumeEntry{id, volume}) < 0) return 0;
    return id;
}

void UnregisterVolume(const BaseObject_ZHdl& volume) {
    auto& list = Volumes();
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i].Volume == volume) {
            list.Remove(i);
            if (!list.GetSize()) list.Minimize();
            return;
        }
}

BaseObject_ZHdl FindVolume(s32 id) {
    if (id == 0) return BaseObject_ZHdl();
    const auto& list = Volumes();
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i].Id == id) return list[i].Volume;
    return BaseObject_ZHdl();
}

// The whole word must be digits: "12a" gives 0, not 12. The limit is tested after each digit, so
// the 64-bit value cannot overflow however long the word is: "2147483648" reaches 214748364 after
// nine digits, passes the limit on the tenth and gives 0.
s32 ParseId(const char* word) {
    if (!word || !*word) return 0;
    s64 value = 0;
    for (const char* p = word; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + (*p - '0');
        if (value > 0x7fffffff) return 0;
    }
    return static_cast<s32>(value);
}

// Unlike Register, this installs no deletion hook: the entry stays until UnregisterMissionObject
// or Reset takes it out.
s32 RegisterMissionObject(MissionTemplate_G* mission) {
    if (!mission) return 0;
    if (const s32 id = GetMissionObjectId(mission)) return id;
    const s32 id = NewId();
    if (!id || MissionObjects().Add(MissionObjectEntry{id, mission}) < 0) return 0;
    return id;
}

void UnregisterMissionObject(const MissionTemplate_G* mission) {
    auto& list = MissionObjects();
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i].Mission == mission) {
            list.Remove(i);
            if (!list.GetSize()) list.Minimize();
            return;
        }
}

MissionTemplate_G* FindMissionObject(s32 id) {
    if (id == 0) return nullptr;
    const auto& list = MissionObjects();
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i].Id == id) return list[i].Mission;
    return nullptr;
}

s32 GetMissionObjectId(const MissionTemplate_G* mission) {
    if (!mission) return 0;
    const auto& list = MissionObjects();
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i].Mission == mission) return list[i].Id;
    return 0;
}

// Both volume classes share one list, so the cast turns away an id whose volume is not of the
// class asked for; a null pointer passes through it as null.
MissionVolumeAgent_G* FindMissionVolume(s32 id) { return dynamic_cast<MissionVolumeAgent_G*>(FindVolume(id).GetPtr()); }

ChangeLevelVolumeAgent_G* FindChangeLevelVolume(s32 id) {
    return dynamic_cast<ChangeLevelVolumeAgent_G*>(FindVolume(id).GetPtr());
}

MissionDef_G* MissionFromWord(const char* word) { return FindMission(ParseId(word)); }
BaseObject_ZHdl VolumeFromWord(const char* word) { return FindVolume(ParseId(word)); }

// gNextId is left as it is, so an id printed before the reset cannot come to name an object
// registered after it.
void Reset() {
    Missions().Flush();
    MissionObjects().Flush();
    Volumes().Flush();
}
}  // namespace MissionRegistry_G

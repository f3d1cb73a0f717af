// ClassNameResManager_Z: finding, reading, linking, marking and removing dictionaries.
#include "Engine/Core/ClassNameResManager_Z.h"

#include <new>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/Globals_Z.h"

// Dictionaries, each known by a pair of names, map a signed name key to a resource. Load fills a
// table with raw identifiers, UpdateLinks then turns them into packed handles in place, and only
// after that do GetObjectInClass and the marking functions read meaningful values. The slot number
// in m_Classes is the id callers keep. Removing a dictionary frees its slot, whereas Shut empties
// the tables and leaves the slots live.
void ClassNameRes_Z::Release() {
    Table.~HashTableBase_Z();
    ::new (static_cast<void*>(&Table)) HashTableBase_Z<S32Hash_Z>();
}

ClassNameResManager_Z::ClassNameResManager_Z() : m_Names(64) {}

ClassNameResManager_Z::~ClassNameResManager_Z() {
    for (s32 s = m_Classes.FindFirst(); s >= 0; s = m_Classes.FindNext(s)) m_Classes.Remove(s);
}

s32 ClassNameResManager_Z::Find(const Name_Z& first, const Name_Z& second) const {
    for (s32 s = m_Classes.FindFirst(); s >= 0; s = m_Classes.FindNext(s)) {
        const ClassNameRes_Z& d = m_Classes[s];
        if (d.First == first && d.Second == second) return s;
    }
    return -1;
}

// The result tells whether the pair already existed, not whether id is usable: a dictionary just
// created answers false with a valid id. Callers that create must test id, which is negative when
// no slot could be had.
bool ClassNameResManager_Z::GetClassID(const Name_Z& first, const Name_Z& second, s32& id, bool create) {
    id = Find(first, second);
    if (id >= 0) return true;
    if (!create) return false;
    id = m_Classes.Add();
    if (id < 0) return false;
    ClassNameRes_Z& d = m_Classes[id];
    d.First = first;
    d.Second = second;
    return false;
}

void ClassNameResManager_Z::Load(const Name_Z& first, const Name_Z& second, ReadCursor_Z& cursor) {
    s32 id;
    GetClassID(first, second, id, true);
    // The block is a 4-byte count followed by 8 bytes per entry, so 3 entries need 24 more bytes.
    // The check below multiplies in 64 bits because a count of 0x20000000 would wrap to 0 in 32.
    const s32 n = cursor.ReadS32();
    if (cursor.Failed() || n <= 0) return;
    // The count comes from the data: every entry must lie inside what is left of it.
    if (static_cast<u64>(n) * 8u > cursor.Remaining()) {
        ExceptionFonc_Z("4+8*NbEntries<=RscDataSize", "ClassNameResManager_Z", 0, "Dictionary count beyond the data");
        cursor.Fail();
        return;
    }
    // The entries are read even when no dictionary could be made, so the cursor still ends after
    // the block.
    for (s32 i = 0; i < n; ++i) {
        S32Hash_Z entry;
        entry.Key = cursor.ReadS32();
        ClassManager_Z::LoadLinkId(entry.Value, cursor);
        // A name already present keeps its first resource.
        if (id >= 0) m_Classes[id].Table.Insert(entry);
    }
}

// Must run once after loading, as a second run would take the handles for identifiers. A pair not
// seen before gets an empty dictionary.
void ClassNameResManager_Z::UpdateLinks(const Name_Z& first, const Name_Z& second) {
    s32 id;
    GetClassID(first, second, id, true);
    if (id < 0) return;
    ClassManager_Z* registry = gGlobals.ClassMgr;
    HashTableBase_Z<S32Hash_Z>& table = m_Classes[id].Table;
    // The table itself holds the position of this walk, so no other walk of the same table may
    // start inside the loop.
    for (S32Hash_Z* e = table.GetFirst(); e; e = table.GetNext()) {
        BaseObject_ZHdl h;
        // An identifier that resolves to nothing leaves h null; the entry stays in the table with
        // a null handle.
        if (registry) registry->UpdateLinkFromId(h, static_cast<s32>(e->Value));
        e->Value = HandleManager_Z::HandleToU32(h);
    }
}

// The null handle covers a dead id, an absent name and a link that did not resolve; the caller
// cannot tell them apart.
BaseObject_ZHdl ClassNameResManager_Z::GetObjectInClass(s32 classId, s32 nameId) const {
    if (!m_Classes.IsLive(classId)) return BaseObject_ZHdl();
    const HashTableBase_Z<S32Hash_Z>& table = m_Classes[classId].Table;
    if (table.GetNbEntries() == 0) return BaseObject_ZHdl();
    const S32Hash_Z* e = table.Find(static_cast<u32>(nameId));
    return e ? HandleManager_Z::U32ToHandle(e->Value) : BaseObject_ZHdl();
}

s32 ClassNameResManager_Z::GetNbEntries(s32 classId) const {
    return m_Classes.IsLive(classId) ? m_Classes[classId].Table.GetNbEntries() : 0;
}

void ClassNameResManager_Z::MarkDictionary(ClassNameRes_Z& dict) {
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!registry) return;
    // Values only: marking runs the resources' own code, which never touches the dictionaries.
    for (S32Hash_Z* e = dict.Table.GetFirst(); e; e = dict.Table.GetNext()) registry->MarkU32Handle(e->Value);
}

void ClassNameResManager_Z::MarkHandles() {
    for (s32 s = m_Classes.FindFirst(); s >= 0; s = m_Classes.FindNext(s)) MarkDictionary(m_Classes[s]);
}

// Uses Find rather than GetClassID, so marking an unknown pair creates nothing.
void ClassNameResManager_Z::MarkHandlesFromClass(const Name_Z& first, const Name_Z& second) {
    const s32 id = Find(first, second);
    if (id >= 0) MarkDictionary(m_Classes[id]);
}

void ClassNameResManager_Z::RemoveClassId(const Name_Z& first, const Name_Z& second) {
    const s32 id = Find(first, second);
    if (id >= 0) m_Classes.Remove(id);
}

void ClassNameResManager_Z::Shut() {
    // Destroyed and rebuilt in place: the member must be a live object again, since its destructor
    // runs once more with the manager.
    m_Names.~HashTableBase_Z();
    ::new (static_cast<void*>(&m_Names)) HashTableBase_Z<Name_ZHash_Z>();
    // Names and slots are kept, so ids obtained earlier stay live and simply find no entries.
    for (s32 s = m_Classes.FindFirst(); s >= 0; s = m_Classes.FindNext(s)) m_Classes[s].Release();
}

void ClassNameResManager_Z::Minimize() {
    m_Names.Minimize();
    m_Classes.Minimize();
    for (s32 s = m_Classes.FindFirst(); s >= 0; s = m_Classes.FindNext(s)) m_Classes[s].Minimize();
}

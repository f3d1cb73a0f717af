// ClassManager_Z: reading names and resource identifiers, and resolving them after a load.
#include <cstdint>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"

// Links are resolved in two phases: the Load functions park a 32-bit identifier from the cursor in
// the slot itself, and the Update functions later overwrite it with what IsResourceRef finds, or
// with null. In between, the slot must not be used as a handle or pointer. A slot is updated once
// per load, since a second pass would read the result as an identifier.
void ClassManager_Z::LoadName(Name_Z& name, ReadCursor_Z& cursor) { name = Name_Z(cursor.ReadName()); }

void ClassManager_Z::LoadLink(BaseObject_ZHdl& slot, ReadCursor_Z& cursor) { slot.SetValue(cursor.ReadU32()); }

void ClassManager_Z::LoadLinkId(u32& slot, ReadCursor_Z& cursor) { slot = cursor.ReadU32(); }

void ClassManager_Z::LoadLinkId(void*& slot, ReadCursor_Z& cursor) {
    slot = reinterpret_cast<void*>(static_cast<uintptr_t>(cursor.ReadU32()));
}

bool ClassManager_Z::UpdateLink(BaseObject_ZHdl& slot) const {
    const s32 index = IsResourceRef(static_cast<s32>(slot.GetValue()));
    if (index < 0) {
        slot = BaseObject_ZHdl();
        return false;
    }
    slot = GetRecordHandle(static_cast<u32>(index));
    return true;
}

bool ClassManager_Z::UpdateLinkFromId(BaseObject_ZHdl& slot, s32 nameId) const {
    slot.SetValue(static_cast<u32>(nameId));
    return UpdateLink(slot);
}

bool ClassManager_Z::UpdateLinkPtr(void*& slot) const {
    const u32 id = static_cast<u32>(reinterpret_cast<uintptr_t>(slot));
    const s32 index = IsResourceRef(static_cast<s32>(id));
    if (index < 0) {
        slot = nullptr;
        return false;
    }
    // A known identifier still answers false when its record holds no object.
    slot = GetRecord(static_cast<u32>(index)).ObjPtr;
    return slot != nullptr;
}

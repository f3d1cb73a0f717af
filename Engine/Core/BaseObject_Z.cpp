// BaseObject_Z: names, own handle, the default load phases and marking; handle dereference.
#include "Engine/Core/BaseObject_Z.h"

#include <cstdio>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/Globals_Z.h"

BaseObject_Z* BaseObject_ZHdl::GetPtr() const {
    // With no class manager set, every handle resolves to null.
    HandleManager_Z* table = gGlobals.ClassMgr;
    return table ? table->GetPtr(*this) : nullptr;
}

// Clears only the object's own copy of the handle; the table record is not released here.
BaseObject_Z::~BaseObject_Z() { Handle = BaseObject_ZHdl(); }

// Consumes nothing, so CheckDataRead drops an object that keeps this default when its data size is
// not 0.
void BaseObject_Z::Load(ReadCursor_Z&) {}

// LoadResourceLinks drops an object whose link block is not consumed exactly, so an override must
// account for these bytes too.
void BaseObject_Z::LoadLinks(ReadCursor_Z& cursor) { ClassManager_Z::LoadName(Name, cursor); }

bool BaseObject_Z::MarkHandles() {
    HandleManager_Z* table = gGlobals.ClassMgr;
    return table ? table->MarkHandle(Handle) : false;
}

void BaseObject_Z::SetName(const Name_Z& name, bool renameHandle) {
    Name = name;
    // Without renameHandle the object and its record may carry different names.
    if (renameHandle && gGlobals.ClassMgr) gGlobals.ClassMgr->ChangeHandleName(Handle, name);
}

const char* BaseObject_Z::GetDebugName() const {
    static char s_Text[256];
    std::snprintf(s_Text, sizeof s_Text, "%d", static_cast<s32>(Name.ID));
    return s_Text;
}

const char* BaseObject_Z::GetDebugRscName() const {
    static char s_Text[256];
    const Name_Z name = gGlobals.ClassMgr ? gGlobals.ClassMgr->GetHandleName(Handle) : Name_Z();
    std::snprintf(s_Text, sizeof s_Text, "%d", static_cast<s32>(name.ID));
    return s_Text;
}

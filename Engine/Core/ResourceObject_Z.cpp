// ResourceObject_Z: the link list, its reading, resolution and marking.
#include "Engine/Core/ResourceObject_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

void ResourceObjectLink_Z::Load(ReadCursor_Z& cursor) {
    const u32 n = cursor.ReadU32();
    if (cursor.Failed()) return;
    // The count comes from the file: it must fit the block and the array's 18-bit count. The
    // failed cursor is the report: whoever reads the block (the class manager) reports it once.
    if (static_cast<u64>(n) * 4u > cursor.Remaining() || n > DynArrayDetail_Z::MAX_COUNT) {
        OSReport("ResourceObject_Z: link count %u beyond the link block (8+4*NbLink<=RscLinkSize)\n", n);
        cursor.Fail();
        return;
    }
    if (!SetSize(static_cast<int>(n), false)) {
        cursor.Fail();
        return;
    }
    for (u32 i = n; i > 0; --i) ClassManager_Z::LoadLink((*this)[static_cast<int>(i - 1)], cursor);
}

void ResourceObjectLink_Z::EndLoad() {
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!registry) return;
    for (int i = GetSize(); i > 0; --i) registry->UpdateLink((*this)[i - 1]);
}

void ResourceObjectLink_Z::UpdateLinkFromId(BaseObject_ZHdl& out, s32 nameId) const {
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (registry) {
        for (int i = GetSize(); i > 0; --i) {
            const BaseObject_ZHdl& link = (*this)[i - 1];
            if (registry->GetHandleName(link).ID == static_cast<u32>(nameId)) {
                out = link;
                return;
            }
        }
    }
    ExceptionFonc_Z("FALSE", "ResourceObjectLink_Z::UpdateLinkFromId", 0, "No link of that name");
}

ResourceObject_Z::~ResourceObject_Z() { Links.Flush(); }

void ResourceObject_Z::Load(ReadCursor_Z&) {}

void ResourceObject_Z::EndLoad() { Links.EndLoad(); }

void ResourceObject_Z::LoadLinks(ReadCursor_Z& cursor) {
    BaseObject_Z::LoadLinks(cursor);
    Links.Load(cursor);
}

bool ResourceObject_Z::MarkHandles() {
    if (!BaseObject_Z::MarkHandles()) return false;
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!registry) return true;
    // Re-read the size each step: marking runs the linked objects' own code.
    for (int i = Links.GetSize(); i > 0; --i) {
        if (i > Links.GetSize()) continue;
        const BaseObject_ZHdl link = Links[i - 1];
        registry->MarkHandles(link);
    }
    return true;
}

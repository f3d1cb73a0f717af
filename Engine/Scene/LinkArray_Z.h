// Arrays of resource links in a data block: a 32-bit count, then one resource identifier per
// entry, resolved into handles after the batch is read and marked with their owner. Used by the
// object and material libraries and the cutscene resource.
#pragma once

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Core/Globals_Z.h"

// Reads a count and sizes the array to it. A count whose entries (at least minBytes each) would
// run past the block is reported with `what` and fails the cursor; the array is then left alone.
template <class Array> bool ReadCount_Z(ReadCursor_Z& cursor, Array& array, u32 minBytes, const char* what) {
    const u32 n = cursor.ReadU32();
    if (cursor.Failed()) return false;
    if (n > DynArrayDetail_Z::MAX_COUNT || static_cast<u64>(n) * minBytes > cursor.Remaining()) {
        ExceptionFonc_Z("Count*Size<=Remaining", __FILE__, __LINE__, what);
        cursor.Fail();
        return false;
    }
    if (!array.SetSize(static_cast<int>(n), false)) {
        cursor.Fail();
        return false;
    }
    return true;
}

// The count, then the identifiers, unresolved, in order.
template <class Array> bool ReadLinkArray_Z(ReadCursor_Z& cursor, Array& links, const char* what) {
    if (!ReadCount_Z(cursor, links, 4, what)) return false;
    for (int i = 0; i < links.GetSize(); ++i) ClassManager_Z::LoadLink(links[i], cursor);
    return !cursor.Failed();
}

// Each identifier becomes the loaded resource's handle, or null.
template <class Array> void UpdateLinkArray_Z(Array& links) {
    ClassManager_Z* registry = gGlobals.ClassMgr;
    for (int i = 0; i < links.GetSize(); ++i) {
        if (registry) registry->UpdateLink(links[i]);
        else links[i] = BaseObject_ZHdl();
    }
}

// Marks every entry that yields an object.
template <class Array> void MarkLinkArray_Z(const Array& links) {
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!registry) return;
    for (int i = 0; i < links.GetSize(); ++i) registry->MarkHandles(links[i]);
}

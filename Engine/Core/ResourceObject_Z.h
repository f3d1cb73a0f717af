// ResourceObject_Z: the root of everything read from packed resource files, with its list of
// links to the resources it depends on.
//
// Link block of a resource (big-endian): the resource's name identifier, the count n, then n
// resource identifiers. The first identifier of the file lands in the last slot of the list. The
// identifiers stay unresolved until the whole batch is read; EndLoad then turns each into the
// handle of the loaded resource of that name (null when none is loaded).
//
// A subclass that holds further handles overrides MarkHandles, calls the inherited one and marks
// its own handles only when that answered true (so a cycle of links ends).
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class ResourceObjectLink_Z : public DynArray_Z<BaseObject_ZHdl, 32, 1, 1, 4> {
public:
    // Reads the count and the identifiers (slots n-1 down to 0). A count beyond the block fails the
    // cursor and reads nothing.
    void Load(ReadCursor_Z& cursor);
    // Turns every identifier into a handle, from the last slot to the first.
    void EndLoad();
    // The entry whose handle record carries that name; out is left unchanged when none does.
    void UpdateLinkFromId(BaseObject_ZHdl& out, s32 nameId) const;
};

class ResourceObject_Z : public BaseObject_Z {
public:
    ~ResourceObject_Z() override;
    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    void LoadLinks(ReadCursor_Z& cursor) override;
    void EndLoadLinks() override {}
    bool MarkHandles() override;

    ResourceObjectLink_Z& GetLinks() { return Links; }
    const ResourceObjectLink_Z& GetLinks() const { return Links; }

protected:
    ResourceObjectLink_Z Links;
};

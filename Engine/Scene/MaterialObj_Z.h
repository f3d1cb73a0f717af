// MaterialObj_Z: a material library: material animations shared by every level (shadow and
// effect materials). Loaded with its packed resource file (".VARNOBITMAP") and listed by the
// system data, which searches the libraries by name.
//
// Data block (big-endian): the count n, then n material-animation resource identifiers. A count
// beyond the block is reported and fails the cursor (the library is then not loaded).
#pragma once

#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class MaterialObj_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new MaterialObj_Z; }
    ~MaterialObj_Z() override;

    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    bool MarkHandles() override;

    // The first listed material animation whose resource name is `name`; null when none.
    MaterialAnim_ZHdl GetMaterialByName(const Name_Z& name) const;

    DynArray_Z<MaterialAnim_ZHdl, 8, 0, 1, 4> Materials;
};

// MaterialObj_Z: reading a material library and finding its materials by name.
#include "Engine/Scene/MaterialObj_Z.h"

#include "Engine/Scene/LinkArray_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"

// Holds a list of links to material animations, read in Load, resolved in EndLoad and kept alive
// through MarkHandles. GetMaterialByName walks the list in order and compares handle names, so it
// needs the class manager.
MaterialObj_Z::~MaterialObj_Z() {
    Materials.Flush();
    Links.Flush();
}

void MaterialObj_Z::Load(ReadCursor_Z& cursor) {
    ResourceObject_Z::Load(cursor);
    // A failed read may leave a partial list, so it is emptied and later passes find nothing to
    // resolve or mark.
    if (!ReadLinkArray_Z(cursor, Materials, "MaterialObj_Z: material count beyond the block")) Materials.Flush();
}

void MaterialObj_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    UpdateLinkArray_Z(Materials);
}

bool MaterialObj_Z::MarkHandles() {
    if (!ResourceObject_Z::MarkHandles()) return false;
    MarkLinkArray_Z(Materials);
    return true;
}

MaterialAnim_ZHdl MaterialObj_Z::GetMaterialByName(const Name_Z& name) const {
    if (!gGlobals.ClassMgr) return MaterialAnim_ZHdl();
    for (int i = 0; i < Materials.GetSize(); ++i)
        if (Materials[i].IsValid() && gGlobals.ClassMgr->GetHandleName(Materials[i]) == name) return Materials[i];
    return MaterialAnim_ZHdl();
}

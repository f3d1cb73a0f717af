// ObjectDatas_Z: the 20-byte instance block and the base step of a clone.
#include "Engine/Scene/ObjectDatas_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/Globals_Z.h"

void ObjectDatas_Z::Load(ReadCursor_Z& cursor) {
    const u32 flags = cursor.ReadU32();
    Color c;
    c.r = cursor.ReadF32();
    c.g = cursor.ReadF32();
    c.b = cursor.ReadF32();
    c.a = cursor.ReadF32();
    // A short block leaves the instance as it was made.
    if (cursor.Failed()) return;
    Flags = flags;
    DfltColor = c;
}

void ObjectDatas_Z::Clone(ObjectDatas_ZHdl& result, Object_ZHdl&) {
    // A subclass creates the object of its own class first; a class that adds no field lets the
    // base create it, by the registered class of this object.
    if (!result.IsValid() && gGlobals.ClassMgr)
        result = gGlobals.ClassMgr->NewObject(gGlobals.ClassMgr->GetClassName(GetHandle()), GetName());
    ObjectDatas_Z* copy = result;
    if (!copy) {
        ExceptionFonc_Z("_ObjectDatasHdl.IsValid()", "ObjectDatas_Z", __LINE__, "Clone without a new object");
        return;
    }
    copy->DfltColor = DfltColor;
    copy->Flags = Flags | ODATA_CLONE;
    copy->SetName(GetName(), false);
}

ObjectDatas_Z* ObjectDatas_Z::CloneOfClass(const Name_Z& className, ObjectDatas_ZHdl& result, Object_ZHdl& object) {
    result = gGlobals.ClassMgr ? gGlobals.ClassMgr->NewObject(className, GetName()) : ObjectDatas_ZHdl();
    ObjectDatas_Z::Clone(result, object);
    return result;
}

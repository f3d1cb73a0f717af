// MeshData_Z: reading and cloning a mesh instance.
#include "Engine/Scene/MeshData_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

void MeshData_Z::Load(ReadCursor_Z& cursor) {
    ObjectDatas_Z::Load(cursor);
    Volume.Load(cursor);
}

void MeshData_Z::Clone(ObjectDatas_ZHdl& result, Object_ZHdl&) {
    result = gGlobals.ClassMgr ? gGlobals.ClassMgr->NewObject(Name_Z("MeshData_Z"), GetName()) : ObjectDatas_ZHdl();
    // The registered class may be any instance data: only a mesh instance takes the volume.
    MeshData_Z* copy = dynamic_cast<MeshData_Z*>(static_cast<ObjectDatas_Z*>(result));
    if (!copy) {
        ExceptionFonc_Z("_ObjectDatasHdl.IsValid()", "MeshData_Z", __LINE__, "Clone without a new mesh instance");
        return;
    }
    copy->Flags = Flags;
    copy->Volume.Clone(Volume);
}

// SurfaceDatas_Z: the clone by class name.
#include "Engine/World/SurfaceDatas_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

// The clone is created through the class registry before the base Clone runs on it; without a
// registry, result reaches that call unchanged.
void SurfaceDatas_Z::Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) {
    if (gGlobals.ClassMgr) result = gGlobals.ClassMgr->NewObject("SurfaceDatas_Z");
    ObjectDatas_Z::Clone(result, object);
}

// SurfaceDatas_Z: the per-instance data of a surface node. It adds nothing to the points data; a
// clone is created by its own class name.
#pragma once

#include "Engine/Scene/PointsData_Z.h"

class SurfaceDatas_Z : public PointsData_Z {
public:
    static BaseObject_Z* NewObject() { return new SurfaceDatas_Z; }
    // Creates a "SurfaceDatas_Z" through the class registry into result, then the base copy.
    void Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) override;
};

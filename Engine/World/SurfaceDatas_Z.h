// SurfaceDatas_Z: the shared data of a surface. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/PointsData_Z.h"

class SurfaceDatas_Z : public PointsData_Z {
public:
    static BaseObject_Z* NewObject() { return new SurfaceDatas_Z; }
};

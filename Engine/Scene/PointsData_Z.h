// PointsData_Z: the per-instance data of a points object (skeletons, rot-shapes, patch surfaces
// derive from it). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

DECLARE_HDL_Z(PointsData_Z, ObjectDatas_ZHdl);

class PointsData_Z : public ObjectDatas_Z {
public:
};

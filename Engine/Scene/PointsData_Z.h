// PointsData_Z: the per-instance data of a points object (skeletons, rot-shapes, patch surfaces
// derive from it). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

class PointsData_Z : public ObjectDatas_Z {
public:
};

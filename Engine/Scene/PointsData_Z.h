// PointsData_Z: the shared data of a points object. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

class PointsData_Z : public ObjectDatas_Z {
public:
};

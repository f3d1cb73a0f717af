// PointsData_Z: the shared data of a points object. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

DECLARE_HDL_Z(PointsData_Z, ObjectDatas_ZHdl);

class PointsData_Z : public ObjectDatas_Z {
public:
};

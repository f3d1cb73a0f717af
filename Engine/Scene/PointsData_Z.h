// PointsData_Z: the shared data of a points object. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectData_Z.h"

class PointsData_Z : public ObjectData_Z {
public:
};

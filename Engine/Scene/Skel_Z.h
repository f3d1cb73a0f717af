// Skel_Z: a skeleton (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/PointsData_Z.h"

class Skel_Z : public PointsData_Z {
public:
};

// LodData_Z: the shared data of a level-of-detail set (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectData_Z.h"

class LodData_Z : public ObjectData_Z {
public:
};

// FlareData_Z: the shared data of a lens flare (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectData_Z.h"

class FlareData_Z : public ObjectData_Z {
public:
};

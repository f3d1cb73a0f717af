// FlareData_Z: the shared data of a lens flare (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

class FlareData_Z : public ObjectDatas_Z {
public:
};

// RotShapeData_Z: the shared data of a camera-facing shape (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

class RotShapeData_Z : public ObjectDatas_Z {
public:
};

// RotShape_Z: a camera-facing shape (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Points_Z.h"

class RotShape_Z : public Points_Z {
public:
};

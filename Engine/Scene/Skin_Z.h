// Skin_Z: a skinned object (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class Skin_Z : public Object_Z {
public:
};

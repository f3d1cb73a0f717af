// Surface_Z: a patch surface (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Points_Z.h"

class Surface_Z : public Points_Z {
public:
};

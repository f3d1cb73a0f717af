// Flare_Z: a lens flare (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class Flare_Z : public Object_Z {
public:
};

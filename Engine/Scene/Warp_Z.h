// Warp_Z: a screen warp (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/BaseObject_Z.h"

class Warp_Z : public BaseObject_Z {
public:
};

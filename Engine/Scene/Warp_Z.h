// Warp_Z: a screen warp (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/BaseObject_Z.h"

class Warp_Z : public BaseObject_Z {
public:
    // Advances the warp once a frame (its world's update calls it).
    virtual void Update() {}
};
DECLARE_HDL_Z(Warp_Z, BaseObject_ZHdl);

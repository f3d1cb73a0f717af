// InGameObjects_Z: the drawer of in-game objects (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Runtime/ManipulatorDraw_Z.h"

class InGameObjects_Z : public ManipulatorDraw_Z {
public:
    void Update(f32) override {}
};

// Menu_Z: a menu drawn on screen. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Runtime/ManipulatorDraw_Z.h"

class Menu_Z : public ManipulatorDraw_Z {
public:
    void Update(f32) override {}
};

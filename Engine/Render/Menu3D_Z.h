// Menu3D_Z: a three-dimensional menu. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Render/Menu_Z.h"

class Menu3D_Z : public Menu_Z {
public:
    static BaseObject_Z* NewObject() { return new Menu3D_Z; }
};

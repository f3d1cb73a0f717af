// Menu2D_Z: a flat menu. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Render/Menu_Z.h"

class Menu2D_Z : public Menu_Z {
public:
    static BaseObject_Z* NewObject() { return new Menu2D_Z; }
    void UpdateItems(bool, bool) override {}
    bool LoadMenuDesc(const char*, s32) override { return false; }
};

// Smell_G: the level's smell trail that leads the player. (Least form: whether the trail shows; the
// trail comes with the items.) Main thread only.
#pragma once

#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"

class Smell_G : public ManipulatorSceneDraw_Z {
public:
    static BaseObject_Z* NewObject() { return new Smell_G; }
    // The trail goes at once, without its fade.
    void DisableNow() {
        Enabled = false;
        ++Disables;
    }
    bool Enabled = true;
    s32 Disables = 0;
};

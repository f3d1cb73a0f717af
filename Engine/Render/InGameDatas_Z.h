// InGameDatas_Z: the in-game data display. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Runtime/ManipulatorDraw_Z.h"

class InGameDatas_Z : public ManipulatorDraw_Z {
public:
    static BaseObject_Z* NewObject() { return new InGameDatas_Z; }
    void Update(f32) override {}
};

// InGameFX_G: a scene-draw manipulator of the in-game effects that has nothing to do yet: its
// update and its draw do nothing. Made by class name at start-up. Main thread only.
#pragma once

#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"

class InGameFX_G : public ManipulatorSceneDraw_Z {
public:
    static BaseObject_Z* NewObject() { return new InGameFX_G; }
    void Update(f32) override {}
    void Draw(const DrawInfo_Z&) override {}
};

// ManipulatorSceneDraw_Z: a manipulator that draws inside the 3D scene pass of a world (group 19
// by default); worlds call BeforeDraw and Draw while drawing the scene.
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class DrawInfo_Z;

class ManipulatorSceneDraw_Z : public Manipulator_Z {
public:
    ManipulatorSceneDraw_Z() { Group = 19; }
    // Registers with the manager (its group is already chosen).
    void Init() override { Register(); }
    void Update(f32) override {}
    virtual void BeforeDraw(const DrawInfo_Z&) {}
    virtual void Draw(const DrawInfo_Z&) {}
};

DECLARE_HDL_Z(ManipulatorSceneDraw_Z, Manipulator_ZHdl);

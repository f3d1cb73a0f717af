// CameraOccluder_Z, CameraStream_Z, CameraUser_Z: the per-viewport camera manipulators the game
// manager owns (occlusion refresh, streaming around the camera, the pad-driven free camera).
// (Least form: the scene graph completes occlusion and the free camera.)
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

DECLARE_HDL_Z(CameraOccluder_Z, Manipulator_ZHdl);
DECLARE_HDL_Z(CameraStream_Z, Manipulator_ZHdl);
DECLARE_HDL_Z(CameraUser_Z, Manipulator_ZHdl);

class CameraOccluder_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new CameraOccluder_Z; }
    void Update(f32) override {}
    s32 Viewport = 0;
};

class CameraStream_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new CameraStream_Z; }
    void Init() override {
        Manipulator_Z::Init();
        SetGroup(14);
    }
    // Asks the game that owns the viewport's world to stream around the viewport's camera.
    void Update(f32) override;
    s32 Viewport = 0;
};

class CameraUser_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new CameraUser_Z; }
    void Update(f32) override {}
    s32 Viewport = 0;
    s32 Pad = 0;
};

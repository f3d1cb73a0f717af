// CameraOccluder_Z, CameraStream_Z, CameraUser_Z: the small per-viewport camera manipulators the
// game manager keeps beside the camera engine: the zone occlusion of the viewport's camera
// recomputed each frame (group 13), the sub-levels streamed around the camera (group 14), and the
// base of the pad-driven free-fly debug camera (group 12; the game's derived class supplies
// Update and is registered under the name "CameraUser_Z").
//
// Each knows its viewport by index into the renderer's table; an index outside the renderer's
// viewport count (-1 included) is no viewport and makes every operation do nothing. They own
// nothing. Main thread only.
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class Viewport_Z;
DECLARE_HDL_Z(CameraOccluder_Z, Manipulator_ZHdl);
DECLARE_HDL_Z(CameraStream_Z, Manipulator_ZHdl);
DECLARE_HDL_Z(CameraUser_Z, Manipulator_ZHdl);

// The viewport record of the renderer for an index below its viewport count, else null.
Viewport_Z* GetCameraViewport(s32 index);

class CameraOccluder_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new CameraOccluder_Z; }
    void Init() override;
    // Rebuilds the viewport's frustum, then gives its camera the occlusion of the world's zone
    // occluder (or clears it when the world has none).
    void Update(f32) override;
    s32 Viewport = -1;
};

class CameraStream_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new CameraStream_Z; }
    void Init() override;
    // Asks the game that owns the viewport's world to stream around the viewport's camera.
    void Update(f32) override;
    s32 Viewport = -1;
};

class CameraUser_Z : public Manipulator_Z {
public:
    void Init() override;
    // Turning the wheel forward pulls the far clip in by delta / 10, never to 10 or below.
    virtual void Wheel(f32 delta);
    s32 Pad = 0;
    s32 Viewport = 0;
    s32 Spare = 0;
};

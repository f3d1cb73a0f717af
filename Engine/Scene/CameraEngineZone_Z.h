// CameraEngineZone_Z: the level camera of a viewport. Each frame it asks the world's camera zones
// where the camera should stand for the followed character, smooths the result and writes target,
// field of view, far clip and position into the viewport's camera and its node. A trigger (the
// character switching its fixed or focused camera off) starts a 5-second transition that eases
// the camera from where it stood into the new placement. The game's camera derives from it.
//
// It also carries a debug capture (messages 78 to 84): it walks the ground of the last camera-zone
// object of the world on a grid, places the camera for each sample, and records a colour per
// sample in a top-down bitmap with the zone edges and a legend, saved as "CAMPATCH_", "CAMFRAME_"
// or "CAMTEXT_" + the game's name + ".TGA" into the renderer's capture directory. While it runs,
// Update only captures. Main thread only.
#pragma once

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Scene/CameraEngine_Z.h"
#include "Engine/Scene/CameraZone_Z.h"

class Bitmap_Z;
class World_Z;

// Script messages of the zone camera.
constexpr int CAMZONE_MSG_CAPTURE_PATCH = 78;  // start a capture in mode 0
constexpr int CAMZONE_MSG_CAPTURE_FRAME = 79;  // mode 1
constexpr int CAMZONE_MSG_CAPTURE_TEXT = 80;   // mode 2
constexpr int CAMZONE_MSG_CAPTURE_END = 81;
constexpr int CAMZONE_MSG_CAPTURE_PARAM0 = 82;  // 82, 83, 84: capture parameters 0, 1, 2
constexpr int CAMZONE_MSG_SNAP = 85;            // the next placement is taken without smoothing
// The longest a transition after a trigger lasts, in seconds.
constexpr f32 CAMZONE_BLEND_TIME = 5.0f;
// The largest capture bitmap side.
constexpr s32 CAMZONE_CAPTURE_MAX_SIDE = 4096;
constexpr s32 CAMZONE_LEGEND_COLORS = 10;

class CameraEngineZone_Z : public CameraEngine_Z {
public:
    static BaseObject_Z* NewObject() { return new CameraEngineZone_Z; }
    ~CameraEngineZone_Z() override;

    // Manipulator group 12, the capture's defaults, then the placement defaults.
    void Init() override;
    // Re-enables the mover's fixed and focused cameras, then the placement defaults.
    void Reset() override;
    void Update(f32 dt) override;
    // 78, 79, 80: start a capture in mode 0, 1, 2; 81 ends it; 82, 83, 84 set capture parameter
    // 0, 1, 2 to value; 85 makes the next placement snap. Other numbers are ignored.
    void InterpMessage(const int& message, f32 value) override;
    // The camera position after avoiding the scenery; this class keeps position.
    virtual Vec3f CameraGameColl(const World_Z* world, Vec3f target, Vec3f position, f32 dt);

    virtual void CaptureInit();
    virtual void CaptureDo(f32 dt);
    virtual void CaptureEnd();
    // Ignored while capturing. 0: grid step (above 1e-6); 1: capture limit (not 0); 2: reference
    // frame rate (not 0).
    virtual void CaptureParams(s32 id, f32 value);
    // Ignored while capturing.
    virtual void CaptureStart(s32 mode);

    // The colour of legend entry i (0..9), and the entry of a sample measured over frameTime
    // seconds in the current mode.
    static Color LegendColor(s32 i);
    s32 SampleColorIndex(f32 frameTime) const;

    // Placement state.
    Vec3f Target{0.0f, 0.0f, 0.0f};  // (0, 0, 0): unset, the next placement is taken as it is
    u8 Blending = 0;
    f32 BlendTime = 0.0f;
    f32 PositionFactor = 8.0f;
    Vec3f Focus{0.0f, 1.0f, 1.0f};
    Vec3f DistanceOffset{0.0f, 0.0f, 0.0f};
    u8 FirstFrame = 1;

    // Capture state.
    u8 Capturing = 0;
    Bitmap_Z* CaptureBitmap = nullptr;
    f32 GridU = 0.0f, GridV = 0.0f;
    Sphere_Z CaptureSphere{Vec3f(0.0f, 0.0f, 0.0f), 0.0f};
    CameraZone_ZHdl CaptureZone;
    s32 FrameCounter = 0;
    f32 FrameTimer = 0.0f;
    f32 TotalTime = 0.0f;
    Vec3f Sample{0.0f, 0.0f, 0.0f};
    f32 Step = 1.0f;
    f32 ReferenceRate = 60.0f;
    s32 CaptureLimit = 250;
    s32 WaitFrames = 3;
    s32 Mode = 0;

protected:
    void SetDefaults();
    // The first capture step: the bitmap with the zones and the legend; false when the capture
    // cannot start.
    bool CaptureBegin();
    // Finds the next ground sample and places the camera on it; false when the grid is done.
    bool CaptureNextSample(World_Z* world);
    // Marks the current sample's pixel.
    void CaptureMark();
};

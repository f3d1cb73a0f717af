// CameraFly_G: the game's free-fly camera, made by the game manager for each viewport under the
// engine's name "CameraUser_Z" and switched on by "SwitchCameraUser". When switched on (or on its
// first frame, when the viewport had no camera then) it takes the place and the view direction of
// the level's own camera (the first camera node of the viewport's world other than the
// viewport's), then flies the viewport's camera node from its pad: the nunchuk stick (keyboard:
// its mapped keys) moves forward/back and sideways, the cross turns (left/right) and looks up and
// down, C rises and Z sinks. Main thread only; it owns nothing.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/CameraManips_Z.h"

class CameraFly_G : public CameraUser_Z {
public:
    static BaseObject_Z* NewObject() { return new CameraFly_G; }
    void Update(f32 dt) override;
    void ActionOnActivate() override;

    // Metres and radians a second.
    static constexpr f32 MoveSpeed = 4.0f;
    static constexpr f32 TurnSpeed = 1.5f;

    Vec3f Position = Vec3f(0, 0, 0);
    f32 Yaw = 0.0f;    // about y; 0 looks along +z, pi/2 along +x
    f32 Pitch = 0.0f;  // up, within +-1.4
    bool Placed = false;
};

// CameraUser_C: the free-fly camera of a viewport, the debugging camera. The game's class
// registration makes it the engine's "CameraUser_Z", so the free camera the game manager creates
// for each viewport (its number as both pad and viewport index) is this one, inactive until
// switched on. Once on, the first player's input actions fly the viewport's camera node from where
// it stands: "UP_ACTION"/"DOWN_ACTION" forward and back, "RIGHT_ACTION"/"LEFT_ACTION" sideways
// (toward the picture's right for "RIGHT_ACTION"), the camera actions turn it (right for
// "CAMERA_RIGHT_ACTION") and look up and down, "MINIGAME_5" rises and "MINIGAME_7" sinks; the main
// player is carried along 1 unit in front of the camera, and the level's fog follows the camera as
// it follows the game camera. Main thread only (manipulator pass, group 12).
#pragma once

#include "Engine/Scene/CameraManips_Z.h"
#include "Game/Camera/CameraFog_G.h"

class CameraUser_C : public CameraUser_Z {
public:
    // The manipulator base and the fog controller.
    static BaseObject_Z* NewObject() { return new CameraUser_C; }
    // The game whose world is the viewport's gives the fog its starting fog.
    void ActionOnActivate() override;
    // MoveCamera, then the fog: a ray every 0.5 s or after a move of more than 2, placed every frame.
    void Update(f32 dt) override;
    // The pad-driven motion; nothing without the viewport, the pad, the camera node or a first
    // player.
    void MoveCamera(f32 dt);

    // The dead zone of an axis (in 255ths of a stroke): 0 within +-dead, else moved dead toward 0.
    static f32 Windowize(f32 v, f32 dead);

    CamFog_C Fog;

    // A level without a player (no character declared, as the demo disc) has no game camera to place
    // the node and no player's actions to read: switched on, the camera takes the place and view of
    // the level's own camera (the first camera node of the world besides the viewport's), then its
    // pad's buttons fly it (the cross turns and looks, the stick moves, C and Z rise and sink); the
    // fog controller takes the level's fog but does not carry it with the camera.
    void FlyWithoutPlayer(f32 dt);
    static constexpr f32 FreeMoveSpeed = 4.0f;
    static constexpr f32 FreeTurnSpeed = 1.5f;
    Vec3f FreePosition = Vec3f(0.0f, 0.0f, 0.0f);
    f32 FreeYaw = 0.0f;    // about y; 0 looks along +z, pi/2 along +x
    f32 FreePitch = 0.0f;  // up, within +-1.4
    bool FreePlaced = false;
};

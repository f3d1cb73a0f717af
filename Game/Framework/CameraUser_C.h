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
};

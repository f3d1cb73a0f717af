// CameraEngine_Z: a camera driver. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class CameraEngine_Z : public Manipulator_Z {
public:
    void Update(f32) override {}

    // The viewport it drives, the mover it follows and its game. The viewport's world and camera
    // node are references into the renderer's viewport record; a viewport index outside the
    // renderer's viewports (or no renderer) answers a null handle.
    const World_ZHdl& GetWorld() const;
    const Node_ZHdl& GetCameraNode() const;
    LodMove_ZHdl& GetLodMove() { return Mover; }
    // A numbered script message for the camera (the derived drivers answer it).
    virtual void InterpMessage(const int& message, f32 value) {
        (void)message;
        (void)value;
    }
    virtual void SetGame(const Game_ZHdl& game) { Game = game; }
    // Places the camera's particle effects.
    virtual void UpdateFX(f32) {}

    s32 Viewport = -1;
    LodMove_ZHdl Mover;
    Game_ZHdl Game;
};

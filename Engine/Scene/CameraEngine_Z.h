// CameraEngine_Z: the base of the camera manipulators that drive the camera of one viewport (the
// zone camera engine and, through it, the game's camera). It knows its viewport by index in the
// renderer's table, the mover it follows and the game it belongs to; the camera node, its camera
// and the world drawn are reached through the viewport record. It also keeps the camera's particle
// effects (rain, dust..., held by the camera node's agent) in front of the camera (UpdateFX).
//
// Registered as "CameraEngine_Z" (parent "Manipulator_Z") without a factory. A viewport index
// outside the renderer's viewport count is no viewport: the accessors answer null handles and
// nothing is done. Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class Viewport_Z;
DECLARE_HDL_Z(CameraEngine_Z, Manipulator_ZHdl);

class CameraEngine_Z : public Manipulator_Z {
public:
    // Runs the base marking; when that answers true, marks the mover and the game when their
    // handles yield objects.
    bool MarkHandles() override;
    // Rebuilds the viewport's frustum, so that a camera made active is valid in the same frame.
    void ActionOnActivate() override;

    // A numbered script message for the camera (answered by the derived class).
    virtual void InterpMessage(const int& message, f32 value) {
        (void)message;
        (void)value;
    }
    virtual void SetGame(const Game_ZHdl& game) { Game = game; }
    // Places the camera's particle effects in front of the camera; nothing with dt 0 (a paused frame).
    virtual void UpdateFX(f32 dt);

    // The viewport's world and camera node (references into the viewport record; a shared null
    // handle without viewport).
    const World_ZHdl& GetWorld() const;
    const Node_ZHdl& GetCameraNode() const;
    // The followed mover, to read or set.
    LodMove_ZHdl& GetLodMove() { return Mover; }
    const Game_ZHdl& GetGame() const { return Game; }
    // The viewport record, null when the index is outside the renderer's viewport count.
    Viewport_Z* GetViewport() const;

    // Index in the renderer's viewport table; -1 none (set by the derived class's factory).
    s32 Viewport = -1;
    LodMove_ZHdl Mover;
    Game_ZHdl Game;
};

// Viewport_Z: one of the renderer's seven viewports: the camera node and world it shows.
// (Least form: the renderer completes the draw lists.)
#pragma once

#include "Engine/Core/BaseObject_Z.h"

class Renderer_Z;

class Viewport_Z {
public:
    void SetCamera(const Node_ZHdl& camera) { Camera = camera; }
    const Node_ZHdl& GetCamera() const { return Camera; }
    // A null world detaches the viewport.
    void SetWorld(const World_ZHdl& world) { World = world; }
    const World_ZHdl& GetWorld() const { return World; }
    void GetPosAndSize(s32& x, s32& y, s32& w, s32& h) const {
        x = X;
        y = Y;
        w = W;
        h = H;
    }

    Node_ZHdl Camera;
    World_ZHdl World;
    s32 X = 0, Y = 0, W = 640, H = 480;
    Renderer_Z* Rdr = nullptr;
};

// InGameObjectsGC_Z: the console form of the HUD 3D objects (created for "InGameObjects_Z"): its
// draw clears the depth of the object's rectangle, loads the object's camera and projection,
// restricts the viewport and scissor to the rectangle, draws the node tree (InGameObjects_Z::Draw)
// and restores the renderer's projection and viewport. A rectangle that leaves the viewport draws
// nothing and issues no GX call. Main thread only.
#pragma once

#include "Engine/Render/InGameObjects_Z.h"

class InGameObjectsGC_Z : public InGameObjects_Z {
public:
    static BaseObject_Z* NewObject() { return new InGameObjectsGC_Z; }
    using InGameObjects_Z::Draw;
    void Draw(const Viewport_Z* vp) override;
};

// Warp_Z: a screen warp (the console builds its own subclass). (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Vec3f.h"

class Warp_Z : public BaseObject_Z {
public:
    // Advances the warp once a frame (its world's update calls it).
    virtual void Update() {}

    // Flag bits: bit k (0 to 5) face k is not drawn, 0x80 no face is drawn, 0x100 no scene.
    u32 Flags = 0;
    // The box's eight corner offsets from the camera position (12 bytes each, the face lists
    // index them).
    Vec3f Corners[8] = {};
};
DECLARE_HDL_Z(Warp_Z, BaseObject_ZHdl);

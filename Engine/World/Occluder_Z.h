// Occluder_Z: a zone occluder, the zones of a level that hide what lies behind them. From a
// camera's position it finds what the camera sees through the zones: the clipped outline of the
// view, the zones seen and the distance at which the view is closed. (Least form: the visibility
// subsystem completes the zone reading and the occlusion.)
#pragma once

#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/SplineZone_Z.h"

class Occluder_Z : public SplineZone_Z {
public:
    static BaseObject_Z* NewObject() { return new Occluder_Z; }
    Occluder_Z() { Type = OBJ_OCCLUDER; }
    // The number of zones of the occluder (the camera sizes its zone bits with it).
    virtual s32 GetNbZones() const { return 0; }
    // -1 when the camera stands in no zone of the occluder; otherwise fills the outline, the side
    // limits and the clipped flag of frustum and the bits of the zones seen, and answers the
    // distance at which the view is closed (0 or less when it is not closed).
    virtual f32 Occlusion(const Camera_ZHdl& camera, OccludedFrustum_Z& frustum, BitArray_Z& zones) {
        (void)camera;
        (void)frustum;
        (void)zones;
        return -1.0f;
    }
};

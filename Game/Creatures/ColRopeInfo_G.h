// ColRopeInfo_G: one point of a rope as the rope queries answer it: the world point on the rope's
// centre line, the unit tangent there (toward growing fractions), the segment it lies on, the
// fraction used and the point in the rope node's space.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

struct ColRopeInfo_G {
    Vec3f Pos{0, 0, 0};
    Vec3f Dir{0, 0, 1};
    s32 Segment = 0;
    f32 Param = 0.0f;
    Vec3f LocalPos{0, 0, 0};
};

// PointJump_G: the level's jump-point manager: its points (ObjPointJump_G, listed while they
// exist, in creation order) and the catch's search along a predicted jump. (Least form: the view
// test of the points that ask for one comes with the items; they are searched like the others.)
// Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

class ObjPointJump_G;

class PointJump_G {
public:
    // Over the points whose node is shown, the one nearest to any of the count positions; returned
    // when that distance is below radius (its node's position written to out when given), else
    // null. from is where the view test looks from.
    static ObjPointJump_G* GetNearestPointJumpFromArrayPos(s32 count, const Vec3f& from, const Vec3f* positions, f32 radius,
                                                          Vec3f* out);
    static void AddPoint(ObjPointJump_G* point);
    static void RemovePoint(ObjPointJump_G* point);
    static DynPtrArray_Z<ObjPointJump_G*, 4, 4> Points;
};

// PointJump_G: the level's jump-point manager: its points (ObjPointJump_G, listed while they
// exist, in creation order; LevelObjects_G's walk makes them) and the catch's search along a
// predicted jump. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

class ObjPointJump_G;

class PointJump_G {
public:
    // Over the points whose node resolves and is shown (and, for those that test collisions, that
    // the world does not hide from from), the one nearest to any of the count positions; returned
    // when that distance is below radius (its node's position written to out when given), else
    // null.
    static ObjPointJump_G* GetNearestPointJumpFromArrayPos(s32 count, const Vec3f& from, const Vec3f* positions, f32 radius,
                                                          Vec3f* out);
    // The world of the point's node lies between origin and at (false when it does not resolve).
    static bool IsHidden(const ObjPointJump_G& point, const Vec3f& origin, const Vec3f& at);
    static void AddPoint(ObjPointJump_G* point);
    static void RemovePoint(ObjPointJump_G* point);
    static DynPtrArray_Z<ObjPointJump_G*, 4, 4> Points;
};

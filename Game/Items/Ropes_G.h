// Ropes_G: the level's rope manager: the searches over its ropes, beams and poles, and the rope
// simulation's share the creatures feed (the sag under a creature is multiplied by its RopeLoad).
// (Least form: the searches run over every listed rope, ObjRopes_G::Instances; the update only
// finds each rope's load; the curve's swing comes with the level objects.) InstallCreatureHooks
// answers the creature core's rope call-backs (gCreatureExtrasHooks) from here. Main thread only.
#pragma once

#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"
#include "Engine/Includes/Vec3f.h"

class ObjRopes_G;

class Ropes_G : public ManipulatorSceneDraw_Z {
public:
    static BaseObject_Z* NewObject() { return new Ropes_G; }
    // The rope of the type nearest to pos within radius (its nearest point into hit when given);
    // null when none. The least form prefers no facing (dir) and always takes the nearest.
    static ObjRopes_G* GetNearestRopeFromPos(const Vec3f& pos, const Vec3f* dir, f32 radius, s32 type, Vec3f* hit,
                                             bool nearest);
    // The same over count positions (the points of a jump ahead); hit: the rope's point found.
    static ObjRopes_G* GetNearestRopeFromArrayPos(const Vec3f* positions, s32 count, const Vec3f* dir, f32 radius,
                                                  s32 type, Vec3f& hit);
    // Each rope's Load: the largest RopeLoad of the creatures on it, 1 with nobody on it.
    void Update(f32 dt) override;
    static void UpdateLoads();
    // The creature core's rope call-backs answered by this manager and the ropes.
    static void InstallCreatureHooks();
};

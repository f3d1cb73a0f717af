// ObjectMoveSweep_Z: the swept-sphere loop the movers of thrown and many objects share. The sphere
// goes from sweep.Start along sweep.Dir for sweep.Length through the zone's moving-sphere queries;
// each hit goes to the caller's response, which moves sweep.End to the contact and may change the
// direction and the remaining length. Six hits are answered; the seventh puts the object back to
// the start of its segment. On return sweep.End is the object's new position.
#pragma once

#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"

// Queries of one sweep, the last of which only stops the object.
constexpr s32 MOVE_SWEEP_MAX_HITS = 7;

// response(hit, sweep) answers true to end the sweep.
template <class Response>
void SweepMovingSphere(World_Z& world, SeadZone_Z& zone, ObjectMoveSphereColl_Z& sweep, u64 include, u64 exclude,
                       Response&& response) {
    for (s32 hits = 0;;) {
        ColLineResult_Z hit;
        const Capsule_Z capsule(sweep.Start + sweep.Sphere.Center, sweep.Dir, sweep.Length, sweep.Sphere.Radius);
        if (!world.GetCollisionMovingSphere(zone, capsule, hit, include, exclude)) break;
        if (++hits == MOVE_SWEEP_MAX_HITS) {
            // Caught between surfaces: the object stays where the last segment began.
            sweep.End = sweep.Start;
            break;
        }
        if (response(hit, sweep) || !(sweep.Length > 0.0f)) break;
        sweep.Start = sweep.End;
        sweep.End = sweep.Start + sweep.Dir * sweep.Length;
    }
}

// The shadow's ground probe: straight down from start, a first segment of the last measured
// distance + 0.1 (2.0 when none was measured, under 10.0 always), then segments of 1.0 while the
// 10.0 budget lasts. True with the hit in hit; false leaves hit reset.
bool ProbeShadowGround(SeadZone_Z& zone, const Vec3f& start, f32 lastDistance, ColLineResult_Z& hit);

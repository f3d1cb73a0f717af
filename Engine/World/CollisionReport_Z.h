// CollisionReport_Z: the outcome of one or more primitive collision tests run against the same
// record in turn. The tests keep the nearest hit: each compares its hit with Dist before writing,
// and writes the record only when it returns 1 (so a record passed through tests that all
// returned 0 is byte for byte what it was). Plain data on the caller's stack.
//
// Pos: for segment tests the point where the segment meets the surface; for moving-sphere tests
// the sweeping sphere's centre at first contact; for static-sphere tests the point of the other
// shape nearest to the sphere's centre. Its w is 1 after a hit. Normal: unit, from the surface
// towards the querying shape (x, y, z). Dist: distance of the hit, 1e10 for none. Index and Flags
// are written by the caller after a test returned 1, never by the tests.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec4f.h"

struct CollisionReport_Z {
    Vec4f Pos;
    Vec4f Normal;
    float Dist;
    s32 Index;
    u64 Flags;

    // Dist = 1e10 (no hit); every other field unset.
    CollisionReport_Z() : Dist(1e10f) {}
    bool IsIntersect() const { return Dist < 1e10f; }
};

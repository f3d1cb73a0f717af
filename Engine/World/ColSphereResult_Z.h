// ColSphereResult_Z: one contact of a static-sphere query (the sphere against everything it
// touches), and the fixed contact arrays the queries fill: 256 entries, 128 for capsule queries.
// The arrays never grow: a contact added to a full array replaces the one in the last slot and
// the count stays at the capacity.
#pragma once

#include "Engine/Includes/StaticArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

class Node_Z;

struct ColSphereResult_Z {
    Vec3f Pos;     // point of the touched surface nearest to the sphere's centre
    float Dist;    // signed distance from the centre to that surface (negative inside)
    Vec3f Normal;  // unit, from the surface point towards the centre
    Node_Z* Node;  // null when added; set when the object's contacts are moved to world space
    u64 Flags;     // high word the kind bit, low word the primitive's or material's flags
    s32 Index;     // bone volume of a skeleton contact; other queries leave it unset

    // A new contact: Node null, the rest for the query to write.
    ColSphereResult_Z() : Node(nullptr) {}
};

typedef StaticArray_Z<ColSphereResult_Z, 256, 0, 1> ColSphereResultArray_Z;
typedef StaticArray_Z<ColSphereResult_Z, 128, 0, 1> ColCapsuleResultArray_Z;

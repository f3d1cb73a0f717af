// ClingLineResult_Z: the nearest cling edge (a ledge a character can hang from) to a query
// segment. A query keeps the held edge unless its new squared distance is below Dist squared.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

class Node_Z;
class Surface_Z;

struct ClingLineResult_Z {
    Vec3f Pos;          // point of the edge nearest to the segment
    float Dist;         // distance between the segment and that point
    Vec3f Side;         // horizontal direction across the edge
    float EdgePos;      // where Pos lies along the whole edge, 0 at its start, 1 at its end
    Node_Z* Node;       // node of the surface
    Surface_Z* Surface; // the patch surface owning the edge
    u32 Edge;           // index of the edge within the surface (low 16 bits)
    bool Hit;

    ClingLineResult_Z() : Node(nullptr), Surface(nullptr), Hit(false) {}
};

// ColLineResult_Z: the nearest hit of a segment or moving-sphere query put to an object or to the
// whole world, in world space. A false Hit means no hit; while Hit is true a query accepts a new
// hit only when it is nearer than Dist. Plain data; owns nothing.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec4f.h"

class Node_Z;
class Object_Z;
class ObjectDatas_Z;
class BoneNode_Z;

struct ColLineResult_Z {
    Vec4f Pos;     // contact position, w = 1
    Vec4f Normal;  // unit contact normal
    float Dist;    // world distance of the hit
    Vec2f UV;      // written (0, 0) by the patch-surface queries only; never cleared here
    s32 Index;     // the hit primitive within its object
    u64 Flags;     // high word the kind bit, low word the primitive's or material's flags
    Node_Z* Node;
    Object_Z* Object;
    ObjectDatas_Z* ObjectDatas;
    BoneNode_Z* Bone;  // the bone carrying a skeleton primitive; other queries leave it
    bool Hit;

    // Both clear Flags, the four pointers and Hit; Pos, Normal, Dist, UV and Index keep what they
    // held.
    ColLineResult_Z() { Reset(); }
    void Reset() {
        Flags = 0;
        Node = nullptr;
        Object = nullptr;
        ObjectDatas = nullptr;
        Bone = nullptr;
        Hit = false;
    }
};

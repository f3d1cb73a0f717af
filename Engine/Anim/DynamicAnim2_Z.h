// DynamicAnim2_Z: the second form of computed animation (the spring bones). (Least form: its
// subsystem completes the simulation; the rule of which bones it drives is complete, and the
// operations the skeletal player calls store what they are given.)
#pragma once

#include "Engine/Anim/DynamicAnim_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Vec3f.h"

class BoneNode_Z;
class Node_Z;
class Skel_Z;

DECLARE_HDL_Z(DynamicAnim2_Z, Manipulator_ZHdl);

class DynamicAnim2_Z : public DynamicAnim_Z {
public:
    static BaseObject_Z* NewObject() { return new DynamicAnim2_Z; }
    void Update(f32) override {}
    void Reset() override { ++Resets; }

    virtual void SetNode(Node_Z* node) { NodePtr = node; }
    virtual void SetSkel(Skel_Z* skeleton) { SkelPtr = skeleton; }
    virtual void AddConicForce(const Vec3f& /*origin*/, const Vec3f& /*direction*/, f32 /*strength*/, f32 /*innerCos*/,
                               f32 /*outerCos*/, f32 /*nearDist*/, f32 /*farDist*/) {
        ++ConicForces;
    }
    virtual void AddSphericForce(const Sphere_Z& /*sphere*/, f32 /*strength*/, f32 /*k*/) { ++SphericForces; }
    virtual void SetVColGroundNormal(const Vec3f& n) { GroundNormal = n; }

    // Standard bone ids of the spring bones "DYN1" to "DYN16".
    static constexpr int FirstDynamicId = 38;
    static constexpr int LastDynamicId = 53;
    // True when the bone's editor text has a line beginning with "DYNAMICON", or when its
    // standard id is one of the spring bones; false for a null bone.
    static bool IsNodeDynamic(BoneNode_Z* bone, int index);
    // True when one of the skeleton's bones of the standard ids is dynamic.
    static bool IsSkelDynamic(Skel_Z* skeleton);

    Node_Z* NodePtr = nullptr;
    Skel_Z* SkelPtr = nullptr;
    Vec3f GroundNormal{0.0f, 1.0f, 0.0f};
    s32 Resets = 0, ConicForces = 0, SphericForces = 0;
};

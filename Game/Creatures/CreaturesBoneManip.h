// CreaturesBoneManip: the manipulator that turns a creature's head, pelvis and bones. (Least form:
// its owner; the orientation code completes it.) Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class Creatures_G;

class CreaturesBoneManip : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new CreaturesBoneManip; }
    void Update(f32) override {}
    void SetOwner(Creatures_G* owner) { Owner = owner; }
    Creatures_G* GetOwner() const { return Owner; }
    // Adds a skeleton node whose rotation the manipulator may override (least form: kept in order).
    void AddBone(s32 node) { Bones.Add(node); }
    const DynArray_Z<s32, 4, 0, 0, 4>& GetBones() const { return Bones; }
    bool HasBone(s32 node) const {
        for (s32 i = 0; i < Bones.GetSize(); ++i)
            if (Bones[i] == node) return true;
        return false;
    }
    // Gives a bone the rotation to apply with a weight (least form: the last one kept); false when
    // the manipulator does not hold that bone.
    bool SetBoneRotation(s32 node, const Quat& rot, f32 weight) {
        if (!HasBone(node)) return false;
        LastBone = node;
        LastRotation = rot;
        LastWeight = weight;
        return true;
    }
    s32 LastBone = -1;
    Quat LastRotation{1, 0, 0, 0};
    f32 LastWeight = 0.0f;

private:
    Creatures_G* Owner = nullptr;
    DynArray_Z<s32, 4, 0, 0, 4> Bones;
};

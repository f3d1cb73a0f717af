// CreaturesBoneManip: the manipulator through which the creature code turns a few bones after the
// animation has posed the skeleton (the player's head, pelvis and lean bone). It keeps a list of
// the bones it may turn; a turn is given in the skeleton's space relative to the bone's bind
// orientation, blended by a weight, and lasts one frame: the manipulator's next Update (group 4,
// before the creature movers of group 8) puts the animated local rotation back, so overrides
// never accumulate. The records are added at registration; nothing is allocated per frame.
// Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class BoneNode_Z;
class Creatures_G;
class Skel_Z;

// The activable group the bone manipulators run in.
constexpr s32 BONE_MANIP_GROUP = 4;

// One bone the manipulator may turn.
struct BoneManipInfo {
    bool Pending = false;       // turned this frame: the next Update restores SavedRot
    s32 BoneId = -1;            // the bone's index in the skeleton
    BoneNode_Z* Bone = nullptr;  // the owner's bone
    Quat SavedRot{1, 0, 0, 0};  // the local rotation before the frame's first turn
};

class CreaturesBoneManip : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new CreaturesBoneManip; }
    ~CreaturesBoneManip() override;
    // The manipulator's set-up, no owner, group 4.
    void Init() override;
    void Reset() override {}
    // Every bone turned since the last Update gets its saved local rotation back.
    void Update(f32 dt) override;

    void SetOwner(Creatures_G* owner) { Owner = owner; }
    Creatures_G* GetOwner() const { return Owner; }
    // The owner's skeleton (its animation player's), null without one.
    Skel_Z* GetSkel() const;

    // Appends a record for bone id of the owner's skeleton when 0 <= id < its bone count (and the
    // skeleton has a bone there); otherwise adds nothing. No duplicate check.
    void AddBone(s32 id);
    // The first record of that bone, null when it was not added.
    BoneManipInfo* GetBoneInfo(s32 id);
    const DynArray_Z<BoneManipInfo, 1, 0, 0, 4>& GetBones() const { return Bones; }
    bool HasBone(s32 id) { return GetBoneInfo(id) != nullptr; }

    // Turns the bone to (its present rotation relative to the bind one) x q in the skeleton's
    // space, blended by t (0: as it is, 1 or more: the whole turn, between: the shorter slerp);
    // nothing for a bone that was not added.
    void ChangeBoneRotation(s32 id, const Quat& q, f32 t);
    // The bone's skeleton-space rotation x the conjugate of its bind one (the bind bone missing
    // counts as QUAT_NULL).
    Quat GetBoneOrgRotInSkel(const BoneManipInfo* info) const;
    // Sets the bone's skeleton-space rotation to r x its bind one.
    void SetBoneOrgRotInSkel(BoneManipInfo* info, const Quat& r) const;

private:
    // The bind bone's skeleton-space rotation, QUAT_NULL when the bind table has none.
    Quat BindRotInSkel(s32 id) const;

    Creatures_G* Owner = nullptr;
    DynArray_Z<BoneManipInfo, 1, 0, 0, 4> Bones;
};

// The shorter spherical interpolation from a to b by t in [0, 1] (b negated when the dot product
// is negative; linear and renormalised when they coincide); normalised.
Quat BoneSlerp(const Quat& a, const Quat& b, f32 t);

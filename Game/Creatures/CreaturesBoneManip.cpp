// CreaturesBoneManip: the per-frame bone turns and their restoration.
#include "Game/Creatures/CreaturesBoneManip.h"

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/Creatures_G.h"

// Turns registered bones on top of the animated pose and undoes those turns at the next Update.
// AddBone fills the record list; ChangeBoneRotation finds a record by id, saves the bone's local
// rotation and writes the blended turn back in skeleton space. Pending joins the two halves: a
// turn sets it, and Update restores just the records that carry it. A turn for an id without a
// record does nothing.
CreaturesBoneManip::~CreaturesBoneManip() { Bones.Flush(); }

void CreaturesBoneManip::Init() {
    Manipulator_Z::Init();
    Owner = nullptr;
    SetGroup(BONE_MANIP_GROUP);
}

Skel_Z* CreaturesBoneManip::GetSkel() const {
    PlayAnim_Z* player = Owner ? Owner->GetAnimPlayer() : nullptr;
    return player ? player->GetSkel() : nullptr;
}

void CreaturesBoneManip::Update(f32) {
    for (s32 i = 0; i < Bones.GetSize(); ++i) {
        BoneManipInfo& r = Bones[i];
        if (!r.Pending) continue;
        if (r.Bone) r.Bone->SetRotation(r.SavedRot);
        r.Pending = false;
    }
}

void CreaturesBoneManip::AddBone(s32 id) {
    Skel_Z* skel = GetSkel();
    if (!skel || id < 0 || id >= skel->GetNbNodes()) return;
    BoneNode_Z* bone = skel->GetBoneNode(id);
    if (!bone) return;  // an id the skeleton has no bone for
    BoneManipInfo r;
    r.BoneId = id;
    r.Bone = bone;
    // A placeholder: Update reads SavedRot only while Pending is set, and ChangeBoneRotation fills
    // it before setting that flag.
    r.SavedRot = QUAT_NULL;
    Bones.Add(r);
}

BoneManipInfo* CreaturesBoneManip::GetBoneInfo(s32 id) {
    for (s32 i = 0; i < Bones.GetSize(); ++i)
        if (Bones[i].BoneId == id) return &Bones[i];
    return nullptr;
}

Quat CreaturesBoneManip::BindRotInSkel(s32 id) const {
    Skel_Z* skel = GetSkel();
    BoneNode_Z* org = skel ? skel->GetOrgBoneNode(id) : nullptr;
    return org ? org->GetRotInWorld() : QUAT_NULL;
}

Quat CreaturesBoneManip::GetBoneOrgRotInSkel(const BoneManipInfo* info) const {
    if (!info || !info->Bone) return QUAT_NULL;
    return info->Bone->GetRotInWorld() * -BindRotInSkel(info->BoneId);
}

// Undoes GetBoneOrgRotInSkel: that one strips the bind rotation on the right, this one puts it
// back, so writing an unchanged value leaves the bone's orientation as it was.
void CreaturesBoneManip::SetBoneOrgRotInSkel(BoneManipInfo* info, const Quat& r) const {
    if (!info || !info->Bone) return;
    info->Bone->SetFromWorldRot(r * BindRotInSkel(info->BoneId));
}

Quat BoneSlerp(const Quat& a, const Quat& bIn, f32 t) {
    Quat b = bIn;
    f32 d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0.0f) {
        // The shorter way: all four components negated (the same rotation), never the conjugate.
        b = Quat(-b.w, -b.x, -b.y, -b.z);
        d = -d;
    }
    Quat r;
    // Rounding can push the dot product of two unit quaternions just above 1, outside the arc
    // cosine's domain.
    const f32 angle = d >= 1.0f ? 0.0f : O_ACos(d);
    const f32 s = O_Sin(angle);
    if (s < 1e-6f) {
        // The same orientation (or as near as the tables tell): no arc to follow.
        r = Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    } else {
        const f32 ka = O_Sin((1.0f - t) * angle) / s;
        // With a dot product of 0.5 the angle is 60 degrees, and t = 0.5 gives both weights sin 30
        // / sin 60, about 0.577.
        const f32 kb = O_Sin(t * angle) / s;
        r = Quat(a.w * ka + b.w * kb, a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb);
    }
    r.Normalize();
    return r;
}

void CreaturesBoneManip::ChangeBoneRotation(s32 id, const Quat& q, f32 t) {
    BoneManipInfo* r = GetBoneInfo(id);
    if (!r || !r->Bone) return;
    // The skeleton may have been rebuilt since registration: the record follows the bone of its id.
    if (Skel_Z* skel = GetSkel()) {
        BoneNode_Z* now = skel->GetBoneNode(id);
        if (!now) return;
        if (now != r->Bone) {
            r->Bone = now;
            r->Pending = false;
        }
    }
    // Only a frame's first turn saves; a second would store the already turned rotation, and
    // Update would then restore that instead of the animated one.
    if (!r->Pending) r->SavedRot = *r->Bone->GetRotation();
    const Quat d = GetBoneOrgRotInSkel(r);
    Quat target = d * q;
    target.Normalize();
    Quat result;
    if (t >= 1.0f) result = target;
    else if (t <= 0.0f) result = d;
    else result = BoneSlerp(d, target, t);
    result.Normalize();
    SetBoneOrgRotInSkel(r, result);
    if (Skel_Z* skel = GetSkel()) skel->Update(r->Bone, false);
    r->Pending = true;
}

// RtcScripted_G: lip sync. The jaw bone ("JawDown") of every animated node opens with the level of
// the dialogue stream playing on the node; the smoothing halves the distance every 0.033 s at any
// frame time.
#include <cmath>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"
#include "Game/Framework/RtcScripted_G.h"

// The share of the remaining distance to cover in dt: 0.033 s gives 0.5 and 0.066 s gives 0.75,
// the same as two steps of 0.033 s.
f32 RtcScripted_G::SmoothFactor(f32 dt) { return 1.0f - 1.0f / std::exp2(dt / 0.033f); }

// Moves the smoothed opening angle in the record and returns the sideways wobble, which is not
// smoothed. A negative level means no stream and counts as silence, so the jaw drifts back to
// Base.
f32 RtcScripted_G::LipAngleStep(LipSynchData& rec, f32 level, f32 dt) {
    if (level < 0.0f) level = 0.0f;
    // The root stays between 0 and 1. With level 1, Amplitude 0.2, Base 0 and Time 0 the target is
    // 0.2 * 0.707, about 0.141.
    const f32 target = level * rec.Amplitude * Sqrt(0.5f + 0.5f * O_Sin(20.0f * rec.Time)) + rec.Base;
    if (std::fabs(target - rec.Angle) < 1e-6f) rec.Angle = target;
    else rec.Angle += (target - rec.Angle) * SmoothFactor(dt);
    return 0.25f * rec.Amplitude * level * O_Sin(6.0f * rec.Time);
}

Quat RtcScripted_G::BlendJaw(const Quat& current, const Quat& target, f32 weight) {
    if (weight <= 0.0f) return current;
    if (weight >= 1.0f) return target;
    Quat to = target;
    f32 d = current.x * to.x + current.y * to.y + current.z * to.z + current.w * to.w;
    if (d < 0.0f) {
        // The shorter arc: all four components negated (unary minus is the conjugate).
        to = Quat(-to.w, -to.x, -to.y, -to.z);
        d = -d;
    }
    Quat out;
    // Rounding can push the dot product past 1, where the arc cosine is undefined; the rotations
    // are then so close that a linear mix will do.
    if (d >= 1.0f) {
        out = Quat(current.w + (to.w - current.w) * weight, current.x + (to.x - current.x) * weight,
                   current.y + (to.y - current.y) * weight, current.z + (to.z - current.z) * weight);
    } else {
        const f32 angle = O_ACos(d);
        const f32 s = O_Sin(angle);
        // A sine near zero would blow up the division, so the plain weights take over.
        const f32 a = s > 1e-6f ? O_Sin((1.0f - weight) * angle) / s : 1.0f - weight;
        const f32 b = s > 1e-6f ? O_Sin(weight * angle) / s : weight;
        out = Quat(current.w * a + to.w * b, current.x * a + to.x * b, current.y * a + to.y * b, current.z * a + to.z * b);
    }
    out.Normalize();
    return out;
}

void RtcScripted_G::DoLip(PlayAnim_Z* anim, LipSynchData& rec, f32 dt) {
    if (!anim || rec.Bone < 0) return;
    f32 level = -1.0f;
    if (GCSoundManager_Z* gc = dynamic_cast<GCSoundManager_Z*>(gData.SoundMgr)) level = gc->GetLipSyncFromStream(anim->GetNode());
    const f32 wobble = LipAngleStep(rec, level, dt);
    Skel_Z* skel = anim->GetSkel();
    if (!skel || rec.Bone >= skel->GetNbNodes()) return;
    BoneNode_Z* bone = skel->GetBoneNode(rec.Bone);
    if (!bone) return;
    const AnimBoneList_Z& original = AnimOriginalBones(skel);
    // The pose starts from the skeleton's original bone rotation, not the current one, so the
    // opening does not add up frame after frame.
    const Quat reference = rec.Bone < static_cast<s32>(original.GetSize()) && original[rec.Bone] ? *original[rec.Bone]->GetRotation()
                                                                                 : Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const Quat target = Quat(rec.Angle, Vec3f(0.0f, -1.0f, 0.0f)) * Quat(wobble, Vec3f(0.0f, 0.0f, 1.0f)) * reference;
    // Weight 0 keeps the animated jaw, 1 replaces it.
    bone->SetRotation(BlendJaw(*bone->GetRotation(), target, rec.Weight));
    skel->Update(bone, true);
    rec.Time += dt;
}

void RtcScripted_G::UpdateLips(f32 dt) {
    // Players and lip records are paired by index, so the shorter list sets the limit.
    for (s32 i = 0; i < GetNbPlayers() && i < LipData.GetSize(); ++i) DoLip(GetPlayer(i), LipData[i], dt);
}

s32 RtcScripted_G::JawBone() {
    AnimationManager_Z* mgr = gData.AnimationMgr;
    // Without a manager the answer is -1, which DoLip ignores.
    return mgr ? mgr->GetNodeByName(Name_Z("JawDown")) : -1;
}

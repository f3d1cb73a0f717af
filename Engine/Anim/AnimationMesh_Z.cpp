// AnimationMesh_Z and AnimationMorph_Z: mesh visibility and morph weights.
#include "Engine/Anim/AnimationMesh_Z.h"

#include "Engine/Anim/AnimationMorph_Z.h"
#include "Engine/Scene/Skel_Z.h"

namespace {
void Show(Skel_Z* skeleton, const Name_Z& name, f32 v) {
    // The check sits here so that both callers may pass a null skeleton.
    if (!skeleton) return;
    if (v != 0.0f) skeleton->UnhideObjectNamed(name, false);
    else skeleton->HideObjectNamed(name, false);
}
}  // namespace

void AnimationMesh_Z::UpdateCct(f32 t, const AnimationMeshData_Z& d, const AnimationConcat_Z& c, AnimationMeshKeyId_Z& k,
                                Skel_Z* skeleton) {
    if (!c.Count) return;
    f32 v = 0.0f;
    const s32 i = d.Values.GetCctValue(c.First, c.Count, t, v, k.Id);
    // A result of 0 means no value was found: the visibility and the held key index both stay as
    // they were.
    if (!i) return;
    k.Id = static_cast<s16>(i);
    Show(skeleton, c.Name, v);
}

void AnimationMesh_Z::EndCct(f32, const AnimationMeshData_Z& d, const AnimationConcat_Z& c, Skel_Z* skeleton) {
    // The last key is read directly below, so the slice must lie inside the keyframer. With 10
    // keys and a count of 3, a first key of 7 passes and reads key 9, while 8 is refused.
    if (c.Count <= 0 || c.First < 0 || c.First > d.Values.GetNbKeys() - c.Count) return;
    Show(skeleton, c.Name, KeyIO_Z::FloatHermiteComp::P(d.Values.GetKey(c.First + c.Count - 1)));
}

void AnimationMorph_Z::UpdateCct(f32 t, const AnimationMorphData_Z& d, const AnimationConcat_Z& c,
                                 AnimationMorphKeyId_Z& k, MorphTarget_Z& target) {
    if (!c.Count) return;
    f32 v = 0.0f;
    const s32 i = d.Values.GetCctValue(c.First, c.Count, t, v, k.Id);
    // As with visibility, 0 leaves the weight and the index untouched; otherwise the weight is
    // replaced, not added to.
    if (!i) return;
    k.Id = static_cast<s16>(i);
    target.Weight = v;
}

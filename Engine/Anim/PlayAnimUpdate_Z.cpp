// PlayAnim_Z: the per-frame step: transitions, loops and ends, repeat sections, the evaluation of
// a layer, and what an animation cut short leaves behind.
#include <cmath>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/AnimationMaterial_Z.h"
#include "Engine/Anim/AnimationMesh_Z.h"
#include "Engine/Anim/AnimationMorph_Z.h"
#include "Engine/Anim/AnimationNode_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"

namespace {

// The "HIPS" messages of one update's range, shared by all players (main thread). One record more
// than the table holds tells a range that overflows it.
RegMessage_Z MsgSERept[PlayAnim_Z::RepeatTableSize + 1];

// Subtracts the duration until the time is no longer above it; a subtraction that leaves the time
// unchanged (a tiny duration against a large time), or more than 1,000 of them, takes the float
// remainder instead.
f32 WrapTime(f32 t, f32 duration) {
    // The comparison is strict, so a time equal to the duration stays: with a duration of 1, 2.5
    // becomes 0.5 but 2 becomes 1, not 0.
    for (s32 steps = 0; t > duration; ++steps) {
        const f32 next = t - duration;
        if (next == t || steps >= 1000) return std::fmod(t, duration);
        t = next;
    }
    return t;
}

// The animation manager's write array, its count and its room (no collection without one).
struct MessageOut {
    // Gives the Count reference something to bind to when there is no write array. Members are
    // initialised in declaration order, so None and Mgr must stay above the members that use them.
    s32 None = 0;
    AnimationManager_Z* Mgr = gGlobals.AnimationMgr;
    RegMessage_Z* Records = Mgr ? Mgr->GetRegMessage() : nullptr;
    // Bound to the manager's own count, so whatever is appended through it moves the shared end of
    // the array.
    s32& Count = Records ? Mgr->GetRegMessageNb() : None;
    s32 Room = Records ? Mgr->GetMaxRegMessage() : 0;
};

const AnimationNodeModifier_Z* FindModifier(const AnimModifiers_Z& modifiers, s32 boneId) {
    for (int i = 0; i < modifiers.GetSize(); ++i)
        if (modifiers[i].BoneId == boneId) return &modifiers[i];
    return nullptr;
}

}  // namespace

void PlayAnim_Z::Update(f32 dt) {
    AccTime += dt;
    if (AccTime < UpdatePeriod) return;
    const f32 t = AccTime;
    // Cleared before the skeleton test, so time that passes without a skeleton is dropped, not
    // caught up later.
    AccTime = 0.0f;
    Skel_Z* s = Skel;
    if (!s) return;
    bool any = false;
    for (s32 l = 0; l < NbLayers; ++l) {
        if (!Layers[l].Anim.GetPtr()) continue;
        UpdateAnim(t, l);
        any = true;
    }
    if (!any) return;
    // Runs once, after the last layer, because the layers write to the same bones.
    s->Update();
    if (Node_Z* n = Node) n->Changed(0x40);
}

void PlayAnim_Z::UpdateAnim(f32 dt, s32 layer) {
    MixAnim_Z& L = Layers[layer];
    Animation_Z* a = L.Anim;
    Skel_Z* s = Skel;
    if (!a || !s) return;
    const f32 previous = L.CurTime;
    // From here on SetAnim treats the animation as played, so replacing it goes through
    // EndPlayAnim.
    L.Flags &= ~MixAnim_Z::STARTED;
    if (L.Flags & MixAnim_Z::TRANSITION) {
        const f32 step = dt * L.TransSpeed;
        f32 elapsed = L.TransElapsed + step;
        if (elapsed > L.TransLength) {
            L.Flags &= ~MixAnim_Z::TRANSITION;
            elapsed = L.TransLength;
        }
        Animation_Z::GetExtNodeCct(Vec3f(L.TransElapsed, elapsed, L.TransLength), AnimOriginalBones(s), s->GetBones(),
                                   Modifiers, L.TransTracks, L.TransKeys);
        // While the transition lasts, CurTime keeps its value and no message range is evaluated.
        if (L.Flags & MixAnim_Z::TRANSITION) {
            L.TransElapsed = elapsed;
            return;
        }
        // The unclamped time counts here: with TransLength 0.1, TransElapsed 0.08 and a step of
        // 0.05, the blend is evaluated at 0.1 but CurTime moves on by 0.13, so the animation
        // itself plays the 0.03 beyond the blend in this same update.
        L.CurTime += L.TransElapsed + step;
    } else {
        L.CurTime += dt * L.Speed;
    }
    const f32 duration = a->Duration;
    if (duration == 0.0f) return;
    // Inside a repeat section the clip neither loops nor ends here; UpdateAnimRange clamps the
    // time and lets the end marker send it back.
    if (L.CurTime > duration && !(L.Flags & MixAnim_Z::IN_REPEAT)) {
        if ((a->Flags & Animation_Z::FLAG_LOOP) && !(L.Flags & MixAnim_Z::NO_LOOP)) {
            // The range handed on then starts above its end: with a duration of 2, a previous time
            // of 1.9 and a step of 0.3, it runs from 1.9 to 0.2. The key searches restart because
            // the time went back.
            L.CurTime = WrapTime(L.CurTime, duration);
            L.ResetKeyIds();
            if (SequenceAnim_Z* m = SeqMan) m->WarnNext(layer);
            UpdateAnimRange(layer, s, previous, duration);
        } else {
            // Evaluates the clip up to its exact end before anything replaces it. EndPlayAnim,
            // reached through SetAnim, emits nothing for a layer whose time is at the duration.
            L.CurTime = duration;
            UpdateAnimRange(layer, s, previous, duration);
            if (SequenceAnim_Z* m = SeqMan) {
                m->WarnNext(layer);
                if (m->Next(layer)) return;
            }
            // Without a next entry, an empty one leaves the layer idle.
            SetAnim(SeqAnim_Z(), layer);
        }
        return;
    }
    UpdateAnimRange(layer, s, previous, duration);
}

// Looks for repeat markers in the range and cuts it at them: each piece up to an end marker is
// evaluated on its own, then the scan runs again on what remains. The last Update evaluates the
// rest. Time driven from outside skips the scan and is never sent back.
void PlayAnim_Z::UpdateAnimRange(s32 layer, Skel_Z* s, f32 from, f32 duration) {
    MixAnim_Z& L = Layers[layer];
    Animation_Z* a = L.Anim;
    if (!(L.Flags & MixAnim_Z::TIME_DRIVEN)) {
        for (bool pass = true; pass;) {
            pass = false;
            // Needed inside a repeat section, where UpdateAnim lets the time run past the
            // duration.
            if (L.CurTime > duration) L.CurTime = duration;
            s32 n = 0;
            if (!a->GetMessageFromNode(HipsNode, from, L.CurTime, duration, MsgSERept, n,
                                       RepeatTableSize + 1))
                break;
            if (n > RepeatTableSize) {
                ExceptionFonc_Z("NbMsg<=64", __FILE__, __LINE__, "PlayAnim_Z: more than 64 repeat messages in one range");
                n = RepeatTableSize;
            }
            bool stop = false;
            for (s32 i = 0; i < n && !stop; ++i) {
                const RegMessage_Z& r = MsgSERept[i];
                if (r.Number == MSG_REPEAT_START && !(L.Flags & MixAnim_Z::IN_REPEAT)) {
                    L.RepeatStart = r.Time;
                    L.Flags |= MixAnim_Z::IN_REPEAT;
                    // A start above the marker means the range wrapped round the clip's end; it
                    // now runs from 0, so 1.9 to 0.2 with a marker at 0.1 becomes 0 to 0.2.
                    if (from > r.Time) from = 0.0f;
                    pass = true;
                } else if (r.Number == MSG_REPEAT_END && (L.Flags & MixAnim_Z::IN_REPEAT)) {
                    if (r.Time <= L.RepeatStart) {
                        // A section gaining no time per pass ends at its first end marker.
                        L.Flags &= ~(MixAnim_Z::IN_REPEAT | MixAnim_Z::COUNT_LOADED);
                        // Cancels the rescan a start marker in this same scan may have asked for;
                        // otherwise the section would be entered and left again without end.
                        pass = false;
                        stop = true;
                        continue;
                    }
                    if (L.Flags & MixAnim_Z::COUNT_LOADED) {
                        // A count of 3 gives three jumps back, so four passes: the first arrival
                        // loads 3 and jumps, the next two count down to 2 and 1 and jump, and the
                        // fourth reaches 0 and plays on from the marker.
                        if (--L.RepeatCount == 0) {
                            L.Flags &= ~(MixAnim_Z::IN_REPEAT | MixAnim_Z::COUNT_LOADED);
                            Update(layer, s, from, r.Time, duration);
                            from = r.Time;
                        }
                    } else {
                        L.RepeatCount = static_cast<u16>(r.Param);
                        L.Flags |= MixAnim_Z::COUNT_LOADED;
                    }
                    pass = true;
                    if (L.Flags & MixAnim_Z::COUNT_LOADED) {
                        // Time past the marker is carried into the next pass: with a section from
                        // 0.5 to 1.0 and CurTime at 1.1, playback resumes at 0.6. A CurTime below
                        // the marker has wrapped, so the stretch from marker to clip end is
                        // carried instead.
                        const f32 overshoot = L.CurTime >= r.Time ? L.CurTime - r.Time : duration - r.Time;
                        L.CurTime = r.Time;
                        Update(layer, s, from, r.Time, duration);
                        from = L.RepeatStart;
                        L.CurTime = L.RepeatStart + overshoot;
                        L.ResetKeyIds();
                        // The later records belong to the range before the jump.
                        stop = true;
                    }
                }
            }
        }
    }
    Update(layer, s, from, L.CurTime, duration);
}

void PlayAnim_Z::Update(s32 layer, Skel_Z* s, f32 from, f32 to, f32 duration) {
    MixAnim_Z& L = Layers[layer];
    Animation_Z* a = L.Anim;
    // Upper layers rewrite their channels at each evaluation to override the base; layer 0 does so
    // once, after EndPlayAnim has set FULL_EVAL.
    const bool full = (L.Flags & (MixAnim_Z::UPPER | MixAnim_Z::FULL_EVAL)) != 0;
    L.Flags &= ~MixAnim_Z::FULL_EVAL;
    const AnimBoneList_Z& original = AnimOriginalBones(s);
    const AnimBoneList_Z& bones = s->GetBones();
    const Vec3f times(from, to, duration);
    MessageOut out;
    // Tracks and key caches share one index, so the shorter array sets the limit.
    const int nodes = a->Nodes.GetSize() < L.NodeKeys.GetSize() ? a->Nodes.GetSize() : L.NodeKeys.GetSize();
    for (int i = 0; i < nodes; ++i) {
        const AnimationConcatNode_Z& c = a->Nodes[i];
        BoneNode_Z* bone = Animation_Z::PresentBone(bones, c.BoneId);
        if (!bone) continue;
        BoneNode_Z* org = Animation_Z::PresentBone(original, c.BoneId);
        AnimationCctNodeFrame_Z f;
        f.Modifier = FindModifier(Modifiers, c.BoneId);
        f.KeyIds = &L.NodeKeys[i];
        f.Bone = bone;
        f.Out = bone->GetTRS();
        f.Original = org ? org->GetTRS() : nullptr;
        f.Messages = out.Records;
        f.Room = out.Room;
        f.Track = &c;
        f.Data = &a->NodeData;
        // Marks where this bone's records begin; ActOnMessages then completes exactly those from
        // first up to the new count.
        const s32 first = out.Count;
        if (full) AnimationNode_Z::GetCctHeld(times, f, out.Count);
        else AnimationNode_Z::UpdateCct(times, f, out.Count);
        if (out.Count > first) ActOnMessages(first, out.Count, bone, false);
    }
    DynArray_Z<Material_ZHdl, 32, 1, 1, 4>& materials = s->GetMaterials();
    // Materials, meshes and morphs are evaluated at the end time alone and emit no messages.
    for (int i = 0; i < a->Materials.GetSize() && i < L.MaterialKeys.GetSize(); ++i) {
        const AnimationConcatMtl_Z& c = a->Materials[i];
        if (c.MaterialId < 0 || c.MaterialId >= materials.GetSize()) continue;
        if (Material_Z* m = materials[c.MaterialId]) AnimationMaterial_Z::UpdateCct(to, a->MtlData, c, L.MaterialKeys[i], m);
    }
    for (int i = 0; i < a->Meshes.GetSize() && i < L.MeshKeys.GetSize(); ++i)
        AnimationMesh_Z::UpdateCct(to, a->MeshData, a->Meshes[i], L.MeshKeys[i], s);
    for (int i = 0; i < a->Morphs.GetSize() && i < L.MorphKeys.GetSize(); ++i)
        AnimationMorph_Z::UpdateCct(to, a->MorphData, a->Morphs[i], L.MorphKeys[i], *s->GetMorphTargetObject(a->Morphs[i].Id));
}

// Collects the messages between the stopping time and the clip's end without posing any bone. It
// must run while the layer still holds the old animation and time, which is why SetAnim calls it
// first.
void PlayAnim_Z::EndPlayAnim(s32 layer) {
    MixAnim_Z& L = Layers[layer];
    Skel_Z* s = Skel;
    Animation_Z* a = L.Anim;
    if (!s || !a) return;
    // Makes the base rewrite bones the upper layer had overridden. This stands above the time test
    // so that an upper layer played to its end triggers it too.
    if (layer == 1 || layer == 2) Layers[0].Flags |= MixAnim_Z::FULL_EVAL;
    if (L.CurTime >= a->Duration) return;
    const AnimBoneList_Z& bones = s->GetBones();
    const Vec3f times(L.CurTime, a->Duration, a->Duration);
    MessageOut out;
    for (int i = 0; i < a->Nodes.GetSize(); ++i) {
        const AnimationConcatNode_Z& c = a->Nodes[i];
        BoneNode_Z* bone = Animation_Z::PresentBone(bones, c.BoneId);
        if (!bone) continue;
        AnimationCctNodeFrame_Z f;
        f.Bone = bone;
        f.Messages = out.Records;
        f.Room = out.Room;
        f.Track = &c;
        f.Data = &a->NodeData;
        const s32 first = out.Count;
        AnimationNode_Z::CctMessage(times, f, out.Count);
        if (out.Count > first) ActOnMessages(first, out.Count, bone, true);
    }
    for (int i = 0; i < a->Meshes.GetSize(); ++i) AnimationMesh_Z::EndCct(L.CurTime, a->MeshData, a->Meshes[i], s);
}

const AnimBoneList_Z& AnimOriginalBones(const Skel_Z* s) {
    static AnimBoneList_Z none;
    // A static list is returned because callers keep the reference; with it empty, bones are
    // evaluated without an original transform.
    if (!gGlobals.AnimationMgr || s->GetSkelId() < 0) return none;
    return gGlobals.AnimationMgr->GetOriginalNode(s->GetSkelId());
}

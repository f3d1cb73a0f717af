// AnimatedAgent_Z: the animations of the object's class, played by index through the sequence
// manager or directly on the player.
#include "Engine/Agents/AnimatedAgent_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Globals_Z.h"

// Plays animations chosen by an index in AnimClass or by handle. GetAnimation turns the index into
// a handle, MakeEntry wraps it with the common blend and speed values and an end message, and the
// sequence manager receives the entry for a layer. Only PlayIndex can do without a sequence
// manager; the other calls then do nothing. UseNode must have found AnimClass first, since a
// negative class yields no animation.
SeqAnim_Z AnimatedAgent_Z::MakeEntry(const Animation_ZHdl& anim, bool smooth, int msg, f32 param) {
    SeqAnim_Z e;
    e.Anim = anim;
    e.EndMessage = msg;
    e.EndMessageParam = param;
    e.BlendFactor = AGENT_ANIM_BLEND;
    e.TransSpeed = AGENT_ANIM_TRANS_SPEED;
    e.StartTime = 0.0f;
    e.Smooth = smooth;
    e.NoLoop = false;
    e.Speed = AGENT_ANIM_SPEED;
    return e;
}

Animation_ZHdl AnimatedAgent_Z::GetAnimation(s32 index) const {
    if (AnimClass < 0 || !gGlobals.AnimationMgr) return Animation_ZHdl();
    const BaseObject_ZHdl h = gGlobals.AnimationMgr->GetObjectInClass(AnimClass, index);
    // An object that does not resolve becomes a plain empty handle, the same answer as for a
    // missing class or manager, so callers need only one test.
    return h.GetPtr() ? Animation_ZHdl(h) : Animation_ZHdl();
}

void AnimatedAgent_Z::PlayIndex(s32 index, s32 layer, bool smooth) {
    const Animation_ZHdl anim = GetAnimation(index);
    if (!anim.IsValid()) return;
    // The sequence manager goes first because UseNode gave it this same player; the player is
    // addressed directly only when there is no manager.
    if (SequenceAnim_Z* s = GetSequenceManager()) {
        s->SetSeq(MakeEntry(anim, smooth, 0, 0.0f), layer);
    } else if (PlayAnim_Z* p = PlayAnim) {
        // Without a sequence manager only layer 0 is played.
        p->SetAnim(anim, 0, smooth, 0.0f);
    }
}

void AnimatedAgent_Z::SetAnim(s32 index, s32 layer) { PlayIndex(index, layer, true); }

void AnimatedAgent_Z::SetAnimNoSmooth(s32 index, s32 layer) { PlayIndex(index, layer, false); }

// Needs the sequence manager because the end message travels in the entry; the player's own
// SetAnim call has no place for it.
void AnimatedAgent_Z::SetAnimAndMsg(s32 index, int msg, s32 layer, f32 param) {
    SequenceAnim_Z* s = GetSequenceManager();
    if (!s) return;
    const Animation_ZHdl anim = GetAnimation(index);
    if (anim.IsValid()) s->SetSeq(MakeEntry(anim, true, msg, param), layer);
}

// The handle comes from the caller, so AnimClass plays no part and need not be set.
void AnimatedAgent_Z::SetAnimHdlAndMsg(const Animation_ZHdl& anim, int msg, s32 layer, f32 param) {
    SequenceAnim_Z* s = GetSequenceManager();
    if (s && anim.GetPtr()) s->SetSeq(MakeEntry(anim, true, msg, param), layer);
}

void AnimatedAgent_Z::AddAnim(s32 index, s32 layer) { AddAnimAndMsg(index, 0, layer, 0.0f); }

void AnimatedAgent_Z::AddAnimAndMsg(s32 index, int msg, s32 layer, f32 param) {
    SequenceAnim_Z* s = GetSequenceManager();
    if (!s) return;
    const Animation_ZHdl anim = GetAnimation(index);
    if (anim.IsValid()) s->AddSeq(MakeEntry(anim, true, msg, param), layer);
}

void AnimatedAgent_Z::SetNextAnim(s32 index, s32 layer) {
    SequenceAnim_Z* s = GetSequenceManager();
    if (!s) return;
    const Animation_ZHdl anim = GetAnimation(index);
    if (anim.IsValid()) s->SetNextSeq(MakeEntry(anim, true, 0, 0.0f), layer);
}

// The entry is passed on as it is: blend, speeds and end message are the caller's, and its
// animation is not tested here.
void AnimatedAgent_Z::SetSeq(const SeqAnim_Z& entry, s32 layer) {
    if (SequenceAnim_Z* s = GetSequenceManager()) s->SetSeq(entry, layer);
}

void AnimatedAgent_Z::ClearAnim(s32 layer, bool stop) {
    if (SequenceAnim_Z* s = GetSequenceManager()) s->ResetSeqMan(layer, stop);
}

// Passes -1 in place of a layer number, as Reset does when it clears the sequence manager.
void AnimatedAgent_Z::ClearAllAnims(bool stop) { ClearAnim(-1, stop); }

// AnimationNode_Z: posing a bone from its track.
#include "Engine/Anim/AnimationNode_Z.h"

#include "Engine/Anim/RegMessage_Z.h"

// Reads the bone keyframers and turns one track's slices of them into a bone transform. FullPose
// serves both GetCct and GetCctHeld, which differ in where the key indices come from, while
// UpdateCct refreshes just the channels that can change over time. All three write through the
// frame's Out and end by collecting messages through CctMessage.
void AnimationNode_Z::Load(AnimationNodeData_Z& data, ReadCursor_Z& cursor) {
    data.Word = cursor.ReadU16();
    data.Rotation.Load(cursor);
    data.BezierRotation.Load(cursor);
    data.Translation.Load(cursor);
    data.Scale.Load(cursor);
    data.Messages.Load(cursor);
}

namespace {
template <bool Held> void FullPose(const Vec3f& times, AnimationCctNodeFrame_Z& f, s32& count) {
    AnimationNodeKeyId_Z one;
    // Without Held the indices live in a local that starts at 1 and is dropped, so KeyIds may be
    // null; with Held it must be set.
    AnimationNodeKeyId_Z& k = Held ? *f.KeyIds : one;
    const AnimationConcatNode_Z& c = *f.Track;
    const AnimationNodeData_Z& d = *f.Data;
    BoneTRS_Z& out = *f.Out;
    const f32 t = times.y;
    // Plain rotation keys win over Bezier keys, and both win over the rest pose. The two key kinds
    // can share one index because a single one of them is evaluated here. With none of the three,
    // Out keeps its rotation.
    if (c.RotCount) k.Rotation = static_cast<s16>(d.Rotation.GetCctValue(c.RotFirst, c.RotCount, t, out.Rotation, k.Rotation));
    else if (c.BezierCount)
        k.Rotation = static_cast<s16>(d.BezierRotation.GetCctValue(c.BezierFirst, c.BezierCount, t, out.Rotation, k.Rotation));
    else if ((c.Fallback & AnimationConcatNode_Z::FallbackRotation) && f.Original) out.Rotation = f.Original->Rotation;

    Vec3f v;
    // Tells whether v was given a source. If not, Out keeps its translation and the modifier is
    // not applied.
    bool have = true;
    if (c.TransCount) k.Translation = static_cast<s16>(d.Translation.GetCctValue(c.TransFirst, c.TransCount, t, v, k.Translation));
    else if ((c.Fallback & AnimationConcatNode_Z::FallbackTranslation) && f.Original) v = f.Original->Translation;
    else have = false;
    if (have) {
        // The offset goes onto the freshly evaluated value, not onto Out, so it does not build up:
        // a key value of 2 with an offset of 0.5 gives 2.5 on each call.
        if (f.Modifier) v += f.Modifier->TransOffset;
        out.Translation = v;
    }

    have = true;
    if (c.ScaleCount) k.Scale = static_cast<s16>(d.Scale.GetCctValue(c.ScaleFirst, c.ScaleCount, t, v, k.Scale));
    else if ((c.Fallback & AnimationConcatNode_Z::FallbackScale) && f.Original) v = f.Original->Scale;
    else have = false;
    if (have) {
        if (f.Modifier) v += f.Modifier->ScaleOffset;
        out.Scale = v;
    }
    AnimationNode_Z::CctMessage(times, f, count);
}

}  // namespace

void AnimationNode_Z::GetCct(const Vec3f& times, AnimationCctNodeFrame_Z& f, s32& count) { FullPose<false>(times, f, count); }

void AnimationNode_Z::GetCctHeld(const Vec3f& times, AnimationCctNodeFrame_Z& f, s32& count) { FullPose<true>(times, f, count); }

void AnimationNode_Z::UpdateCct(const Vec3f& times, AnimationCctNodeFrame_Z& f, s32& count) {
    const AnimationConcatNode_Z& c = *f.Track;
    const AnimationNodeData_Z& d = *f.Data;
    AnimationNodeKeyId_Z& k = *f.KeyIds;
    BoneTRS_Z& out = *f.Out;
    const f32 t = times.y;
    // A one-key channel is constant and is skipped, as are the rest-pose fallbacks, so Out should
    // already hold a full pose from GetCct or GetCctHeld.
    if (c.RotCount > 1)
        k.Rotation = static_cast<s16>(d.Rotation.GetCctValue(c.RotFirst, c.RotCount, t, out.Rotation, k.Rotation));
    else if (c.BezierCount > 1)
        k.Rotation = static_cast<s16>(
            d.BezierRotation.GetCctValue(c.BezierFirst, c.BezierCount, t, out.Rotation, k.Rotation));
    Vec3f v;
    if (c.TransCount > 1) {
        k.Translation =
            static_cast<s16>(d.Translation.GetCctValue(c.TransFirst, c.TransCount, t, v, k.Translation));
        if (f.Modifier) v += f.Modifier->TransOffset;
        out.Translation = v;
    }
    if (c.ScaleCount > 1) {
        k.Scale = static_cast<s16>(d.Scale.GetCctValue(c.ScaleFirst, c.ScaleCount, t, v, k.Scale));
        if (f.Modifier) v += f.Modifier->ScaleOffset;
        out.Scale = v;
    }
    CctMessage(times, f, count);
}

void AnimationNode_Z::CctMessage(const Vec3f& times, AnimationCctNodeFrame_Z& f, s32& count) {
    const AnimationConcatNode_Z& c = *f.Track;
    // A null message array turns collection off, which lets callers that want only the pose leave
    // Messages unset.
    if (!f.Messages || !c.MsgCount) return;
    f.Data->Messages.GetCctValue(c.MsgFirst, c.MsgCount, times.x, times.y, times.z, f.Messages, count,
                            f.Room);
}

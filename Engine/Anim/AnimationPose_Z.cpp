// Animation_Z: posing bones, building transitions and finding messages.
#include "Engine/Anim/Animation_Z.h"

#include "Engine/Anim/RegMessage_Z.h"

#include "Engine/Anim/AnimationNode_Z.h"

// Applies bone tracks to a skeleton, builds transitions as tracks of the same kind, and searches
// the message keys. GetExtNodeCct poses bones from tracks and keyframers passed in, which is the
// form BuildSmooth produces. BuildSmooth gives each present bone two keys per channel, from its
// current transform to this animation's pose at a chosen time. The two message methods read this
// animation's own Nodes and NodeData. Bones that the skeleton lacks are skipped when posing and
// get no keys in a transition.
void Animation_Z::GetExtNodeCct(const Vec3f& times, const AnimBoneList_Z& original, const AnimBoneList_Z& bones,
                                const AnimModifiers_Z&, const AnimNodeTracks_Z& tracks, const AnimationNodeData_Z& data) {
    for (int i = 0; i < tracks.GetSize(); ++i) {
        const AnimationConcatNode_Z& t = tracks[i];
        BoneNode_Z* bone = PresentBone(bones, t.BoneId);
        if (!bone) continue;
        BoneNode_Z* org = PresentBone(original, t.BoneId);
        AnimationCctNodeFrame_Z f;
        f.Bone = bone;
        f.Out = bone->GetTRS();
        f.Original = org ? org->GetTRS() : nullptr;
        f.Track = &t;
        f.Data = &data;
        s32 count = 0;
        AnimationNode_Z::GetCct(times, f, count);
    }
}

// The time picks the pose to arrive at, and the duration is the length of the transition. With
// time 1.5 and duration 0.25, the keys sit at 0 and 0.25 and the second holds the pose at 1.5.
void Animation_Z::BuildSmooth(f32 time, f32 duration, const AnimBoneList_Z& original, const AnimBoneList_Z& bones,
                              const AnimModifiers_Z&, AnimNodeTracks_Z& tracks, AnimationNodeData_Z& data) const {
    const int n = Nodes.GetSize();
    if (!tracks.SetSize(n, true)) return;
    // Counts the keys each channel will need, two per present bone: 40 tracks with 35 bones
    // present need 70.
    s32 k = 0;
    for (int i = 0; i < n; ++i)
        if (PresentBone(bones, Nodes[i].BoneId)) k += 2;
    // Emptied with their room kept: a player rebuilding transitions allocates only while they grow.
    data.Word = 0;
    AnimKeys_Z::EmptyKeys(data.Scale);
    AnimKeys_Z::EmptyKeys(data.Rotation);
    AnimKeys_Z::EmptyKeys(data.BezierRotation);
    AnimKeys_Z::EmptyKeys(data.Translation);
    data.Messages.Flush();
    // All the room is secured before any key is added. On failure the tracks are reset to zero
    // counts, so none refers to keys that were not made.
    if (!AnimKeys_Z::ReserveKeys(data.Scale, k) || !AnimKeys_Z::ReserveKeys(data.Translation, k) ||
        !AnimKeys_Z::ReserveKeys(data.Rotation, k)) {
        for (int i = 0; i < n; ++i) tracks[i] = AnimationConcatNode_Z();
        return;
    }
    const Vec3f zero(0.0f, 0.0f, 0.0f);
    // Only the middle value matters here, because the frame below collects no messages.
    const Vec3f pick(0.0f, time, 0.0f);
    for (int i = 0; i < n; ++i) {
        const AnimationConcatNode_Z& c = Nodes[i];
        AnimationConcatNode_Z& t = tracks[i];
        t = AnimationConcatNode_Z();
        // Set before the bone is looked up, so tracks stay index for index with Nodes; an absent
        // bone keeps zero counts.
        t.BoneId = c.BoneId;
        BoneNode_Z* bone = PresentBone(bones, c.BoneId);
        if (!bone) continue;
        t.Name = bone->GetNameRef();
        // The slice starts at the number of keys added so far. Absent bones add none, so the third
        // present bone starts at 4 whatever its track index.
        t.ScaleFirst = static_cast<u16>(data.Scale.GetNbKeys());
        t.RotFirst = static_cast<u16>(data.Rotation.GetNbKeys());
        t.TransFirst = static_cast<u16>(data.Translation.GetNbKeys());
        t.ScaleCount = t.RotCount = t.TransCount = 2;

        const BoneTRS_Z current = *bone->GetTRS();
        // Starts as a copy of the current transform, so a channel with neither keys nor a fallback
        // gets two equal keys and holds still. The evaluation writes to this copy and leaves the
        // bone itself unchanged.
        BoneTRS_Z target = current;
        BoneNode_Z* org = PresentBone(original, c.BoneId);
        AnimationCctNodeFrame_Z f;
        f.Bone = bone;
        f.Out = &target;
        f.Original = org ? org->GetTRS() : nullptr;
        f.Track = &c;
        f.Data = &NodeData;
        s32 none = 0;
        AnimationNode_Z::GetCct(pick, f, none);

        KeyRot_Z r0, r1;
        r0.Time = 0.0f;
        r0.Set(current.Rotation);
        r1.Time = duration;
        r1.Set(target.Rotation);
        KeyVec3fComp_Z t0, t1, s0, s1;
        // The sides facing out of the transition get zero and the inner sides the full difference,
        // negated at the second key. Going from 1 to 3, the keys are (1, 0, 2) and (3, -2, 0).
        // Scale is built the same way.
        const Vec3f dt = target.Translation - current.Translation;
        t0.Time = 0.0f;
        t0.Set(current.Translation, zero, dt);
        t1.Time = duration;
        t1.Set(target.Translation, -dt, zero);
        const Vec3f ds = target.Scale - current.Scale;
        s0.Time = 0.0f;
        s0.Set(current.Scale, zero, ds);
        s1.Time = duration;
        s1.Set(target.Scale, -ds, zero);
        data.Scale.AddKey(s0);
        data.Scale.AddKey(s1);
        data.Translation.AddKey(t0);
        data.Translation.AddKey(t1);
        data.Rotation.AddKey(r0);
        data.Rotation.AddKey(r1);
    }
}

bool Animation_Z::GetMessageFromNode(s32 boneId, f32 from, f32 to, f32 length, RegMessage_Z* out, s32& count,
                                     s32 room) const {
    for (int i = 0; i < Nodes.GetSize(); ++i) {
        const AnimationConcatNode_Z& t = Nodes[i];
        if (t.BoneId != boneId) continue;
        if (t.MsgCount)
            NodeData.Messages.GetCctValue(t.MsgFirst, t.MsgCount, from, to, length, out, count, room);
        // The search ends at the first track of the bone. The result looks at the running count,
        // so messages already counted by the caller make it true as well.
        return count != 0;
    }
    return false;
}

f32 Animation_Z::GetTimeFromMessage(s32 number, s32 boneId, f32 minTime) const {
    int start = 0;
    // A bone id sets the track where the search begins, and a negative id begins at the first one.
    // A bone without a track gives -1.
    if (boneId >= 0) {
        start = -1;
        for (int i = 0; i < Nodes.GetSize() && start < 0; ++i)
            if (Nodes[i].BoneId == boneId) start = i;
        if (start < 0) return -1.0f;
    }
    const KeyframerMessage_Z& m = NodeData.Messages;
    for (int i = start; i < Nodes.GetSize(); ++i) {
        const AnimationConcatNode_Z& t = Nodes[i];
        // The end is held to the keys that exist: a first key of 8 and a count of 5 with 10 keys
        // stored reads keys 8 and 9.
        const int end = t.MsgFirst + t.MsgCount < m.GetNbKeys() ? t.MsgFirst + t.MsgCount : m.GetNbKeys();
        for (int k = t.MsgFirst; k < end; ++k) {
            const KeyMessage_Z& key = m.GetKey(k);
            // A key exactly at minTime still qualifies.
            if (key.Time < minTime) continue;
            for (int j = 0; j < key.Messages.GetSize(); ++j)
                if (key.Messages[j].Number == number) return key.Time;
        }
    }
    return -1.0f;
}

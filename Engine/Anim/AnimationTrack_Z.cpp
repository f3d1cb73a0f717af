// The track records read field by field, and the emptying of the shared keyframer sets.
#include "Engine/Anim/AnimationTrack_Z.h"

#include "Engine/Core/ClassManager_Z.h"

// Reads the three kinds of track record field by field and empties the keyframer sets they index.
// The address lists spell out the stored order of the slices, so they must follow the format, not
// the member order.
void AnimationConcatNode_Z::Load(ReadCursor_Z& c) {
    ClassManager_Z::LoadName(Name, c);
    BoneId = c.ReadS16();
    Fallback = c.ReadS16();
    for (u16* f : {&ScaleFirst, &ScaleCount, &RotFirst, &RotCount, &BezierFirst, &BezierCount, &TransFirst, &TransCount,
                   &MsgFirst, &MsgCount})
        *f = c.ReadU16();
}

void AnimationConcatMtl_Z::Load(ReadCursor_Z& c) {
    ClassManager_Z::LoadName(Name, c);
    MaterialId = c.ReadS16();
    // Two unused bytes follow the id; they must be skipped for the slices to line up and the
    // record to fill its 28 bytes.
    c.Skip(2);
    for (s16* f : {&UFirst, &UCount, &EmissiveFirst, &EmissiveCount, &DiffuseFirst, &DiffuseCount, &RotFirst, &RotCount,
                   &VFirst, &VCount})
        *f = c.ReadS16();
}

void AnimationConcat_Z::Load(ReadCursor_Z& c) {
    ClassManager_Z::LoadName(Name, c);
    Id = c.ReadS16();
    // These two bytes bring the record to its 12: name 4, id 2, skipped 2, first 2, count 2.
    c.Skip(2);
    First = c.ReadS16();
    Count = c.ReadS16();
}

void AnimationNodeData_Z::Flush() {
    Word = 0;
    Scale.Flush();
    Rotation.Flush();
    BezierRotation.Flush();
    Translation.Flush();
    Messages.Flush();
}

void AnimationMtlData_Z::Flush() {
    U.Flush();
    V.Flush();
    Emissive.Flush();
    Diffuse.Flush();
    Rotation.Flush();
}

// RtcAnimationNode_Z: the track of one node of a cutscene: its translation, rotation and scale
// keys and its timed messages. An element of the cutscene resource's node-track array; the
// cutscene player evaluates it.
//
// Stored form: the name identifier, the 16-bit node index, then the rotation, scale and
// translation keyframers and the message keyframer.
#pragma once

#include "Engine/Anim/KeyframerMessage_Z.h"
#include "Engine/Anim/Keyframer_Z.h"

class Node_Z;
struct RegMessage_Z;

class RtcAnimationNode_Z {
public:
    RAW_MOVABLE_Z;

    // Reads the track; a track cut short fails the cursor.
    void Load(ReadCursor_Z& cursor);
    void EndLoad() { Messages.EndLoad(); }
    void MarkHandles() { Messages.MarkHandles(); }
    // Sets the node from each keyframer with keys at t (key index 1): rotation, scale (its first
    // component, uniform), translation; appends the messages of (from, t) on a time line of
    // length at out[count] (at most room records in all); then marks the node changed.
    void UpdateFrame(f32 from, f32 t, f32 length, Node_Z* node, RegMessage_Z* out, s32& count, s32 room) const;

    Name_Z Name;
    // Index in the cutscene's node table.
    s16 NodeIndex = -1;
    KeyframerExtVec3f_Z Translation{0x0001};
    KeyframerRot_Z Rotation;
    // Only the first component is used: the node's scale is uniform.
    KeyframerExtVec3f_Z Scale{0x0011};
    KeyframerMessage_Z Messages;
};

// RtcAnimationNode_Z: the track of one node of a cutscene: its translation, rotation and scale
// keys and its timed messages. An element of the cutscene resource's node-track array; the
// cutscene player evaluates it.
//
// Stored form: the name identifier, the 16-bit node index, then the rotation, scale and
// translation keyframers and the message keyframer.
#pragma once

#include "Engine/Anim/KeyframerMessage_Z.h"
#include "Engine/Anim/Keyframer_Z.h"

class RtcAnimationNode_Z {
public:
    RAW_MOVABLE_Z;

    // Reads the track; a track cut short fails the cursor.
    void Load(ReadCursor_Z& cursor);
    void EndLoad() { Messages.EndLoad(); }
    void MarkHandles() { Messages.MarkHandles(); }

    Name_Z Name;
    // Index in the cutscene's node table.
    s16 NodeIndex = -1;
    KeyframerExtVec3f_Z Translation{0x0001};
    KeyframerRot_Z Rotation;
    // Only the first component is used: the node's scale is uniform.
    KeyframerExtVec3f_Z Scale{0x0011};
    KeyframerMessage_Z Messages;
};
